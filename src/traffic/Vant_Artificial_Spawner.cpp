/*
 * Spawn copies the waypoint list into a pool, and the coroutine Fill draws random entries from it.
 * Fill tests each spot for bodies, then gets a car from the AI manager and has it placed there,
 * bound for the next waypoint. Pauses between tries spread the work over time.
 */
#include "traffic/Vant_Artificial_Spawner.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Physics.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_SpawnSphere.h"

REGISTER_COMPONENT(Vant_Artificial_Spawner, Vant_PlayerDetector)
    .Field("wp", &Vant_Artificial_Spawner::wp)
    .Field("mask", &Vant_Artificial_Spawner::mask)
    .Field("maxCar", &Vant_Artificial_Spawner::maxCar)
    .Operation("Spawn", &Vant_Artificial_Spawner::Spawn);

namespace {
constexpr float kZoneClearRadius = 5.0f;
constexpr float kZoneAttemptGap = 1.0f;
}  // namespace

Vant_Waypoint* Vant_Artificial_Spawner::_wp() {
    if (wpBackup.empty()) return nullptr;
    const size_t i = static_cast<size_t>(trayek::Random::Range(0, static_cast<int>(wpBackup.size())));
    Vant_Waypoint* w = wpBackup[i].Get();
    // The entry leaves the pool even when its waypoint is gone, so a dead reference is not drawn
    // again before a refill.
    wpBackup.erase(wpBackup.begin() + static_cast<std::ptrdiff_t>(i));
    return w;
}

void Vant_Artificial_Spawner::Spawn() {
    if (wp.empty()) {
        trayek::Log::Error("Vant_Artificial_Spawner on \"{}\": wp is empty; no cars are placed",
                           gameObject().name);
        return;
    }
    // Drawing erases entries, so it works on a copy and wp stays whole for later refills.
    wpBackup = wp;
    StartCoroutine(Fill());
}

trayek::Routine Vant_Artificial_Spawner::Fill() {
    // k counts tries, not cars: a vanished waypoint, a taken spot or a manager with no car to give
    // each uses one up.
    const int k = trayek::Random::Range(3, static_cast<int>(wp.size()));
    for (int i = 0; i < k; ++i) {
        if (wpBackup.empty()) wpBackup = wp;
        Vant_Waypoint* w = _wp();
        if (!w) continue;  // gone with its map: no spot, no wait
        // Solid bodies only: the waypoints' own volumes do not take a spot.
        if (trayek::Physics::CheckSphere(w->transform().position(), kZoneClearRadius,
                                         static_cast<uint32_t>(mask), trayek::QueryTriggers::Ignore)) {
            trayek::Log::Debug("overlap");
            continue;
        }
        // A spot with nowhere to drive to takes no car.
        if (Vant_Waypoint* next = w->Next()) {
            // The car is requested last, once the spot has passed its checks, so none is fetched
            // without a place to go.
            if (trayek::GameObject* car = Vant_AIManager::AI())
                Vant_SpawnSphere::PlaceCar(*car, w->transform(), *next);
        }
        co_await trayek::Wait(kZoneAttemptGap);
    }
}
