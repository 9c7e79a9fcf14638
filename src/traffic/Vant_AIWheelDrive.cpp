#include "traffic/Vant_AIWheelDrive.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/WheelVisual.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_ObjectPool.h"

#include <algorithm>
#include <cmath>

REGISTER_ENUM(Vant_DriveType, {{"RearWheelDrive", Vant_DriveType::RearWheelDrive},
                               {"FrontWheelDrive", Vant_DriveType::FrontWheelDrive},
                               {"AllWheelDrive", Vant_DriveType::AllWheelDrive}});

REGISTER_COMPONENT(Vant_AIWheelDrive, trayek::Component)
    .Field("maxAngle", &Vant_AIWheelDrive::maxAngle)
    .Field("maxTorque", &Vant_AIWheelDrive::maxTorque)
    .Field("brakeTorque", &Vant_AIWheelDrive::brakeTorque)
    .Field("criticalSpeed", &Vant_AIWheelDrive::criticalSpeed)
    .Field("stepsBelow", &Vant_AIWheelDrive::stepsBelow)
    .Field("stepsAbove", &Vant_AIWheelDrive::stepsAbove)
    .Field("waypoint", &Vant_AIWheelDrive::waypoint)
    .Field("obstacleLayer", &Vant_AIWheelDrive::obstacleLayer)
    .Field("arriveDistance", &Vant_AIWheelDrive::arriveDistance)
    .Field("shortRayLength", &Vant_AIWheelDrive::shortRayLength)
    .Field("mediumRayLength", &Vant_AIWheelDrive::mediumRayLength)
    .Field("longRayLength", &Vant_AIWheelDrive::longRayLength)
    .Field("targetSteerAngle", &Vant_AIWheelDrive::targetSteerAngle)
    .Field("targetTorque", &Vant_AIWheelDrive::targetTorque)
    .Field("turnSpeed", &Vant_AIWheelDrive::turnSpeed)
    .Field("maxSpeed", &Vant_AIWheelDrive::maxSpeed)
    .Field("cornerSpeed", &Vant_AIWheelDrive::cornerSpeed)
    .Field("stiffSpeed", &Vant_AIWheelDrive::stiffSpeed)
    .Field("canAvoid", &Vant_AIWheelDrive::canAvoid)
    .Field("frontWheels", &Vant_AIWheelDrive::frontWheels)
    .Field("rearWheels", &Vant_AIWheelDrive::rearWheels)
    .Field("extraWheel", &Vant_AIWheelDrive::extraWheel)
    .Field("sensor", &Vant_AIWheelDrive::sensor)
    .Field("brakeLights", &Vant_AIWheelDrive::brakeLights)
    .Field("centerOfMass", &Vant_AIWheelDrive::centerOfMass)
    .Field("endRecycleDelay", &Vant_AIWheelDrive::endRecycleDelay)
    .Field("driveType", &Vant_AIWheelDrive::driveType)
    .Operation("SetWaypoint", &Vant_AIWheelDrive::SetWaypoint)
    .Operation("StartRecycle", &Vant_AIWheelDrive::StartRecycle)
    .Operation("CancelRecycle", &Vant_AIWheelDrive::CancelRecycle)
    .Operation("Recycling", &Vant_AIWheelDrive::Recycling);

namespace {
thread_local std::vector<trayek::RaycastHit> rayHits;
constexpr float kRedHeadingCos = 0.5f;    // within 60 degrees of the way a red-phase volume faces
constexpr float kCarOncomingCos = -0.5f;  // a vehicle facing more than 120 degrees away comes towards us

}  // namespace

void Vant_AIWheelDrive::Start() {
    CollectWheels();
    CollectVisuals(frontWheels, frontVisuals_);
    CollectVisuals(rearWheels, rearVisuals_);
    CollectVisuals(extraWheel, extraVisuals_);
    if (auto* body = GetComponent<trayek::Rigidbody>()) body->SetCenterOfMass(centerOfMass);
}

void Vant_AIWheelDrive::CollectWheels() {
    m_Wheels.clear();
    for (trayek::WheelCollider* w : gameObject().GetComponentsInChildren<trayek::WheelCollider>(true))
        m_Wheels.emplace_back(w);
}

// Only the first two entries of each list turn.
void Vant_AIWheelDrive::CollectVisuals(const std::vector<trayek::Ref<trayek::Transform>>& from,
                                       std::vector<Visual>& to) {
    to.clear();
    for (size_t i = 0; i < from.size() && i < 2; ++i) {
        trayek::Transform* t = from[i].Get();
        to.push_back({from[i], t ? t->gameObject().GetComponent<trayek::WheelVisual>() : nullptr});
    }
}

