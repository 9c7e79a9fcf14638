/*
 * Steers a vehicle toward a target point, by pedals and wheel alone, through the controls of a
 * VehicleController. OnEnable takes those controls and OnDisable gives them back, and FixedUpdate
 * does nothing while someone else holds them. Each physics step runs in a fixed order: stuck
 * recovery may flip the direction, Navigate works out steer_, gas_ and brake_ for that direction,
 * ApplyInputs writes them, and the sensing comes last. What the rays find is therefore used by the
 * next step's Navigate.
 */
#include "platform/vehicle/VehicleAIDriver.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

namespace trayek {

void VehicleAIDriver::SetTarget(const glm::vec3& point) {
    point_ = point;
    hasPoint_ = true;
}

// The waypoint list resumes where it stood, because OnTargetPassed does not move currentWaypoint
// while a single point is set.
void VehicleAIDriver::ClearTarget() { hasPoint_ = false; }

VehicleController* VehicleAIDriver::controller() const { return carController.Get(); }

void VehicleAIDriver::Awake() {
    // The reference has to be filled in before OnEnable, which takes no controls when it is empty.
    if (!carController) carController = Ref<VehicleController>(GetComponent<VehicleController>());
    if (!carController)
        Log::Error("VehicleAIDriver on '{}': no VehicleController to drive", gameObject().name);
}

void VehicleAIDriver::OnEnable() {
    stuckTimer_ = 0;
    recoverTimer_ = 0;
    // Taking the controls as Program also works on a vehicle marked isAI, which refuses only
    // Player drivers, and it displaces any driver already there.
    if (VehicleController* car = carController.Get()) car->TakeControls(this, VehicleDriverKind::Program);
}

void VehicleAIDriver::OnDisable() {
    if (VehicleController* car = carController.Get()) car->ReleaseControls(this);
}

bool VehicleAIDriver::driving() const {
    VehicleController* car = carController.Get();
    return car && car->HasControls(this);
}

// A point from SetTarget wins over the waypoint list. On false, out is left untouched, so callers
// must not read it.
bool VehicleAIDriver::GetTargetPosition(glm::vec3& out) {
    if (hasPoint_) {
        out = point_;
        return true;
    }
    if (waypoints.empty()) return false;
    if (currentWaypoint < 0 || currentWaypoint >= static_cast<int>(waypoints.size())) return false;
    Transform* w = waypoints[static_cast<size_t>(currentWaypoint)].Get();
    if (!w) return false;
    out = w->position();
    return true;
}

void VehicleAIDriver::OnTargetPassed() {
    if (hasPoint_ || waypoints.empty()) return;
    int next = currentWaypoint + 1;
    // Without looping the index is parked one past the end. With 5 waypoints it becomes 5,
    // GetTargetPosition then returns false and Navigate brakes to a stop.
    if (next >= static_cast<int>(waypoints.size()))
        next = loopWaypoints ? 0 : static_cast<int>(waypoints.size());
    currentWaypoint = next;
}

float VehicleAIDriver::TargetSpeed() {
    // Uses the steer_ that Navigate has just set. With cruise 40, corner 15 and half lock the goal
    // is 27.5 km/h. The min keeps a corner speed set above cruise from speeding the vehicle up in
    // bends.
    return Mathf::Lerp(cruiseSpeed, std::min(cornerSpeed, cruiseSpeed), std::fabs(steer_));
}

glm::vec3 VehicleAIDriver::SensorOrigin() const {
    glm::vec3 o = transform().position();
    if (VehicleController* car = carController.Get())
        if (WheelCollider* w = car->frontLeftWheel()) o.y = w->transform().position().y;
    return o;
}

bool VehicleAIDriver::CastObstacleRay(const glm::vec3& origin, const glm::vec3& direction, float length,
                                      uint32_t mask, RaycastHit& hit) {
    Physics::RaycastAll(origin, direction, hits_, length, mask, QueryTriggers::Ignore);
    Transform* self = &const_cast<VehicleAIDriver*>(this)->transform();
    Transform* root = self->root();
    for (const RaycastHit& h : hits_) {
        Transform* t = h.transform();
        // Colliders under the same root belong to this vehicle and must not stop it. A hit without
        // a transform still counts as an obstacle.
        if (h.isTrigger || (t && t->root() == root)) continue;
        hit = h;
        return true;
    }
    return false;
}

void VehicleAIDriver::FixedRaycasts() {
    // With sensing off the results are not cleared, so values set from elsewhere stay in force.
    if (!senseObstacles) return;
    RaycastHit hit;
    // A layer mask of -1 turns into all bits set, so every layer is hit.
    bool blocked = CastObstacleRay(SensorOrigin(), transform().forward(), float(tightRayLength),
                                   static_cast<uint32_t>(obstacleLayers), hit);
    raycasting = blocked;
    rayInput = 0;
    ignoreWaypointNow = false;
    inBrakeZone = blocked;
    maximumSpeedInBrakeZone = 0;
}

// Runs on the gas_ of the step before, as Navigate comes later. While recoverTimer_ runs nothing
// else is checked, and when it runs out the vehicle is put back into forward.
void VehicleAIDriver::StuckRecovery() {
    VehicleController* car = carController.Get();
    if (!car) return;
    float dt = Time::fixedDeltaTime();
    if (recoverTimer_ > 0) {
        recoverTimer_ -= dt;
        if (recoverTimer_ <= 0) {
            recoverTimer_ = 0;
            ShiftTo(*car, 1);
        }
        return;
    }
    // Standing still for a known reason does not count as stuck: a brake zone, a stopped engine,
    // lost control or a gas cut all reset the timer. The speed is in km/h.
    if (car->direction() > 0 && gas_ > 0.5f && car->speed() < 1.0f && !inBrakeZone && car->engineRunning() &&
        car->canControl && !car->gasCut) {
        stuckTimer_ += dt;
    } else {
        stuckTimer_ = 0;
    }
    if (stuckTimer_ >= stuckTime) {
        stuckTimer_ = 0;
        recoverTimer_ = reverseTime;
        ShiftTo(*car, -1);
    }
}

// Starts from the controls the vehicle already has, so the shift itself leaves pedals and steering
// as they are.
void VehicleAIDriver::ShiftTo(VehicleController& car, int direction) {
    // The lever moves at once, so this step's navigation already drives the new way.
    VehicleControls lever = car.controls();
    lever.gear = direction;
    car.WriteControls(this, lever);
}

void VehicleAIDriver::Navigate(VehicleController& car, float dt) {
    (void)dt;
    glm::vec3 target;
    if (!GetTargetPosition(target)) {
        steer_ = 0;
        gas_ = 0;
        brake_ = 1;
        return;
    }
    // The target is taken at the vehicle's own height, so a waypoint above or below the road does
    // not distort the distance.
    glm::vec3 p = transform().InverseTransformPoint(glm::vec3(target.x, transform().position().y, target.z));
    float d = Mathf::Magnitude(p);
    // p.x / d is the sine of the angle to the target. A target 6 m right and 8 m ahead gives 0.6,
    // and with gain 1.5 the steering is 0.9. Very close to the target it stays at zero to avoid
    // dividing by nearly nothing.
    float s = d > 1e-3f ? Mathf::Clamp(p.x / d * steerGain, -1.0f, 1.0f) : 0.0f;
    if (car.direction() > 0) {
        s = ignoreWaypointNow ? rayInput : s + rayInput;
    } else {
        // Backing up swings the nose the other way, so both the target steering and the ray
        // correction change sign.
        s = -s - rayInput;
    }
    steer_ = Mathf::Clamp(s, -1.0f, 1.0f);

    float v = car.speed();
    if (inBrakeZone) {
        float cap = maximumSpeedInBrakeZone;
        if (cap <= 0) {
            brake_ = 1;
            gas_ = 0;
        } else {
            // With a cap of 20 km/h, 25 km/h gives a quarter of the brake and no gas, and 15 km/h
            // a quarter of the gas and no brake.
            brake_ = Mathf::Clamp01((v - cap) / cap);
            gas_ = car.changingGear() ? 0.0f : Mathf::Clamp01(1.0f - v / cap);
        }
    } else {
        float goal = car.direction() > 0 ? TargetSpeed() : car.data.maxReverseSpeed * 0.5f;
        float error = goal - v;
        gas_ = car.changingGear() ? 0.0f : Mathf::Clamp01(error * speedGain);
        // The vehicle coasts until it is more than 2 km/h too fast, so gas and brake do not
        // alternate around the goal. At 4 km/h over with gain 0.15 the brake is 0.3.
        brake_ = error < -2.0f ? Mathf::Clamp01(-error * speedGain * 0.5f) : 0.0f;
    }
    if (d < nextWaypointPassRadius) OnTargetPassed();
}

void VehicleAIDriver::ApplyInputs(VehicleController& car, float dt) {
    VehicleControls c;
    // In reverse the controller's brake pedal drives backwards and its gas pedal brakes.
    if (car.direction() > 0) {
        c.throttle = gas_;
        c.brake = brake_;
    } else {
        c.throttle = brake_;
        c.brake = gas_;
    }
    const float current = car.controls().steer;
    // At a 0.02 s step the wheel covers 40% of the remaining gap each step. The clamp keeps steps
    // longer than 0.05 s from overshooting.
    c.steer = smoothedSteer ? current + (steer_ - current) * Mathf::Clamp01(dt * 20.0f) : steer_;
    car.WriteControls(this, c);
}

void VehicleAIDriver::FixedUpdate() {
    VehicleController* car = carController.Get();
    // Another driver has the vehicle (the player, a script): this one waits until it is back.
    if (!car || !car->HasControls(this)) return;
    float dt = Time::fixedDeltaTime();
    StuckRecovery();
    Navigate(*car, dt);
    ApplyInputs(*car, dt);
    FixedRaycasts();
}

void VehicleAIDriver::OnTriggerEnter(Collider& other) { (void)other; }
void VehicleAIDriver::OnTriggerExit(Collider& other) { (void)other; }

// Sensing results and worked-out inputs are run-time values and are not listed here.
REGISTER_COMPONENT(VehicleAIDriver, Component)
    .Field("carController", &VehicleAIDriver::carController)
    .Field("waypoints", &VehicleAIDriver::waypoints)
    .Field("loopWaypoints", &VehicleAIDriver::loopWaypoints)
    .Field("cruiseSpeed", &VehicleAIDriver::cruiseSpeed)
    .Field("cornerSpeed", &VehicleAIDriver::cornerSpeed)
    .Field("nextWaypointPassRadius", &VehicleAIDriver::nextWaypointPassRadius)
    .Field("steerGain", &VehicleAIDriver::steerGain)
    .Field("smoothedSteer", &VehicleAIDriver::smoothedSteer)
    .Field("speedGain", &VehicleAIDriver::speedGain)
    .Field("senseObstacles", &VehicleAIDriver::senseObstacles)
    .Field("obstacleLayers", &VehicleAIDriver::obstacleLayers)
    .Field("wideRayLength", &VehicleAIDriver::wideRayLength)
    .Field("tightRayLength", &VehicleAIDriver::tightRayLength)
    .Field("sideRayLength", &VehicleAIDriver::sideRayLength)
    .Field("stuckTime", &VehicleAIDriver::stuckTime)
    .Field("reverseTime", &VehicleAIDriver::reverseTime)
    .Field("currentWaypoint", &VehicleAIDriver::currentWaypoint);

}  // namespace trayek
