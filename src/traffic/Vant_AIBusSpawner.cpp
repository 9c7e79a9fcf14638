/*
 * Buses are placed by two routes that both end in SpawnOn: Start goes through the start points
 * once, and the repeating Refill picks a random waypoint in a ring and cone ahead of the player's
 * bus. SpawnOn takes a bus from the AI manager, places it, dresses it and records it with the
 * pool's hand-out number. Out compares that number with the pool's present one, so a bus that was
 * recycled elsewhere drops out of the tally without having to tell the spawner. Refill does
 * nothing until Start has run.
 */
#include "traffic/Vant_AIBusSpawner.h"

#include "core/BusDestinationSign.h"
#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/MeshRenderer.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_ObjectPool.h"
#include "traffic/Vant_SpawnSphere.h"
#include "traffic/Vant_WaypointContainer.h"

#include <algorithm>

REGISTER_COMPONENT(Vant_AIBusSpawner, trayek::Component)
    .Field("count", &Vant_AIBusSpawner::count)
    .Field("startPoints", &Vant_AIBusSpawner::startPoints)
    .Field("wp", &Vant_AIBusSpawner::wp)
    .Field("liveries", &Vant_AIBusSpawner::liveries)
    .Field("destinations", &Vant_AIBusSpawner::destinations)
    .Field("minDistance", &Vant_AIBusSpawner::minDistance)
    .Field("maxDistance", &Vant_AIBusSpawner::maxDistance)
    .Field("clearRadius", &Vant_AIBusSpawner::clearRadius)
    .Field("mask", &Vant_AIBusSpawner::mask)
    .Field("checkInterval", &Vant_AIBusSpawner::checkInterval)
    .Operation("Refill", &Vant_AIBusSpawner::Refill);

namespace {
constexpr float kAheadCos = 0.2f;     // a new bus comes within about 78 degrees of the bus's heading
constexpr float kOncomingCos = 0.5f;  // on a lane within 60 degrees of straight towards it
}  // namespace

void Vant_AIBusSpawner::Start() {
    started_ = true;
    // Lane waypoints are added to those already in wp, and Refill draws from the combined list; a
    // waypoint present twice is twice as likely to be drawn.
    for (const Vant_WaypointContainer* lane :
         gameObject().GetComponentsInChildren<Vant_WaypointContainer>(true))
        wp.insert(wp.end(), lane->waypoints.begin(), lane->waypoints.end());
    candidates_.reserve(wp.size());
    // A city loaded by itself (a tool, a test) has no manager to hand out buses.
    if (!Vant_AIManager::_Instance) return;
    // A missing start point or a failed spawn uses up none of the quota, so later points are tried
    // until count buses stand.
    int placed = 0;
    for (const trayek::Ref<Vant_Waypoint>& start : startPoints) {
        if (placed >= count) break;
        if (Vant_Waypoint* w = start.Get()) placed += SpawnOn(*w) ? 1 : 0;
    }
}

void Vant_AIBusSpawner::OnEnable() {
    const float interval = std::max(checkInterval, 0.1f);
    InvokeRepeating("Refill", interval, interval);
}

// The city going away takes its buses back to the pool with it.
void Vant_AIBusSpawner::OnDisable() {
    CancelInvoke("Refill");
    // The hand-out test leaves alone a bus that has gone back and been handed out again since, as
    // it may now belong to another spawner.
    for (const Bus& b : buses_)
        if (trayek::GameObject* bus = b.bus.Get(); bus && Vant_ObjectPool::HandOut(*bus) == b.handOut)
            Vant_ObjectPool::Recycle(*bus);
    // started_ stays true, so after the component is enabled again Refill can bring buses back on
    // the lanes.
    buses_.clear();
}

int Vant_AIBusSpawner::Out() {
    // Counting also prunes: entries whose bus was destroyed or has begun another life are erased
    // first, so buses_ holds just the buses counted.
    std::erase_if(buses_, [](const Bus& b) {
        const trayek::GameObject* bus = b.bus.Get();
        return !bus || Vant_ObjectPool::HandOut(*bus) != b.handOut;
    });
    return static_cast<int>(buses_.size());
}

