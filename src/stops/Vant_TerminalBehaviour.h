#pragma once
// A bus terminal, where trips end: a bus that halts inside facing the right way, far enough from
// where its trip began, is offered the door, and opening it ends the trip. The terminal entered
// last also tells leaving passengers where to walk.
#include "stops/Vant_TriggerCheckSpeed.h"
#include "traffic/Vant_PassengerWaypoint.h"

#include "platform/engine/GameObject.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

class Vant_TerminalBehaviour : public Vant_TriggerCheckSpeed {
public:
    trayek::Ref<Vant_PassengerWaypoint> rendevouzPoint;  // where leaving passengers walk to
    std::string map;                                     // the city this terminal belongs to
    trayek::Ref<trayek::GameObject> instruction;         // shown unless the trip started here
    glm::vec3 forward{0.0f};                             // local +x in the world: the door side
    glm::quat forwardQ{1.0f, 0.0f, 0.0f, 0.0f};

    void SpeedBelowThreshold() override;

protected:
    void OnEnable() override;
    void OnTriggerEnter(trayek::Collider& other) override;
    void OnTriggerExit(trayek::Collider& other) override;

private:
    // The door opened here: the trip ends, and this terminal becomes the next trip's start.
    void EndTripHere();
};
