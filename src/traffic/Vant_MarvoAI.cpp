/*
 * Turns a waypoint and a set of ray hits into steering, gas and brake for a vehicle controller.
 * Sensing leaves its findings in rayInput, ignoreWaypointNow and inBrakeZone; Navigation combines
 * them with the direction of the waypoint into steerInput, gasInput and brakeInput; Inputs shapes
 * those and writes them out. The stages talk through these fields, so a changed order changes
 * which step's values are used. Controls are taken in OnEnable and given back in OnDisable, and a
 * step without them does nothing. The simpler second class uses no controller and moves its own
 * transform.
 */
#include "traffic/Vant_MarvoAI.h"

#include "performance/Vant_MiscManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleController.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(Vant_MarvoAI, trayek::Component)
    .Field("carController", &Vant_MarvoAI::carController)
    .Field("canOvertake", &Vant_MarvoAI::canOvertake)
    .Field("obstacleLayers", &Vant_MarvoAI::obstacleLayers)
    .Field("wideRayLength", &Vant_MarvoAI::wideRayLength)
    .Field("tightRayLength", &Vant_MarvoAI::tightRayLength)
    .Field("sideRayLength", &Vant_MarvoAI::sideRayLength)
    .Field("sideAngle", &Vant_MarvoAI::sideAngle)
    .Field("limitSpeed", &Vant_MarvoAI::limitSpeed)
    .Field("maximumSpeed", &Vant_MarvoAI::maximumSpeed)
    .Field("smoothedSteer", &Vant_MarvoAI::smoothedSteer)
    .Field("inGasStation", &Vant_MarvoAI::inGasStation)
    .Field("maximumSpeedInBrakeZone", &Vant_MarvoAI::maximumSpeedInBrakeZone)
    .Field("currentWaypoint", &Vant_MarvoAI::currentWaypoint)
    .Field("nextWaypointPassRadius", &Vant_MarvoAI::nextWaypointPassRadius)
    .Field("col", &Vant_MarvoAI::col)
    .Operation("SetWaypoint", &Vant_MarvoAI::SetWaypoint);

REGISTER_COMPONENT(Vant_MarvoAI2, trayek::Component)
    .Field("wp", &Vant_MarvoAI2::wp)
    .Field("maxSteerAngle", &Vant_MarvoAI2::maxSteerAngle)
    .Field("speed", &Vant_MarvoAI2::speed);

namespace {
// Degrees about the up axis, positive to the right, in mirrored pairs. The order must match the
// length arrays and the cases in SenseFan.
constexpr float kMarvoFanAngles[6] = {25, -25, 7, -7, 90, -90};
}

void Vant_MarvoAI::Awake() {
    if (!carController)
        carController = trayek::Ref<trayek::VehicleController>(GetComponent<trayek::VehicleController>());
    if (trayek::VehicleController* car = carController.Get())
        car->isAI = true;
    else
        trayek::Log::Error("Vant_MarvoAI on '{}': no VehicleController to drive", gameObject().name);
}

void Vant_MarvoAI::OnEnable() {
    if (trayek::VehicleController* car = carController.Get())
        car->TakeControls(this, trayek::VehicleDriverKind::Program);
}

// The volumes entered so far are forgotten, so a red light met in this spell does not hold the
// vehicle after it is enabled again.
void Vant_MarvoAI::OnDisable() {
    if (trayek::VehicleController* car = carController.Get()) car->ReleaseControls(this);
    lamps_.Clear();
}

void Vant_MarvoAI::OnTriggerEnter(trayek::Collider& other) { lamps_.Enter(other); }
void Vant_MarvoAI::OnTriggerExit(trayek::Collider& other) { lamps_.Exit(other); }

