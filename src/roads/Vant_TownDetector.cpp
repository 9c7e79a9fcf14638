#include "roads/Vant_TownDetector.h"

#include "flow/Vant_MapManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider.h"

REGISTER_COMPONENT(Vant_TownDetector, Vant_PlayerDetector)
    .Field("connectionScene", &Vant_TownDetector::connectionScene)
    .Field("removing", &Vant_TownDetector::removing)
    .Operation("LoadMap", &Vant_TownDetector::LoadMap)
    .Operation("RemovingMap", &Vant_TownDetector::RemovingMap)
    .Operation("RemoveMap", &Vant_TownDetector::RemoveMap);

void Vant_TownDetector::Awake() {
    col = trayek::Ref<trayek::BoxCollider>(GetComponent<trayek::BoxCollider>());
}

void Vant_TownDetector::LoadMap() {
    if (removing) {
        // Back within the delay: the map stays, nothing is loaded again.
        CancelInvoke("RemoveMap");
        removing = false;
        return;
    }
    Vant_MapManager* maps = Vant_MapManager::_Instance.Get();
    if (!maps) {
        trayek::Log::Error("Vant_TownDetector on \"{}\": no map manager to load \"{}\"", gameObject().name,
                           connectionScene);
        return;
    }
    maps->AddScene(connectionScene, false);
}

void Vant_TownDetector::RemovingMap() {
    removing = true;
    CancelInvoke("RemoveMap");
    Invoke("RemoveMap", kReleaseDelay);
}

void Vant_TownDetector::RemoveMap() {
    removing = false;
    Vant_MapManager* maps = Vant_MapManager::_Instance.Get();
    if (!maps) {
        trayek::Log::Error("Vant_TownDetector on \"{}\": no map manager to release \"{}\"", gameObject().name,
                           connectionScene);
        return;
    }
    maps->RemoveScene(connectionScene);
}