// Copies a wheel's rotation to the visual wheels: through a wheel-visual component, which keeps
// the mesh's authored turn, or straight onto a plain object.
void Vant_AIWheelDrive::TurnFirstTwo(const std::vector<Visual>& visuals, const glm::quat& rotation) {
    for (const Visual& v : visuals) {
        if (trayek::WheelVisual* wv = v.visual.Get())
            wv->ApplyRotation(rotation);
        else if (trayek::Transform* t = v.transform.Get())
            t->SetRotation(rotation);
    }
}

void Vant_AIWheelDrive::OnEnable() { lightsOn_ = brakeLights && brakeLights->activeSelf(); }

void Vant_AIWheelDrive::OnDisable() { redZones_.clear(); }

void Vant_AIWheelDrive::Update() {
    Sensing();
    WaypointSteering();
    WaypointAdvance();
    Driving(trayek::Time::deltaTime());
}

void Vant_AIWheelDrive::StartRecycle(float d) {
    CancelInvoke("Recycling");
    recycling = true;
    Invoke("Recycling", d);
}

void Vant_AIWheelDrive::CancelRecycle() {
    recycling = false;
    CancelInvoke("Recycling");
}

void Vant_AIWheelDrive::Recycling() {
    recycling = false;
    Vant_AIManager::OnRecycle(*this);
    Vant_ObjectPool::Recycle(*this);
}

// A hit on the car's own body (its sensor may sit inside it) or on a trigger volume is no obstacle.
// On a slanted ray (`side`), neither is a vehicle driving the other way: oncoming traffic in the
// next lane passes there, and two cars that each waited for the other would stand for good.
// The nearest hit settles it almost always; only when that is no obstacle are the others read.
bool Vant_AIWheelDrive::Cast(const glm::vec3& origin, const glm::vec3& forward, const glm::vec3& up,
                             float angle, float length, bool side) const {
    if (length <= 0) return false;
    const glm::vec3 dir = glm::angleAxis(angle * trayek::Mathf::Deg2Rad, up) * forward;
    const uint32_t mask = static_cast<uint32_t>(obstacleLayer);
    trayek::Transform* root = const_cast<Vant_AIWheelDrive*>(this)->transform().root();
    auto obstacle = [&](const trayek::RaycastHit& h) {
        trayek::Transform* t = h.transform();
        if (h.isTrigger || (t && t->root() == root)) return false;
        if (!side || !h.rigidbody || !h.bodyObject) return true;
        return glm::dot(h.bodyObject->transform().forward(), forward) > kCarOncomingCos;
    };
    trayek::RaycastHit nearest;
    if (!trayek::Physics::Raycast(origin, dir, nearest, length, mask, trayek::QueryTriggers::Ignore))
        return false;
    if (obstacle(nearest)) return true;
    trayek::Physics::RaycastAll(origin, dir, rayHits, length, mask, trayek::QueryTriggers::Ignore);
    for (const trayek::RaycastHit& h : rayHits)
        if (obstacle(h)) return true;
    return false;
}

// A red phase holds the traffic driving the way its volume faces; a car crossing the junction
// from another road, which may clip the volume as it turns, drives on.
bool Vant_AIWheelDrive::InRedLight() const {
    const glm::vec3 heading = transform().forward();
    for (const auto& zone : redZones_)
        if (trayek::Collider* c = zone.Get();
            c && c->isActiveAndEnabled() && glm::dot(c->transform().forward(), heading) > kRedHeadingCos)
            return true;
    return false;
}

