#pragma once
// Sends an AI car back to the pool once it has fallen far behind the player's bus, has made no
// headway for a long while (soon in the middle of a junction), or has been knocked off the road or
// spun round, so the cars the AI manager counts
// stay around the player and the spawners can place new ones ahead. It starts the car's recycle
// when the car goes out of range and cancels it when the car comes back in time.
#include "platform/engine/Component.h"

#include <glm/glm.hpp>

class Vant_AIRecycleDistance : public trayek::Component {
public:
    float farDistance = 160;  // m from the bus beyond which the car goes back
    float recycleDelay = 2;   // s the car has to come back into range
    float stuckTime = 40;     // s within a few metres of one spot before a car goes back
    float stuckDistance = 0;  // m: a stuck car this close to the bus waits as long as it must
    float offRoadTime = 3;    // s off the road (knocked onto a pavement) before a car goes back
    float lostTime = 2;       // s facing away from its waypoint (spun round) before a car goes back
    // s standing in the middle of a junction, or on the way round a turn across one, before a car
    // goes back: there is no light to wait for there, and cars that cross each other's way would
    // otherwise wait for each other for good.
    float junctionTime = 10;
    // s standing with the player's bus across its way close ahead (swung into the car's lane on a
    // turn) before a car goes back: the bus waits for the car as the car waits for the bus.
    float acrossBusTime = 10;
    float checkInterval = 1;  // s between checks

    void Check();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool far_ = false;
    float stillFor_ = 0;
    float offRoadFor_ = 0;
    float lostFor_ = 0;
    float boxedFor_ = 0;      // s standing in a junction
    float facedFor_ = 0;      // s standing with the player's bus across its way
    glm::vec3 anchor_{0.0f};  // where the car was when it last made headway
};
