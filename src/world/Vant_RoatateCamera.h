#pragma once
// Turns its object by the pointer's drag (a free-look camera for previews).
#include "platform/engine/Component.h"

class Vant_RoatateCamera : public trayek::Component {
public:
    float senstivity = 5;

protected:
    void Update() override;
};
