/*
 * Places the player's bus when the point is enabled, provided its city is the start map, no saved
 * position exists and no bus has been placed.
 */
#include "traffic/Vant_SpawnPoint.h"

#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "flow/Vant_MapManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/store/SaveStore.h"

REGISTER_COMPONENT(Vant_SpawnPoint, trayek::Component)
    .Field("location", &Vant_SpawnPoint::location)
    .Field("size", &Vant_SpawnPoint::size);

void Vant_SpawnPoint::OnEnable() {
    if (Vant_MapManager::StartMap() != location) return;
    if (trayek::SaveStore::KeyExists(Vant_EasySaveManager::LAST_POS)) return;
    // Without a bus nothing is marked as placed, so a later enable can still do it.
    if (Vant_MapManager::BusPlaced() || !Vant_BusElementAssistant::_Instance) return;
    Vant_EasySaveManager::SetStart_Location(location);
    Vant_BusElementAssistant::SpawnBus(transform().position(), transform().rotation());
    Vant_MapManager::SetBusPlaced();
}
