#pragma once
// The minimap's camera: looks down from its own height and moves over the player's bus each time
// it becomes active (a child of the bus, it then rides along).
#include "platform/engine/Component.h"

class Vant_MinimapCamera : public trayek::Component {
protected:
    void OnEnable() override;

private:
    void MoveToBus();
};
