/*
 * Runs an endless chain of spawn cycles: Start calls Spawn, whose coroutine sets the probe on
 * random candidates and then schedules Spawn again. Waypoints add and remove themselves through
 * Instance, so the list can change between two attempts. PlaceCar stands apart from the cycle and
 * uses no sphere state.
 */
#include "traffic/Vant_SpawnSphere.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "traffic/Vant_SpawnCheck.h"

#include <algorithm>

trayek::Ref<Vant_SpawnSphere> Vant_SpawnSphere::Instance;

TRAYEK_STATIC_RESET(Vant_SpawnSphere) { Vant_SpawnSphere::Instance = nullptr; }

REGISTER_COMPONENT(Vant_SpawnSphere, trayek::Component)
    .Field("wp", &Vant_SpawnSphere::wp)
    .Field("mask", &Vant_SpawnSphere::mask)
    .Field("checker", &Vant_SpawnSphere::checker)
    .Operation("AddWaypoint", &Vant_SpawnSphere::AddWaypoint)
    .Operation("Spawn", &Vant_SpawnSphere::Spawn);

namespace {
constexpr float kSphereAttemptGap = 1.0f;
constexpr float kSphereCyclePause = 3.0f;
}  // namespace

void Vant_SpawnSphere::Awake() { Instance = this; }

void Vant_SpawnSphere::Start() { Spawn(); }

void Vant_SpawnSphere::DropDead() {
    std::erase_if(wp, [](const trayek::Ref<Vant_Waypoint>& w) { return !w; });
}

void Vant_SpawnSphere::AddWaypoint(Vant_Waypoint* p) {
    if (!p) return;
    DropDead();
    wp.emplace_back(p);
    // A fifth candidate pushes out the one at the front, which is the oldest.
    if (wp.size() > MAX_CANDIDATES) wp.erase(wp.begin());
}

void Vant_SpawnSphere::RemoveWaypoint(const Vant_Waypoint* p) {
    auto it =
        std::find_if(wp.begin(), wp.end(), [p](const trayek::Ref<Vant_Waypoint>& w) { return w.Get() == p; });
    if (it != wp.end()) wp.erase(it);
}

void Vant_SpawnSphere::Spawn() { StartCoroutine(Cycle()); }

trayek::Routine Vant_SpawnSphere::Cycle() {
    DropDead();
    const int k = trayek::Random::Range(3, static_cast<int>(wp.size()));
    for (int i = 0; i < k; ++i) {
        // Waypoints may have been destroyed during the wait; clearing them first means the index
        // drawn below hits a live one.
        DropDead();
        Vant_SpawnCheck* probe = checker.Get();
        if (!wp.empty() && probe) {
            Vant_Waypoint* w =
                wp[static_cast<size_t>(trayek::Random::Range(0, static_cast<int>(wp.size())))].Get();
            // A probe still running from the last attempt starts again on the new spot.
            probe->gameObject().SetActive(false);
            // Spot and waypoint are set while the probe is off, because enabling it starts the
            // timer after which it reads them.
            probe->transform().SetPositionAndRotation(w->transform().position(), w->transform().rotation());
            probe->waypoint = w;
            probe->gameObject().SetActive(true);
        }
        // Waits even when nothing could be tried, so an empty list uses up attempts without
        // spinning.
        co_await trayek::Wait(kSphereAttemptGap);
    }
    // Counts from the end of the last gap, so about 1 + 3 = 4 s pass between the last attempt and
    // the next cycle.
    Invoke("Spawn", kSphereCyclePause);
}

void Vant_SpawnSphere::PlaceCar(trayek::GameObject& car, const trayek::Transform& spot, Vant_Waypoint& next) {
    const glm::vec3 from = spot.position();
    glm::vec3 look = next.transform().position() - from;
    // Keeps the car level when the next waypoint lies higher or lower. If the two then coincide,
    // no direction is left and the spot's own rotation is used.
    look.y = 0;
    const glm::quat rotation =
        glm::length(look) > 1e-4f ? trayek::Mathf::LookRotation(glm::normalize(look)) : spot.rotation();
    car.transform().SetPositionAndRotation(from, rotation);
    // A car from the pool must not carry the speed of its last life into this one.
    if (auto* body = car.GetComponent<trayek::Rigidbody>()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
    }
    // Sent by name, so this code need not know which component drives the car.
    car.SendMessage("SetWaypoint", trayek::Ref<trayek::Object>(&next));
}
