#pragma once
// Keeps the double-decker body out of sight while the high-decker body is shown: the bought body
// is chosen by showing or hiding the high-decker alone (in the drive and in the garage), and this
// shows the other one exactly when it is hidden.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

class BusBodySwitch : public trayek::Component {
public:
    trayek::Ref<trayek::GameObject> bodySHD;  // switched by the bus or the garage
    trayek::Ref<trayek::GameObject> bodySDD;  // shown exactly while bodySHD is hidden

protected:
    void OnEnable() override { Follow(); }
    void LateUpdate() override { Follow(); }

private:
    void Follow();
};
