#pragma once
// A zone on the road that starts a first-drive lesson when the bus enters it. The lesson is
// named (the zone stands in a city map, the tutorial in the driving scene's HUD), or bound in the
// scene through `OnTrigger`.
#include "platform/engine/Component.h"
#include "platform/engine/SceneEvent.h"

#include <string>

class Vant_TutorialTrigger : public trayek::Component {
public:
    std::string triggerTag = "Player";
    trayek::SceneEvent OnTrigger;
    // "TrafficLamp", "Halte", "Bensin", "SPBU" or "Mundur": the lesson of the driving scene's
    // tutorial this zone starts; empty: only `OnTrigger`.
    std::string lesson;

protected:
    void OnTriggerEnter(trayek::Collider& other) override;
};
