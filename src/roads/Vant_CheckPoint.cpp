#include "roads/Vant_CheckPoint.h"

#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/physics/Collider.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"

REGISTER_COMPONENT(Vant_CheckPoint, Vant_PlayerDetector)
    .Field("map", &Vant_CheckPoint::map)
    .Operation("SaveLocation", &Vant_CheckPoint::SaveLocation);

void Vant_CheckPoint::OnTriggerEnter(trayek::Collider& other) {
    Vant_PlayerDetector::OnTriggerEnter(other);
    // Only the player's bus saves: an AI car crossing a checkpoint of a neighbouring map would
    // store that map as the drive's and the continue would put the bus where it is not loaded.
    if (IsPlayer(other)) SaveLocation();
}

void Vant_CheckPoint::SaveLocation() {
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    if (!bus) {
        trayek::Log::Error("Vant_CheckPoint on \"{}\": no player bus to store the drive of",
                           gameObject().name);
        return;
    }
    if (map.empty())
        trayek::Log::Error("Vant_CheckPoint on \"{}\": map is empty; the drive is stored without its map",
                           gameObject().name);
    const trayek::Transform& t = bus->transform();
    // The drive's keys are one checkpoint: a kill part-way keeps the previous one whole.
    trayek::StoreTransaction together;
    Vant_EasySaveManager::SetLastPosition(t.position());
    Vant_EasySaveManager::SetLastRotation(t.rotation());
    trayek::SaveStore::Save(Vant_EasySaveManager::LAST_DISTANCE, Vant_BusElementAssistant::Distance());
    Vant_EasySaveManager::SetFuel(Vant_BusElementAssistant::Fuel());
    trayek::SaveStore::Save(Vant_EasySaveManager::LAST_PASSENGER, Vant_BusElementAssistant::TotalPassenger());
    trayek::SaveStore::Save(Vant_EasySaveManager::LAST_HOONKA, Vant_BusElementAssistant::HoonkaCount());
    Vant_EasySaveManager::SetLastMap(map);
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("checkpoint", {{"checkpoint", gameObject().name}, {"map", map}});
}
