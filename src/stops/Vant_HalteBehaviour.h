#pragma once
// A bus stop on the kerb: fills itself with waiting passengers at its standing spots, offers the
// door to a bus that halts on the right side, and hands its boarding event to the bus door, so
// that opening the door calls the waiting passengers.
#include "stops/Vant_HumanSpawnPoint.h"
#include "stops/Vant_PassengerBehaviour.h"
#include "stops/Vant_TriggerCheckSpeed.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

class Vant_HalteBehaviour : public Vant_TriggerCheckSpeed {
public:
    // A passenger placed by the last filling. The pool hands one object out again and again, so
    // the handle also remembers which of its lives this stop was given.
    struct SpawnedNPC {
        trayek::Ref<Vant_PassengerBehaviour> passenger;
        uint32_t issue = 0;
        // The same passenger this stop placed: not destroyed, and not since recycled and reused.
        Vant_PassengerBehaviour* Get() const;
    };

    std::vector<trayek::Ref<Vant_HumanSpawnPoint>> spawnPoint;
    std::vector<trayek::Ref<Vant_HumanSpawnPoint>> availableSpawnPoint;
    std::vector<SpawnedNPC> spawnedNPC;
    int maxNPC = 6;           // exclusive upper bound of passengers per filling
    glm::vec3 forward{0.0f};  // the stop's local downward axis in the world: toward the road
    glm::quat forwardQ{1.0f, 0.0f, 0.0f, 0.0f};  // the facing of waiting passengers

    // Fills the stop with two or more waiting passengers (fewer than maxNPC).
    void Populate();
    // Returns to the pool every passenger of the last filling still standing in the world.
    void RecycleNPC();
    // Shows or hides the bus's door button.
    void ToogleDoorButton(bool b);

    void SpeedBelowThreshold() override;

protected:
    void OnEnable() override;
    void OnTriggerExit(trayek::Collider& other) override;
};
