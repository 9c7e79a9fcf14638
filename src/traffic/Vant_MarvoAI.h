#pragma once
// An AI vehicle on a full vehicle controller, driven through the controller's control channel
// with gas, brake and steering. It follows a waypoint chain and senses obstacles with rays: with
// overtaking a six-ray fan steers it around them (and stops it when both sides are blocked),
// without, a three-ray fan ahead brakes it to a stop. Inside a red-phase traffic-light volume that
// faces its way it waits, as the AI buses do. Each physics step runs navigation, then the inputs,
// then the sensing, so the sensing counts from the next step.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/physics/RaycastHit.h"
#include "traffic/Vant_FacingVolumes.h"
#include "traffic/Vant_Waypoint.h"

#include <glm/glm.hpp>

#include <vector>

namespace trayek {
class Collider;
class VehicleController;
}  // namespace trayek

class Vant_MarvoAI : public trayek::Component {
public:
    trayek::Ref<trayek::VehicleController> carController;  // none: the one on the same object
    bool canOvertake = false;
    int obstacleLayers = -1;
    int wideRayLength = 20;
    int tightRayLength = 20;
    int sideRayLength = 3;
    float sideAngle = 15;
    float rayInput = 0;
    bool raycasting = false;
    float steerInput = 0, gasInput = 0, brakeInput = 0;
    bool limitSpeed = false;
    float maximumSpeed = 100;
    bool smoothedSteer = true;
    bool inGasStation = false;  // not used
    float maximumSpeedInBrakeZone = 0;
    bool inBrakeZone = false;
    trayek::Ref<Vant_Waypoint> currentWaypoint;
    int nextWaypointPassRadius = 40;
    bool ignoreWaypointNow = false;
    trayek::Ref<trayek::Collider> col;  // not used

    void SetWaypoint(Vant_Waypoint* wp) { currentWaypoint = wp; }

    // The three stages of a physics step (public for tests).
    void Navigation();
    void Inputs(float dt);
    void Sensing();
    // The sensing of the six-ray fan from the distances of its counting hits (a negative
    // distance: the ray counted nothing), in the order +25, -25, +7, -7, +90, -90 degrees.
    void SenseFan(const float (&hits)[6]);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(trayek::Collider& other) override;
    void OnTriggerExit(trayek::Collider& other) override;

private:
    Vant_FacingVolumes lamps_{"TrafficLamp"};
    float Cast(const glm::vec3& origin, const glm::vec3& dir, float length, bool triggersCount);
    std::vector<trayek::RaycastHit> hits_;
};

// A minimal follower of one waypoint: it turns towards it at a rate bounded by maxSteerAngle
// degrees per second and moves forward at `speed` units per second. It never changes waypoint.
class Vant_MarvoAI2 : public trayek::Component {
public:
    trayek::Ref<Vant_Waypoint> wp;
    float maxSteerAngle = 45;
    float speed = 2;
    float newsteer = 0;  // the last turn rate, degrees per second, positive to the right

    void Step(float dt);

protected:
    void FixedUpdate() override;
};