// Steering adds the push of the rays to the pull of the waypoint; the pedals then follow from the
// brake zone, the speed and that steering.
void Vant_MarvoAI::Navigation() {
    trayek::VehicleController* car = carController.Get();
    if (!car) return;
    Vant_Waypoint* w = currentWaypoint.Get();
    const float v = car->speed();
    float s = 0;
    float d = 1e9f;
    if (w) {
        const glm::vec3 target = w->transform().position();
        // The waypoint's height is replaced by the vehicle's own, so a point above or below the
        // road does not lengthen d. On level ground p.x / d is the sine of the bearing: 30 degrees
        // to the right gives 0.5 * 1.5 = 0.75, and full lock comes at about 42 degrees.
        const glm::vec3 p =
            transform().InverseTransformPoint(glm::vec3(target.x, transform().position().y, target.z));
        d = glm::length(p);
        // Standing on the waypoint gives no direction: steer by the rays alone.
        s = d > 1e-3f ? trayek::Mathf::Clamp(p.x / d * 1.5f, -1.0f, 1.0f) : 0.0f;
    }
    // When not driving forward the signs flip, because the same wheel angle then swings the nose
    // the other way. There the waypoint counts even if ignoreWaypointNow is set.
    if (car->direction() > 0)
        s = ignoreWaypointNow ? rayInput : s + rayInput;
    else
        s = -s - rayInput;
    steerInput = trayek::Mathf::Clamp(s, -1.0f, 1.0f);

    if (!w || inBrakeZone) {
        // Without a waypoint there is nowhere to go; in a brake zone the cap is a stop.
        const float c = inBrakeZone ? maximumSpeedInBrakeZone : 0.0f;
        // Zero is handled apart because the formulas below divide by the cap.
        if (c <= 0) {
            brakeInput = 1;
            gasInput = 0;
        } else {
            // Brake and gas meet at the cap and do not overlap: with a cap of 20, a speed of 25
            // gives brake 0.25 and no gas, 15 gives gas 0.25 and no brake. Full brake starts at
            // twice the cap.
            brakeInput = trayek::Mathf::Clamp01((v - c) / c);
            gasInput = car->changingGear() ? 0.0f : trayek::Mathf::Clamp01(1 - v / c);
        }
    } else {
        // Slows for bends at speed, by a quarter of the brake at full lock: steering 0.8 at speed
        // 30 brakes with 0.2.
        brakeInput = v >= 25 ? 0.25f * std::min(std::fabs(steerInput), 1.0f) : 0.0f;
        if (car->changingGear())
            gasInput = 0;
        else
            gasInput = v < 10 ? 1.0f : trayek::Mathf::Clamp(std::fabs(rayInput) / 5, 0.5f, 1.0f);
    }
    // The switch comes after the steering, so the new waypoint counts from the next step. At the
    // end of the chain Next() gives none and the last waypoint stays the target.
    if (w && d < float(nextWaypointPassRadius))
        if (Vant_Waypoint* next = w->Next()) currentWaypoint = next;
}

// Going forward, gas and brake go out as they are. Otherwise the throttle stays at 0, the wished
// gas goes out on the brake channel and brakeInput is dropped.
void Vant_MarvoAI::Inputs(float dt) {
    trayek::VehicleController* car = carController.Get();
    if (!car) return;
    const bool forward = car->direction() > 0;
    trayek::VehicleControls c;
    float gas = forward ? gasInput : 0.0f;
    if (forward && limitSpeed) {
        // Full gas up to 90 % of the limit, none at it; a limit of 0 or less allows no gas.
        const float ratio = maximumSpeed > 0 ? std::min(car->speed() / maximumSpeed, 1.0f) : 1.0f;
        // With a limit of 100, a speed of 95 gives the factor 10 - 9.5 = 0.5.
        gas *= trayek::Mathf::Clamp01(10 - 10 * ratio);
    }
    c.throttle = gas;
    c.brake = forward ? brakeInput : gasInput;
    const float current = car->controls().steer;
    // Smoothing starts from the steering the controller holds now and closes dt * 20 of the gap:
    // 40 % in a step of 0.02 s, all of it from 0.05 s on. The clamp keeps a long step from
    // overshooting.
    c.steer = smoothedSteer ? current + (steerInput - current) * trayek::Mathf::Clamp01(dt * 20) : steerInput;
    car->WriteControls(this, c);
}

// Returns the distance to the nearest counting hit, or -1 for a clear ray. All hits are fetched
// because the first may be the vehicle's own body. Whatever shares its root object is skipped, so
// vehicles under one common root do not see each other.
float Vant_MarvoAI::Cast(const glm::vec3& origin, const glm::vec3& dir, float length, bool triggersCount) {
    if (length <= 0) return -1;
    trayek::Physics::RaycastAll(
        origin, dir, hits_, length, uint32_t(obstacleLayers),
        triggersCount ? trayek::QueryTriggers::Collide : trayek::QueryTriggers::Ignore);
    trayek::Transform* self = transform().root();
    float nearest = -1;
    for (const trayek::RaycastHit& h : hits_) {
        if (!triggersCount && h.isTrigger) continue;
        if (h.transform() && h.transform()->root() == self) continue;
        if (nearest < 0 || h.distance < nearest) nearest = h.distance;
    }
    // Seen in the debug views: green for a clear ray, red up to what it met.
    Vant_MiscManager::DrawRay(origin, dir * (nearest < 0 ? length : nearest),
                              nearest < 0 ? trayek::Color(0, 1, 0) : trayek::Color(1, 0, 0));
    return nearest;
}

