#pragma once
// Makes sure the scene can dispatch UI events: adds an "EventSystem" object when it has none.
#include "platform/engine/Component.h"

class Vant_EventSystemChecker : public trayek::Component {
protected:
    void Awake() override;
};
