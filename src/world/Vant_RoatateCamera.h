#pragma once
// Turns its object by the pointer's drag (a free-look camera for previews). The host hands each
// frame's input to the cameras that are active.
#include "platform/engine/Component.h"
#include "platform/input/InputState.h"

class Vant_RoatateCamera : public trayek::Component {
public:
    float senstivity = 5;

    // Turns by this frame's pointer axes: x Euler angle -= "Mouse Y" x senstivity, y += "Mouse X" x
    // senstivity.
    void ApplyInput(const trayek::InputState& in);
    static void ApplyInputToAll(const trayek::InputState& in);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
