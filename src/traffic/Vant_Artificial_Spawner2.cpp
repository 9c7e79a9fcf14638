#include "traffic/Vant_Artificial_Spawner2.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_SpawnSphere.h"

REGISTER_COMPONENT(Vant_Artificial_Spawner2, Vant_PlayerDetector)
    .Field("cp", &Vant_Artificial_Spawner2::cp)
    .Operation("Populate", &Vant_Artificial_Spawner2::Populate);

// A point that went with its map, or whose target did, is passed over and takes no car.
void Vant_Artificial_Spawner2::Populate() {
    trayek::Log::Info("Populate");
    for (const auto& ref : cp) {
        Vant_CrowdPoint* point = ref.Get();
        Vant_Waypoint* target = point ? point->target.Get() : nullptr;
        if (!target) continue;
        trayek::GameObject* car = Vant_AIManager::GetAI(false);
        if (!car) continue;
        Vant_SpawnSphere::PlaceCar(*car, point->transform(), *target);
    }
}
