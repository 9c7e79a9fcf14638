#pragma once
// An AI bus on physics wheels, driven by the platform's AI driver along a waypoint chain. It
// senses with its own rays: with overtaking, a six-ray fan whose hits push the steering away
// from the nearer obstacle; without, one braking ray straight ahead that grows with the speed.
// Inside a red-phase traffic-light volume ("TrafficLamp") that faces its way it waits: the brake
// zone holds and the stuck recovery does not back it up; the volume switching off at green lets
// it drive on. With canReverse false it never drives backwards. With overtakeInLanes it overtakes
// inside the stretches where that is allowed (volumes tagged "Overtake" that face its way): a
// vehicle straight ahead is passed in the lane to its right when that side is clear, and waited
// behind when it is not.
#include "platform/engine/Object.h"
#include "platform/vehicle/VehicleAIDriver.h"
#include "traffic/Vant_FacingVolumes.h"
#include "traffic/Vant_Waypoint.h"

#include <vector>

namespace trayek {
class Collider;
}

class Vant_MarvoBusAI : public trayek::VehicleAIDriver {
public:
    int vehicleLayer = -1;  // layer mask of other vehicles
    int layerMask = -1;     // layer mask of the overtaking rays, set by SetLayerMask()
    float brakeRayLength = 0;
    float minRayLength = 2.5f;  // braking ray at a standstill, m
    bool canOvertake = false;
    bool inTrafficLamp = false;
    bool canReverse = false;
    bool overtakeInLanes = false;  // canOvertake follows the "Overtake" volumes it is inside
    float passLane = 3.5f;         // m to the right it drives while passing
    // m ahead of the bus's position where its rays start: a bus's position is its middle, and a
    // braking ray of 2.5 m from there would end inside its own body.
    float sensorAhead = 0;
    trayek::Ref<Vant_Waypoint> waypoint;  // the chain to follow; none: the base's own waypoint list

    // Overtaking rays see the obstacle layers and the vehicle layer together.
    void SetLayerMask();
    void SetWaypoint(Vant_Waypoint* wp) { waypoint = wp; }

    // Going back to the pool after `d` seconds (far from the player, stuck), unless cancelled.
    void StartRecycle(float d);
    void CancelRecycle();
    void Recycling();

    // The ray sensing of one physics step (public for tests).
    void FixedRaycasts() override;
    void StuckRecovery() override;

    // The contribution of one counting hit of the six-ray fan: ray `index` 0..5 in the order
    // +25, -25, +7, -7, +90, -90 degrees, hit at `distance` on a ray of `length`.
    static float Contribution(int index, float distance, float length);
    // The braking ray's length at `speed` km/h.
    float BrakeRayLength(float speed) const { return speed * 0.6f + minRayLength; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnTriggerEnter(trayek::Collider& other) override;
    void OnTriggerExit(trayek::Collider& other) override;
    bool GetTargetPosition(glm::vec3& out) override;
    void OnTargetPassed() override;

private:
    Vant_FacingVolumes lamps_{"TrafficLamp"};
    Vant_FacingVolumes lanes_{"Overtake"};
    void UpdateOvertaking();
    bool passing_ = false;
    float clearFor_ = 0;  // m driven since the overtaking rays last saw anything
};
