#pragma once
// Waits for the player's bus to be slow enough inside the volume, re-checking at a fixed interval
// while it is too fast, and reacts once per entry. Slowness is the gear: a threshold of 0 asks the
// driver to crawl in first gear or stand.
#include "stops/Vant_PlayerDetector.h"

#include "platform/engine/SceneEvent.h"

#include <glm/glm.hpp>

#include <optional>

class Vant_TriggerCheckSpeed : public Vant_PlayerDetector {
public:
    trayek::SceneEvent OnBusStop;
    trayek::SceneEvent OnBusDrive;  // may be unset
    float speedThreshold = 0;       // highest gear index that counts as slow enough
    float checkIteration = 0;       // seconds between checks while the bus is inside and too fast

    // One check; while the bus is inside and too fast it schedules the next by name.
    virtual void CheckBusSpeed();
    // The bus is slow enough: hides the AI-removal offer, then raises OnBusStop.
    virtual void SpeedBelowThreshold();

protected:
    void OnTriggerEnter(trayek::Collider& other) override;
    void OnTriggerExit(trayek::Collider& other) override;

    // The player's bus's current gear index (0 first gear, -1 reverse), or none without a bus
    // that has a vehicle controller.
    virtual std::optional<int> BusGear() const;

    // The side test of stops and terminals: `reference` points into the half-plane to the right of
    // `heading` (the vertical component of heading x reference is positive; +x right of +z, y up).
    static bool PointsRightOf(const glm::vec3& heading, const glm::vec3& reference) {
        return heading.z * reference.x - heading.x * reference.z > 0;
    }

    // Stops and terminals, once the bus has halted: a bus standing with `reference` (the zone's
    // kerb direction) on its right is offered the door, and opening it raises this zone's
    // OnBusStop; a bus the other way round gets the log line "wrong side" and nothing else.
    void OfferDoor(const glm::vec3& reference);

    bool isInside = false;

private:
    bool intervalReported_ = false;
};
