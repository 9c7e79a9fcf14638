/*
 * Moves a vehicle once per frame from LateUpdate: Step casts the rays, eases the speed, then
 * turns, rolls forward and checks for arrival. Each waypoint reached hands over the turn rate and
 * the next target. Enabling the vehicle starts a timer that ends in Recycling, while a chain
 * without a successor ends the trip from within Step.
 */
#include "traffic/Vant_SimpleAI.h"

#include "performance/Vant_MiscManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_ObjectPool.h"

#include <algorithm>
#include <vector>

REGISTER_COMPONENT(Vant_SimpleAI, trayek::Component)
    .Field("waypoint", &Vant_SimpleAI::waypoint)
    .Field("speed", &Vant_SimpleAI::speed)
    .Field("targetSpeed", &Vant_SimpleAI::targetSpeed)
    .Field("maxSpeed", &Vant_SimpleAI::maxSpeed)
    .Field("angularSpeed", &Vant_SimpleAI::angularSpeed)
    .Field("waypointArriveDistance", &Vant_SimpleAI::waypointArriveDistance)
    .Field("canMove", &Vant_SimpleAI::canMove)
    .Field("isDamage", &Vant_SimpleAI::isDamage)
    .Field("nearPlayer", &Vant_SimpleAI::nearPlayer)
    .Field("obstacleLayer", &Vant_SimpleAI::obstacleLayer)
    .Field("wideRayLength", &Vant_SimpleAI::wideRayLength)
    .Field("tightRayLength", &Vant_SimpleAI::tightRayLength)
    .Field("sideRayLength", &Vant_SimpleAI::sideRayLength)
    .Field("limitSpeed", &Vant_SimpleAI::limitSpeed)
    .Field("canOvertake", &Vant_SimpleAI::canOvertake)
    .Operation("StartRecycle", &Vant_SimpleAI::StartRecycle)
    .Operation("CancelRecycle", &Vant_SimpleAI::CancelRecycle)
    .Operation("Recycling", &Vant_SimpleAI::Recycling)
    .Operation("SetNearPlayer", &Vant_SimpleAI::SetNearPlayer);

// Runs again when the pool hands the copy out, so damage from an earlier life is cleared. The pool
// cancels pending calls on return, so the 20 s count in full.
void Vant_SimpleAI::OnEnable() {
    isDamage = false;
    StartRecycle(20);
}

void Vant_SimpleAI::StartRecycle(float d) { Invoke("Recycling", d); }

void Vant_SimpleAI::CancelRecycle() { CancelInvoke("Recycling"); }

void Vant_SimpleAI::Recycling() {
    // The manager is told first, while the vehicle is still live; the pool then deactivates or
    // destroys it.
    Vant_AIManager::OnRecycle(*this);
    Vant_ObjectPool::Recycle(*this);
}

void Vant_SimpleAI::OnCollisionEnter(trayek::Collider& other) {
    if (other.CompareTag("Player")) isDamage = true;
}

bool Vant_SimpleAI::Blocked() const {
    const trayek::Transform& t = transform();
    const trayek::Transform* self = const_cast<trayek::Transform&>(t).root();
    const glm::vec3 o = t.position() + glm::vec3(0, 0.5f, 0);
    const glm::vec3 f = t.forward(), up = t.up();
    const std::pair<float, int> rays[] = {
        {25.0f, wideRayLength}, {-25.0f, wideRayLength}, {7.0f, tightRayLength}, {-7.0f, tightRayLength}};
    // Kept between calls, so the vehicles on one thread share its storage instead of allocating
    // each frame.
    static thread_local std::vector<trayek::RaycastHit> hits;
    for (auto [angle, length] : rays) {
        // A length of zero or less switches that pair of rays off.
        if (length <= 0) continue;
        const glm::vec3 dir = trayek::Mathf::AngleAxis(angle, up) * f;
        trayek::Physics::RaycastAll(o, dir, hits, float(length), uint32_t(obstacleLayer),
                                    trayek::QueryTriggers::Ignore);
        // All hits are searched because the nearest may be the vehicle's own collider, known by
        // its shared root. A hit without a transform counts as an obstacle.
        for (const trayek::RaycastHit& h : hits)
            if (!h.isTrigger && !(h.transform() && h.transform()->root() == self)) {
                Vant_MiscManager::DrawRay(o, dir * h.distance, trayek::Color(1, 0, 0));
                return true;
            }
        Vant_MiscManager::DrawRay(o, dir * float(length), trayek::Color(0, 1, 0));
    }
    return false;
}

void Vant_SimpleAI::Ease(bool blocked, float dt) {
    if (blocked) {
        // With speed 20 and dt 0.02 the factor is 0.05, so speed drops to 19. The clamp keeps a
        // long frame from overshooting: from 0.4 s on, speed lands on 0 instead of going negative.
        speed += (0 - speed) * trayek::Mathf::Clamp01(dt * 2.5f);
    } else {
        canMove = true;
        speed += (maxSpeed - speed) * trayek::Mathf::Clamp01(dt * 0.2f);
    }
}

void Vant_SimpleAI::Step(float dt) {
    Ease(Blocked(), dt);
    if (!canMove || isDamage) return;
    Vant_Waypoint* w = waypoint.Get();
    trayek::Transform& t = transform();
    if (!w) return;  // nowhere to go: it waits for its recycling
    relativePos = w->transform().position() - t.position();
    glm::vec3 flat(relativePos.x, 0, relativePos.z);
    // Height is dropped so the vehicle turns without pitching. Right above or below the waypoint
    // there is no heading, and normalizing a zero vector would give an invalid rotation.
    if (glm::dot(flat, flat) > 1e-6f) {
        targetRot = trayek::Mathf::LookRotation(glm::normalize(flat));
        t.SetRotation(trayek::Mathf::RotateTowards(t.rotation(), targetRot, angularSpeed * dt));
    }
    // The goal is one unit along its own nose, not the waypoint, so it drives an arc while
    // turning. At speed 25 and dt 0.02 it moves 0.25; a step cannot exceed that one unit.
    targetPos = t.position() + t.forward();
    t.SetPosition(trayek::Mathf::MoveTowards(t.position(), targetPos, dt * speed * 0.5f));
    if (glm::distance(w->transform().position(), t.position()) < waypointArriveDistance) {
        angularSpeed = w->targetAngularSpeed;
        Vant_Waypoint* next = w->Next();
        if (!next) {
            // Nothing may follow this in the step, as the vehicle now belongs to the pool again.
            Vant_ObjectPool::Recycle(*this);
            return;
        }
        waypoint = next;
    }
}

void Vant_SimpleAI::LateUpdate() { Step(trayek::Time::deltaTime()); }
