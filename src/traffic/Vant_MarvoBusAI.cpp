#include "traffic/Vant_MarvoBusAI.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"
#include "platform/vehicle/VehicleController.h"
#include "traffic/Vant_ObjectPool.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr float kBusRayAngles[6] = {25, -25, 7, -7, 90, -90};
constexpr float kPassedAfter = 16;  // m driven with nothing seen that end a pass: a bus and a gap
constexpr float kPassLook = 6;      // m further than the braking ray the passing lane must be clear
}  // namespace

REGISTER_COMPONENT(Vant_MarvoBusAI, trayek::VehicleAIDriver)
    .Field("vehicleLayer", &Vant_MarvoBusAI::vehicleLayer)
    .Field("layerMask", &Vant_MarvoBusAI::layerMask)
    .Field("brakeRayLength", &Vant_MarvoBusAI::brakeRayLength)
    .Field("minRayLength", &Vant_MarvoBusAI::minRayLength)
    .Field("canOvertake", &Vant_MarvoBusAI::canOvertake)
    .Field("inTrafficLamp", &Vant_MarvoBusAI::inTrafficLamp)
    .Field("canReverse", &Vant_MarvoBusAI::canReverse)
    .Field("overtakeInLanes", &Vant_MarvoBusAI::overtakeInLanes)
    .Field("passLane", &Vant_MarvoBusAI::passLane)
    .Field("sensorAhead", &Vant_MarvoBusAI::sensorAhead)
    .Field("waypoint", &Vant_MarvoBusAI::waypoint)
    .Operation("SetLayerMask", &Vant_MarvoBusAI::SetLayerMask)
    .Operation("SetWaypoint", &Vant_MarvoBusAI::SetWaypoint)
    .Operation("StartRecycle", &Vant_MarvoBusAI::StartRecycle)
    .Operation("CancelRecycle", &Vant_MarvoBusAI::CancelRecycle)
    .Operation("Recycling", &Vant_MarvoBusAI::Recycling);

void Vant_MarvoBusAI::SetLayerMask() {
    // A union of masks: adding them as numbers would carry shared bits into other layers (all
    // layers twice, -1 + -1, would lose layer 0).
    layerMask = canOvertake ? int(uint32_t(obstacleLayers) | uint32_t(vehicleLayer)) : obstacleLayers;
}

// A bus from the pool starts its new life with nothing seen and no brake zone from the last one.
void Vant_MarvoBusAI::OnEnable() {
    VehicleAIDriver::OnEnable();
    SetLayerMask();
    brakeRayLength = float(wideRayLength) * 1.2f;
    lamps_.Clear();
    lanes_.Clear();
    if (overtakeInLanes) canOvertake = false;
    passing_ = false;
    clearFor_ = 0;
    SetLayerMask();
    inTrafficLamp = false;
    inBrakeZone = false;
    raycasting = false;
    ignoreWaypointNow = false;
    rayInput = 0;
}

void Vant_MarvoBusAI::StartRecycle(float d) {
    CancelInvoke("Recycling");
    Invoke("Recycling", d);
}

void Vant_MarvoBusAI::CancelRecycle() { CancelInvoke("Recycling"); }

void Vant_MarvoBusAI::Recycling() { Vant_ObjectPool::Recycle(*this); }

void Vant_MarvoBusAI::OnDisable() {
    VehicleAIDriver::OnDisable();
    lamps_.Clear();
    lanes_.Clear();
    inTrafficLamp = false;
}

float Vant_MarvoBusAI::Contribution(int index, float distance, float length) {
    const float t = length > 0 ? std::min(distance / length, 1.0f) : 1.0f;
    switch (index) {
        case 0:
            return 0.5f * t - 0.5f;
        case 1:
            return 0.5f - 0.5f * t;
        case 2:
        case 4:
            return t - 1;
        default:
            return 1 - t;
    }
}

