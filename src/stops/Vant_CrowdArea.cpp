#include "stops/Vant_CrowdArea.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_ObjectPool.h"

REGISTER_COMPONENT(Vant_CrowdArea, trayek::Component)
    .Field("spawnPoint", &Vant_CrowdArea::spawnPoint)
    .Field("totalAI", &Vant_CrowdArea::totalAI)
    .Operation("Populate", &Vant_CrowdArea::Populate);

namespace {
constexpr float kSlot = 1.5f;
}  // namespace

void Vant_CrowdArea::Populate() {
    if (!spawnPoint) {
        trayek::Log::Error("Vant_CrowdArea on \"{}\": spawnPoint is not set; no cars are released",
                           gameObject().name);
        return;
    }
    StartCoroutine(Burst());
}

trayek::Routine Vant_CrowdArea::Burst() {
    for (int i = 0; i < totalAI; ++i) {
        // A refused request (the AI cars are at their cap) still takes its slot.
        trayek::GameObject* car = Vant_AIManager::AI();
        Vant_Waypoint* point = spawnPoint.Get();
        if (car && !point) {
            // The spot went with its map: the car goes back instead of standing nowhere.
            Vant_AIManager::OnRecycle(*car);
            Vant_ObjectPool::Recycle(*car);
            co_return;
        }
        if (car) {
            car->transform().SetPositionAndRotation(point->transform().position(),
                                                    point->transform().rotation());
            Vant_Waypoint* first = point->Next();
            // The car's driver takes its first waypoint by name: cars of any kind can answer.
            car->SendMessage("SetWaypoint", trayek::Ref<trayek::Object>(first));
        }
        co_await trayek::Wait(kSlot);
    }
}
