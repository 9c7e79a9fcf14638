#pragma once
// Lets a control or an animation key frame switch its own object off.
#include "platform/engine/Component.h"

class Vant_DisablingObject : public trayek::Component {
public:
    void Disable();
};