void Vant_MarvoBusAI::FixedRaycasts() {
    trayek::VehicleController* car = controller();
    const float speed = car ? car->speed() : 0.0f;
    brakeRayLength = BrakeRayLength(speed);
    const glm::vec3 f = transform().forward();
    const glm::vec3 o = SensorOrigin() + f * sensorAhead;
    const glm::vec3 up = transform().up();
    trayek::RaycastHit hit;
    bool blockedAhead = false;
    if (canOvertake) {
        const float lengths[6] = {float(wideRayLength),  float(wideRayLength), float(tightRayLength),
                                  float(tightRayLength), float(sideRayLength), float(sideRayLength)};
        float sum = 0;
        bool any = false, counted[6] = {};
        for (int i = 0; i < 6; ++i) {
            if (lengths[i] <= 0) continue;
            const glm::vec3 dir = trayek::Mathf::AngleAxis(kBusRayAngles[i], up) * f;
            if (!CastObstacleRay(o, dir, lengths[i], uint32_t(layerMask), hit)) continue;
            any = counted[i] = true;
            sum += Contribution(i, hit.distance, lengths[i]);
        }
        // The fan alone would drive on into a vehicle straight ahead (its pushes cancel out). The
        // braking ray finds it early: the bus passes in the lane to its right (away from the kerb)
        // when that lane is clear ahead and beside it, and otherwise keeps to its lane and waits
        // behind. The pass ends a bus length and a gap after the rays last saw anything.
        const bool ahead = CastObstacleRay(o, f, brakeRayLength, uint32_t(vehicleLayer), hit);
        if (ahead && !passing_) {
            const glm::vec3 lane = o + transform().right() * passLane;
            passing_ = !counted[0] && !counted[4] &&
                       !CastObstacleRay(lane, f, brakeRayLength + kPassLook, uint32_t(vehicleLayer), hit);
        }
        clearFor_ = any || ahead ? 0.0f : clearFor_ + speed / 3.6f * trayek::Time::fixedDeltaTime();
        if (clearFor_ >= kPassedAfter) passing_ = false;
        // Passing, it still stops for what comes close in front of it.
        blockedAhead = ahead && (!passing_ || hit.distance < 0.5f * brakeRayLength);
        raycasting = any;
        rayInput = any ? sum : 0.0f;
        ignoreWaypointNow = any && std::fabs(sum) > 0.5f;
    } else {
        raycasting = false;
        rayInput = 0;
        ignoreWaypointNow = false;
    }
    if (inTrafficLamp) {
        // Waiting at red: hold the stop until the light's volume lets the bus go.
        inBrakeZone = true;
        maximumSpeedInBrakeZone = 0;
    } else if (!canOvertake) {
        inBrakeZone = CastObstacleRay(o, f, brakeRayLength, uint32_t(vehicleLayer), hit);
        maximumSpeedInBrakeZone = 0;
    } else {
        inBrakeZone = blockedAhead;
        maximumSpeedInBrakeZone = 0;
    }
}

void Vant_MarvoBusAI::StuckRecovery() {
    if (inTrafficLamp) return;
    VehicleAIDriver::StuckRecovery();
    trayek::VehicleController* car = controller();
    if (car && !canReverse && car->direction() < 0 && driving()) {
        trayek::VehicleControls lever = car->controls();
        lever.gear = 1;
        car->WriteControls(this, lever);
    }
}

void Vant_MarvoBusAI::OnTriggerEnter(trayek::Collider& other) {
    VehicleAIDriver::OnTriggerEnter(other);
    if (lamps_.Enter(other)) inTrafficLamp = lamps_.Holds(transform().forward());
    if (lanes_.Enter(other)) UpdateOvertaking();
}

void Vant_MarvoBusAI::UpdateOvertaking() {
    if (!overtakeInLanes) return;
    const bool allowed = lanes_.Holds(transform().forward());
    if (allowed == canOvertake) return;
    canOvertake = allowed;
    if (!allowed) passing_ = false;
    SetLayerMask();
}

void Vant_MarvoBusAI::OnTriggerExit(trayek::Collider& other) {
    VehicleAIDriver::OnTriggerExit(other);
    if (lanes_.Exit(other)) UpdateOvertaking();
    if (!lamps_.Exit(other)) return;
    inTrafficLamp = lamps_.Holds(transform().forward());
    if (!inTrafficLamp) inBrakeZone = false;
}

bool Vant_MarvoBusAI::GetTargetPosition(glm::vec3& out) {
    if (waypoint)
        out = waypoint->transform().position();
    else if (!VehicleAIDriver::GetTargetPosition(out))
        return false;
    // Passing: the same chain, one lane over to the right.
    if (passing_) out += transform().right() * passLane;
    return true;
}

void Vant_MarvoBusAI::OnTargetPassed() {
    if (!waypoint) {
        VehicleAIDriver::OnTargetPassed();
        return;
    }
    // At the end of its chain the bus keeps steering at the last point and stops there.
    if (Vant_Waypoint* next = waypoint->Next()) waypoint = next;
}
