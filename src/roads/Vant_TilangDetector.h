#pragma once
// One side of a fine area: an entry detector registers a body tagged "TrafficLamp" entering it,
// and an exit detector, when such a body leaves it while the registration holds, stops the player's
// bus with the police whistle and, 3 s later, puts it on the roadside fine spot and starts the
// session's fine sequence.
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Transform.h"
#include "stops/Vant_PlayerDetector.h"

#include <glm/glm.hpp>

class Vant_TilangDetector : public Vant_PlayerDetector {
public:
    trayek::Ref<trayek::Transform> tilangSpot;  // where the fined bus is put
    glm::vec3 forward{0.0f};                    // the fined bus faces this way: tilangSpot's local up
    trayek::Ref<trayek::Transform> policeSpot;  // not used
    bool isEnter = false;                       // entry detector (true) or exit detector (false)
    bool canChangeStatus = false;               // this entry detector registered and may clear it

    // A fine is under way: from the whistle until the fine ends. A second offence meanwhile (another
    // exit, or the teleport taking the bus out of one) is not fined again.
    static trayek::Static<bool> finePending;

    void Tilang();
    void SetPlayerVehicle();

protected:
    void Start() override;
    void OnDisable() override;
    void OnTriggerEnter(trayek::Collider& other) override;
    void OnTriggerExit(trayek::Collider& other) override;
};
