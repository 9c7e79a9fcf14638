#pragma once
// Clips what lies below its object to its rectangle, for drawing and for pointer hits (the
// viewport of a scrolling list).
#include "platform/engine/Component.h"

namespace trayek {

class Mask : public Component {
public:
    // False: the mask's own graphic is not drawn (it still catches hits).
    bool showMaskGraphic = true;
};

}  // namespace trayek
