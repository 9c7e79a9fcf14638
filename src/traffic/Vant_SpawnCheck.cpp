#include "traffic/Vant_SpawnCheck.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Collider.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_SpawnSphere.h"

REGISTER_COMPONENT(Vant_SpawnCheck, trayek::Component)
    .Field("waypoint", &Vant_SpawnCheck::waypoint)
    .Operation("Spawn", &Vant_SpawnCheck::Spawn);

namespace {
constexpr float kProbeTime = 0.5f;
}  // namespace

void Vant_SpawnCheck::OnEnable() {
    CancelInvoke("Spawn");
    Invoke("Spawn", kProbeTime);
}

// Only a solid body takes the spot; the volumes that travel with the bus pass through.
void Vant_SpawnCheck::OnTriggerEnter(trayek::Collider& other) {
    if (other.isTrigger) return;
    if (!IsInvoking("Spawn")) return;
    CancelInvoke("Spawn");
    gameObject().SetActive(false);
}

// A spot with nowhere to drive to (the end of a chain, or a waypoint whose map went away) takes
// no car from the manager.
void Vant_SpawnCheck::Spawn() {
    Vant_Waypoint* w = waypoint.Get();
    Vant_Waypoint* next = w ? w->Next() : nullptr;
    if (w && next) {
        if (trayek::GameObject* car = Vant_AIManager::AI())
            Vant_SpawnSphere::PlaceCar(*car, w->transform(), *next);
    }
    gameObject().SetActive(false);
}
