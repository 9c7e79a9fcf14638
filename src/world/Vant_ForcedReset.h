#pragma once
// A developer shortcut: the "ResetObject" button reloads, by name, the first loaded scene. The
// host hands each frame's input to the active ones.
#include "platform/engine/Component.h"
#include "platform/input/InputState.h"

class Vant_ForcedReset : public trayek::Component {
public:
    void ApplyInput(const trayek::InputState& in);
    static void ApplyInputToAll(const trayek::InputState& in);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
