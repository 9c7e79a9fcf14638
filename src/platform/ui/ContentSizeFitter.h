#pragma once
// Sizes its object to the content of the layout group on the same object (a list that grows
// with its entries), keeping the pivot in place.
#include "platform/engine/Component.h"

namespace trayek {

class ContentSizeFitter : public Component {
public:
    enum class FitMode { Unconstrained, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
};

}  // namespace trayek