void Vant_AIWheelDrive::Sensing() {
    trayek::Transform& t = transform();
    const glm::vec3 f = t.forward();
    const glm::vec3 up = t.up();
    trayek::Transform* s = sensor.Get();
    const glm::vec3 o = s ? s->position() : t.position();
    avoiding = false;

    float k = 0;
    bool side = false, front = false;
    if (canAvoid) {
        if (Cast(o, f, up, 80, shortRayLength)) k = -0.15f, side = true;
        if (Cast(o, f, up, -80, shortRayLength)) k = 0.15f, side = true;
        if (Cast(o, f, up, 7, longRayLength)) k = -0.5f, front = true;
        if (Cast(o, f, up, -7, longRayLength)) k = 0.5f, front = true;
    } else {
        if (Cast(o, f, up, 0, longRayLength)) front = true;
        if (Cast(o, f, up, -25, mediumRayLength, true)) front = true;
        if (Cast(o, f, up, 25, mediumRayLength, true)) front = true;
    }

    // A red light holds the car the way an obstacle does in braking mode, whichever mode it drives in.
    const bool red = InRedLight();
    if ((front || side) && canAvoid) {
        avoiding = true;
        targetSteerAngle = k * maxAngle;
    }
    if (red || ((front || side) && !canAvoid)) {
        targetTorque = 0;
        // Last frame's speed: a car that has come to rest keeps the brake it had.
        if (currentSpeed > 0) braking = true;
    } else if (!(front || side)) {
        // The torque cut looks at last frame's steering, before this frame's waypoint steering. A
        // car with a corner speed also brakes down to it there, so it makes the turn at a junction.
        const bool hardTurn = std::fabs(targetSteerAngle) > 0.5f * maxAngle;
        braking = cornerSpeed > 0 && hardTurn && currentSpeed > cornerSpeed;
        if (currentSpeed >= maxSpeed || (currentSpeed > 10 && hardTurn))
            targetTorque = 0;
        else
            targetTorque = maxTorque;
    }
}

void Vant_AIWheelDrive::WaypointSteering() {
    Vant_Waypoint* w = waypoint.Get();
    if (!w) {
        // The end of a chain, or a waypoint whose map went away: stop, and go back to the pool.
        targetTorque = 0;
        braking = true;
        if (!IsInvoking("Recycling")) StartRecycle(endRecycleDelay);
        return;
    }
    const glm::vec3 v = transform().InverseTransformPoint(w->transform().position());
    const float length = glm::length(v);
    // Standing on the waypoint gives no direction; the steering stays as it was.
    if (length <= 1e-4f) return;
    targetSteerAngle = (v.x / length) * maxAngle;
}

void Vant_AIWheelDrive::WaypointAdvance() {
    Vant_Waypoint* w = waypoint.Get();
    if (!w) return;
    if (glm::distance(transform().position(), w->transform().position()) < ArriveDistance())
        waypoint = w->Next();
}

void Vant_AIWheelDrive::Driving(float dt) {
    trayek::WheelCollider* first = m_Wheels.empty() ? nullptr : m_Wheels.front().Get();
    if (first) {
        first->ConfigureVehicleSubsteps(criticalSpeed, stepsBelow, stepsAbove);
        currentSpeed = first->radius * 2.0f * trayek::Mathf::PI * first->rpm() * 60.0f / 1000.0f;
    }
    const float b = braking ? brakeTorque : 0.0f;
    const float follow = std::clamp(dt * turnSpeed, 0.0f, 1.0f);
    trayek::Transform& car = transform();
    for (const auto& ref : m_Wheels) {
        trayek::WheelCollider* w = ref.Get();
        if (!w) continue;
        const bool isFront = car.InverseTransformPoint(w->transform().position()).z > 0;
        bool driven;
        if (isFront) {
            w->steerAngle += (targetSteerAngle - w->steerAngle) * follow;
            w->GetWorldPose(frontPos, frontRot);
            TurnFirstTwo(frontVisuals_, frontRot);
            driven = driveType != Vant_DriveType::RearWheelDrive;
        } else {
            w->GetWorldPose(rearPos, rearRot);
            TurnFirstTwo(rearVisuals_, rearRot);
            TurnFirstTwo(extraVisuals_, rearRot);
            driven = driveType != Vant_DriveType::FrontWheelDrive;
        }
        if (driven) w->motorTorque = targetTorque;
        w->brakeTorque = b;
    }
    SetBrakeLights(braking);
}

void Vant_AIWheelDrive::SetBrakeLights(bool on) {
    if (on == lightsOn_) return;
    lightsOn_ = on;
    if (trayek::GameObject* lights = brakeLights.Get()) lights->SetActive(on);
}

void Vant_AIWheelDrive::OnTriggerEnter(trayek::Collider& other) {
    if (!other.CompareTag("TrafficLamp")) return;
    for (const auto& z : redZones_)
        if (z.Get() == &other) return;
    redZones_.emplace_back(&other);
}

void Vant_AIWheelDrive::OnTriggerExit(trayek::Collider& other) {
    if (!other.CompareTag("TrafficLamp")) return;
    std::erase_if(redZones_, [&](const trayek::Ref<trayek::Collider>& z) { return !z || z.Get() == &other; });
}
