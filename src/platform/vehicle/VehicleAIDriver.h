#pragma once
// Drives a VehicleController by itself: steers at the current target point, holds a cruise speed
// with gas and brake, moves on to the next target when it passes one, stops in a brake zone, and
// backs up for a while when it stands stuck. AI vehicles of the game extend it: they override the
// sensing, the stuck recovery, the target hooks and the trigger reactions, and the driver reads
// back the four sensing results (rayInput, raycasting, ignoreWaypointNow, the brake zone) every
// physics step. It drives through the controller's control channel: it takes the vehicle when it
// becomes active, writes its controls every physics step while it holds them and gives the
// vehicle back when it becomes inactive (VehicleController.h shows the pattern).
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/physics/RaycastHit.h"

#include <glm/glm.hpp>

#include <vector>

namespace trayek {

class Transform;
class VehicleController;

class VehicleAIDriver : public Component {
public:
    Ref<VehicleController> carController;   // none: the controller on the same object
    std::vector<Ref<Transform>> waypoints;  // target points in order
    bool loopWaypoints = true;              // after the last target comes the first again
    float cruiseSpeed = 40;                 // km/h on a clear road
    float cornerSpeed = 15;                 // km/h with the steering at full lock
    float nextWaypointPassRadius = 8;       // m: a target this close counts as passed
    float steerGain = 1.5f;
    bool smoothedSteer = true;
    float speedGain = 0.15f;  // pedal per km/h of speed error

    // Sensing: what the rays hit and how far they reach (m).
    bool senseObstacles = true;
    int obstacleLayers = -1;  // layer mask, -1 all layers
    int wideRayLength = 20;
    int tightRayLength = 20;
    int sideRayLength = 3;

    // Stuck recovery: standing still while asking for gas for stuckTime seconds backs the
    // vehicle up for reverseTime seconds.
    float stuckTime = 4;
    float reverseTime = 2;

    // Sensing results, read back every physics step. rayInput is a steering correction
    // (negative left); ignoreWaypointNow steers by it alone; in a brake zone the speed is capped
    // at maximumSpeedInBrakeZone (0: stop).
    float rayInput = 0;
    bool raycasting = false;
    bool ignoreWaypointNow = false;
    bool inBrakeZone = false;
    float maximumSpeedInBrakeZone = 0;

    int currentWaypoint = 0;

    // Steer at a single point instead of the waypoint list (until ClearTarget).
    void SetTarget(const glm::vec3& point);
    void ClearTarget();

    VehicleController* controller() const;
    // The inputs worked out in the last step, before they reached the controller.
    float steerInput() const { return steer_; }
    float gasInput() const { return gas_; }
    float brakeInput() const { return brake_; }
    bool reversingToRecover() const { return recoverTimer_ > 0; }
    // Whether this driver holds the controller's controls now.
    bool driving() const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

    // The point to drive to; false when there is none (the vehicle stops).
    virtual bool GetTargetPosition(glm::vec3& out);
    // The current target was reached: the default moves on along the waypoint list.
    virtual void OnTargetPassed();
    // The speed to hold now, km/h: cruise speed, slower with more steering.
    virtual float TargetSpeed();
    // Sensing, once a physics step after the inputs are set (its results count from the next
    // step). The default casts one ray straight ahead and stops for anything it hits.
    virtual void FixedRaycasts();
    // Called every physics step: the default backs up a vehicle that stands stuck.
    virtual void StuckRecovery();

    // The first hit along a ray that is neither a trigger nor part of this vehicle.
    bool CastObstacleRay(const glm::vec3& origin, const glm::vec3& direction, float length, uint32_t mask,
                         RaycastHit& hit);
    // The origin of the sensing rays: the vehicle's position at the height of its front-left wheel.
    glm::vec3 SensorOrigin() const;

private:
    void Navigate(VehicleController& car, float dt);
    void ApplyInputs(VehicleController& car, float dt);
    void ShiftTo(VehicleController& car, int direction);

    bool hasPoint_ = false;
    glm::vec3 point_{0.0f};
    float steer_ = 0, gas_ = 0, brake_ = 0;
    float stuckTimer_ = 0;
    float recoverTimer_ = 0;
    std::vector<RaycastHit> hits_;
};

}  // namespace trayek