void Vant_AIBusSpawner::Refill() {
    if (!started_ || !Vant_AIManager::_Instance || Out() >= count) return;
    Vant_BusElementAssistant* player = Vant_BusElementAssistant::_Instance.Get();
    if (!player) return;
    const glm::vec3 at = player->transform().position();
    const glm::vec3 heading = player->transform().forward();
    candidates_.clear();
    for (const trayek::Ref<Vant_Waypoint>& ref : wp) {
        Vant_Waypoint* w = ref.Get();
        if (!w || w->nextTargets.empty()) continue;
        glm::vec3 to = w->transform().position() - at;
        to.y = 0;
        const float d = glm::length(to);
        // The distance test comes first, so with a positive minDistance the division never meets d
        // = 0. For a bus heading along +z, a waypoint 100 m ahead and 30 m aside has d of about
        // 104 and a cosine of about 0.96 and passes; one 10 m ahead and 100 m aside has about 0.1
        // and is skipped.
        if (d < minDistance || d > maxDistance || glm::dot(to / d, heading) < kAheadCos) continue;
        // On a lane that comes towards the bus: a new bus is met (and can answer the horn), not
        // found standing in the bus's own lane.
        const Vant_Waypoint* next = w->Next();
        if (!next) continue;
        glm::vec3 way = next->transform().position() - w->transform().position();
        way.y = 0;
        // Scaling the limit by the length saves normalising the way. For a 10 m way the limit is
        // -5: straight towards the bus gives -10 and is kept, while a crossing lane (0) and the
        // bus's own direction (10) are skipped.
        if (glm::dot(way, heading) > -kOncomingCos * glm::length(way)) continue;
        candidates_.push_back(w);
    }
    // One try a look: a taken spot waits for the next.
    if (candidates_.empty()) return;
    Vant_Waypoint* w = candidates_[size_t(trayek::Random::Range(0, int(candidates_.size())))];
    // With mask at 0 no layer can take a spot, so the sphere test is left out.
    if (mask != 0 && trayek::Physics::CheckSphere(w->transform().position(), clearRadius, uint32_t(mask),
                                                  trayek::QueryTriggers::Ignore))
        return;
    SpawnOn(*w);
}

bool Vant_AIBusSpawner::SpawnOn(Vant_Waypoint& w) {
    // Looked up before GetBus, so no bus leaves the pool when there is no waypoint for it to face.
    Vant_Waypoint* next = w.Next();
    if (!next) return false;
    trayek::GameObject* bus = Vant_AIManager::GetBus();
    // GetBus can refuse while this city is still below count, because maxBus is shared by all
    // callers.
    if (!bus) return false;
    Vant_SpawnSphere::PlaceCar(*bus, w.transform(), *next);
    Wear(*bus);
    buses_.push_back(Bus{trayek::Ref<trayek::GameObject>(bus), Vant_ObjectPool::HandOut(*bus)});
    return true;
}

void Vant_AIBusSpawner::Wear(trayek::GameObject& bus) {
    if (!destinations.empty()) {
        // The counter moves on for each bus, even when the text is empty or the bus has no sign.
        // Liveries have a counter of their own, so 3 destinations and 2 liveries repeat the same
        // pairing after 6 buses.
        const std::string& text = destinations[destination_++ % destinations.size()];
        if (BusDestinationSign* sign = bus.GetComponentInChildren<BusDestinationSign>(true);
            sign && !text.empty()) {
            sign->idleText = text;
            sign->Show(text);
        }
    }
    if (liveries.empty()) return;
    const trayek::Color colour = liveries[livery_++ % liveries.size()];
    for (trayek::MeshRenderer* r : bus.GetComponentsInChildren<trayek::MeshRenderer>(true)) {
        const auto shared = r->sharedMaterial();
        if (shared && shared->name.starts_with("AIBusLivery")) r->material()->color = colour;
    }
}
