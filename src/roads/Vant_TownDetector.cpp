/*
 * Turns the bus's contact with a border volume into a map load and a delayed, cancellable release.
 * The trigger handlers count touched boxes in touching_, so the base class is told of the first
 * entry and the last exit only. RemovingMap schedules RemoveMap and raises removing, which LoadMap
 * reads to tell a quick return from a fresh approach.
 */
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

void Vant_TownDetector::OnTriggerEnter(trayek::Collider& other) {
    // The count rises after the comparison: the first box takes it from 0 to 1 and goes on to the
    // base class, the second takes it from 1 to 2 and returns.
    if (IsPlayer(other) && touching_++ > 0) return;
    Vant_PlayerDetector::OnTriggerEnter(other);
}

void Vant_TownDetector::OnTriggerExit(trayek::Collider& other) {
    if (IsPlayer(other)) {
        if (touching_ > 1) {
            --touching_;
            return;
        }
        // Assigning 0 instead of subtracting keeps the count from going negative when an exit
        // arrives after OnDisable has already cleared it.
        touching_ = 0;
    }
    Vant_PlayerDetector::OnTriggerExit(other);
}

void Vant_TownDetector::OnDisable() {
    // A border going with its map lets go of nothing: the bus leaving its volume as the map
    // unloads is no reason to release the map beyond it.
    CancelInvoke("RemoveMap");
    removing = false;
    touching_ = 0;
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
    // A repeated call restarts the full delay instead of leaving two releases pending.
    CancelInvoke("RemoveMap");
    Invoke("RemoveMap", kReleaseDelay);
}

void Vant_TownDetector::RemoveMap() {
    // Cleared before the manager is looked up: if it stayed set after a failure, the next LoadMap
    // would take the map as kept and load nothing.
    removing = false;
    Vant_MapManager* maps = Vant_MapManager::_Instance.Get();
    if (!maps) {
        trayek::Log::Error("Vant_TownDetector on \"{}\": no map manager to release \"{}\"", gameObject().name,
                           connectionScene);
        return;
    }
    maps->RemoveScene(connectionScene);
}
