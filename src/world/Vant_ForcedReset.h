#pragma once
// A developer shortcut: the "ResetObject" button reloads the first loaded scene.
#include "platform/engine/Component.h"

class Vant_ForcedReset : public trayek::Component {
protected:
    void Update() override;
};
