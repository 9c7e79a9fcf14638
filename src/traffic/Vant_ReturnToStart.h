#pragma once
// A vehicle placed in the city (not taken from a pool) that goes back to where it started where a
// pooled one would go back to the pool (StartRecycle, from the scene or a recycle check), when it
// has wandered more than `range` from its start (out of its city), or when it has made no headway
// for `stuckTime`: it is put on its start waypoint again, looking at the next one, once that spot
// is out of the player's sight range, so the city keeps it instead of losing it.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "traffic/Vant_Waypoint.h"

#include <glm/glm.hpp>

class Vant_ReturnToStart : public trayek::Component {
public:
    trayek::Ref<Vant_Waypoint> home;  // the waypoint it starts on
    float minDistance = 120;          // m the start must lie from the player's bus
    float retryDelay = 2;             // s before it tries again when the start is too near
    float range = 0;                  // m from its start it may roam; 0: anywhere
    float stuckTime = 0;              // s within a few metres of one spot that send it back; 0: never

    void StartRecycle(float d);
    void CancelRecycle();
    void Recycling();
    // The look at its range and headway, once a second.
    void CheckRange();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    glm::vec3 anchor_{0.0f};  // where it was when it last made headway
    float stillFor_ = 0;
};
