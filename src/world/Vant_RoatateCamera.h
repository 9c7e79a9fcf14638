#pragma once
// Turns its object by the pointer's drag (a free-look camera for previews). The host hands each
// frame's input to the cameras that are active. A map's free-look camera carries one next to a
// Camera that starts switched off: the "freeLook" key shows its view in place of the main
// camera's, and the main camera's again.
#include "platform/engine/Component.h"
#include "platform/input/InputState.h"

class Vant_RoatateCamera : public trayek::Component {
public:
    float senstivity = 5;

    // Turns by this frame's pointer axes: x Euler angle -= "Mouse Y" x senstivity, y += "Mouse X" x
    // senstivity.
    void ApplyInput(const trayek::InputState& in);
    static void ApplyInputToAll(const trayek::InputState& in);
    // Whether the free-look view is shown now; ToggleFreeLook() switches (nothing happens while
    // no active free-look camera has a Camera of its own).
    static bool FreeLookShown();
    static void ToggleFreeLook();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
