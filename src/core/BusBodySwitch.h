#pragma once
// Keeps the double-decker body out of sight while the high-decker body is shown: the bought body
// is chosen by showing or hiding the high-decker alone (in the drive and in the garage), and this
// shows the other one exactly when it is hidden. What stands on the roof (the strobe bar) moves to
// the shown body's roof, and the bus's collision box reaches up to it, so the double-decker meets
// bridges, signs and other buses as the taller body it is.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/physics/BoxCollider.h"

#include <vector>

class BusBodySwitch : public trayek::Component {
public:
    trayek::Ref<trayek::GameObject> bodySHD;  // switched by the bus or the garage
    trayek::Ref<trayek::GameObject> bodySDD;  // shown exactly while bodySHD is hidden
    float roofSHD = 3.6f;                     // roof heights over the bus's origin, m
    float roofSDD = 4.35f;
    std::vector<trayek::Ref<trayek::GameObject>> roofItems;  // stand on the shown body's roof
    float roofItemLift = 0.06f;                              // their centres above the roof
    // Its top follows the shown body's roof; its bottom, width and length stay. None in the lobby.
    trayek::Ref<trayek::BoxCollider> collider;

    // The roof height of the body shown now.
    float ShownRoof() const;

protected:
    void OnEnable() override { Follow(); }
    void LateUpdate() override { Follow(); }

private:
    void Follow();
};