// Hits on the right push left (negative) and hits on the left push right, harder the nearer they
// are. The +7 ray of length 20 hit at 5 has t = 0.25 and gives -0.75, enough to override the
// waypoint; the +25 ray hit at the same distance gives -0.375, which is only added to it.
void Vant_MarvoAI::SenseFan(const float (&hits)[6]) {
    const float lengths[6] = {float(wideRayLength),  float(wideRayLength), float(tightRayLength),
                              float(tightRayLength), float(sideRayLength), float(sideRayLength)};
    // The wide pair or the tight pair is enough to stop; the 90 degree pair does not count here,
    // so driving between two close walls goes on.
    if ((hits[0] >= 0 && hits[1] >= 0) || (hits[2] >= 0 && hits[3] >= 0)) {
        // Blocked on both sides: no way round, so stop.
        inBrakeZone = true;
        // The steering values of the last step stay in force while it is blocked.
        return;
    }
    inBrakeZone = false;
    float sum = 0;
    bool any = false;
    for (int i = 0; i < 6; ++i) {
        if (hits[i] < 0) continue;
        any = true;
        // A hit at the very end of its ray gives t = 1 and no push, so the steering sets in
        // without a jump as an obstacle comes into range.
        const float t = lengths[i] > 0 ? std::min(hits[i] / lengths[i], 1.0f) : 1.0f;
        switch (i) {
            case 0:
                sum += 0.5f * t - 0.5f;
                break;
            case 1:
                sum += 0.5f - 0.5f * t;
                break;
            case 2:
            case 4:
                sum += t - 1;
                break;
            default:
                sum += 1 - t;
                break;
        }
    }
    raycasting = any;
    rayInput = any ? sum : 0.0f;
    ignoreWaypointNow = any && std::fabs(sum) > 0.5f;
}

void Vant_MarvoAI::Sensing() {
    trayek::VehicleController* car = carController.Get();
    glm::vec3 o = transform().position();
    // The rays start at the height of the front left wheel, but at the vehicle's own position
    // along the ground.
    if (car)
        if (trayek::WheelCollider* w = car->frontLeftWheel()) o.y = w->transform().position().y;
    const glm::vec3 f = transform().forward(), up = transform().up();
    auto ray = [&](float angle) { return trayek::Mathf::AngleAxis(angle, up) * f; };
    if (canOvertake) {
        const float lengths[6] = {float(wideRayLength),  float(wideRayLength), float(tightRayLength),
                                  float(tightRayLength), float(sideRayLength), float(sideRayLength)};
        float hits[6];
        for (int i = 0; i < 6; ++i) hits[i] = Cast(o, ray(kMarvoFanAngles[i]), lengths[i], false);
        SenseFan(hits);
    } else {
        // Without overtaking the side rays reach less far than the one ahead: a wideRayLength of
        // 20 gives 14 ahead and 12 to the sides. Triggers count here, unlike in the fan, and the
        // first hit spares the remaining rays.
        const float ahead = 0.7f * float(wideRayLength), side = 0.6f * float(wideRayLength);
        inBrakeZone = Cast(o, f, ahead, true) >= 0 || Cast(o, ray(sideAngle), side, true) >= 0 ||
                      Cast(o, ray(-sideAngle), side, true) >= 0;
    }
    // Waiting at red: the light's volume holds it whatever the rays see.
    if (lamps_.Holds(f)) inBrakeZone = true;
}

void Vant_MarvoAI::FixedUpdate() {
    trayek::VehicleController* car = carController.Get();
    // While something else holds the controls the whole step is skipped, so the waypoint does not
    // move on either.
    if (!car || !car->HasControls(this)) return;
    Navigation();
    Inputs(trayek::Time::fixedDeltaTime());
    Sensing();
}

// Turns first and then moves along the new heading. Height is left out of the bearing, and on top
// of the waypoint there is no bearing, so no turn is made.
void Vant_MarvoAI2::Step(float dt) {
    trayek::Transform& t = transform();
    if (Vant_Waypoint* w = wp.Get()) {
        const glm::vec3 p = t.InverseTransformPoint(w->transform().position());
        const float d = glm::length(glm::vec2(p.x, p.z));
        if (d > 1e-4f) {
            // Turn towards the waypoint, left or right, at most maxSteerAngle degrees a second and
            // never past it.
            const float bearing = std::atan2(p.x, p.z) * trayek::Mathf::Rad2Deg;
            // At 45 degrees a second a step of 0.02 s turns by 0.9 degrees at most. A negative
            // maxSteerAngle works like a positive one; std::clamp needs the lower bound not to
            // exceed the upper.
            const float limit = std::fabs(maxSteerAngle) * dt;
            const float step = std::clamp(bearing, -limit, limit);
            newsteer = dt > 0 ? step / dt : 0.0f;
            t.SetRotation(t.rotation() * trayek::Mathf::AngleAxis(step, glm::vec3(0, 1, 0)));
        }
    }
    // Runs without a waypoint too: the object then goes straight on.
    t.SetPosition(t.position() + t.forward() * (speed * dt));
}

void Vant_MarvoAI2::FixedUpdate() { Step(trayek::Time::fixedDeltaTime()); }
