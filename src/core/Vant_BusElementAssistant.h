#pragma once
// The player's bus: the component on its root that the rest of the game reaches through its
// static instance. Here: what the session hub needs to stage a fine beside the bus.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/vehicle/DrivingCamera.h"

class Vant_BusElementAssistant : public trayek::Component {
public:
    trayek::Ref<trayek::DrivingCamera> cam;         // the bus's driving camera
    int camID = 0;                                  // the view to return to after the door view
    trayek::Ref<trayek::GameObject> supirGO;        // the driver figure in the cab
    trayek::Ref<trayek::GameObject> sceneTilangGO;  // the fine set piece placed beside the bus

    // The player's bus of the current scene; none when there is none.
    static trayek::Ref<Vant_BusElementAssistant> _Instance;

protected:
    void Awake() override;
};
