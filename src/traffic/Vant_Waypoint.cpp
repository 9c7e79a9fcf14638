#include "traffic/Vant_Waypoint.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Random.h"
#include "platform/physics/Collider.h"
#include "traffic/Vant_SpawnSphere.h"

REGISTER_COMPONENT(Vant_Waypoint, trayek::Component)
    .Field("nextTargets", &Vant_Waypoint::nextTargets)
    .Field("targetAngularSpeed", &Vant_Waypoint::targetAngularSpeed)
    .Field("gizmoRadius", &Vant_Waypoint::gizmoRadius)
    .Field("crossing", &Vant_Waypoint::crossing);

Vant_Waypoint* Vant_Waypoint::Next() const { return Draw(nextTargets); }

Vant_Waypoint* Vant_Waypoint::Draw(const std::vector<trayek::Ref<Vant_Waypoint>>& links) {
    int live = 0;
    for (const auto& link : links)
        if (link) ++live;
    if (live == 0) return nullptr;
    // Only a real choice draws: a lone successor leaves the game's random stream alone, so a
    // vehicle more or less on the road does not reshuffle everything drawn after it.
    int pick = live == 1 ? 0 : trayek::Random::Range(0, live);
    for (const auto& link : links) {
        if (Vant_Waypoint* w = link.Get()) {
            if (pick == 0) return w;
            --pick;
        }
    }
    return nullptr;
}

void Vant_Waypoint::OnTriggerEnter(trayek::Collider& other) {
    Vant_SpawnSphere* sphere = Vant_SpawnSphere::Instance.Get();
    if (!sphere) return;
    if (other.CompareTag("AddWaypoint"))
        sphere->AddWaypoint(this);
    else if (other.CompareTag("RemoveWaypoint"))
        sphere->RemoveWaypoint(this);
}

void Vant_Waypoint::OnTriggerExit(trayek::Collider& other) {
    if (!other.CompareTag("AddWaypoint")) return;
    if (Vant_SpawnSphere* sphere = Vant_SpawnSphere::Instance.Get()) sphere->RemoveWaypoint(this);
}
