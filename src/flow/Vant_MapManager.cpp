/*
 * Tracks which city maps have been asked for and loads or unloads them beside the driving scene.
 * OnEnable picks the start city and hands it to AddScene, which notes the name and starts a
 * LoadSequence coroutine; RemoveScene undoes both. A name in loadedMap blocks a second request
 * until the map is released, its load fails or the manager is disabled. The static functions reach
 * the manager through _Instance, so before Awake they answer empty or false.
 */
#include "flow/Vant_MapManager.h"

#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/ContentSceneLoader.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveStore.h"
#include "traffic/Vant_AIManager.h"

#include <algorithm>

using namespace trayek;

REGISTER_COMPONENT(Vant_MapManager, trayek::Component)
    .Field("loadMap", &Vant_MapManager::loadMap)
    .Field("startMap", &Vant_MapManager::startMap)
    .Field("targetMap", &Vant_MapManager::targetMap)
    .Operation("RemoveScene", &Vant_MapManager::RemoveScene)
    .Operation("MoveBusPosition", &Vant_MapManager::MoveBusPosition);

trayek::Static<Ref<Vant_MapManager>> Vant_MapManager::_Instance;

std::string Vant_MapManager::StartMap() {
    Vant_MapManager* m = _Instance.Get();
    return m ? m->startMap : std::string();
}

bool Vant_MapManager::BusPlaced() {
    Vant_MapManager* m = _Instance.Get();
    return m && m->busPlaced_;
}

void Vant_MapManager::SetBusPlaced() {
    if (Vant_MapManager* m = _Instance.Get()) m->busPlaced_ = true;
}

void Vant_MapManager::Awake() { _Instance = Ref<Vant_MapManager>(this); }

void Vant_MapManager::OnEnable() {
    if (!loadMap) return;
    startMap = StoredStartCity();
    AddScene(startMap, true);
}

// Emptying the list lets the next OnEnable get its start city past the duplicate check in
// AddScene.
void Vant_MapManager::OnDisable() { loadedMap.clear(); }

std::string Vant_MapManager::StoredStartCity() {
    if (!PlayerPrefs::HasKey(kStartCityKey)) return kDefaultCity;
    std::string city = PlayerPrefs::GetString(kStartCityKey, kDefaultCity);
    std::vector<std::string> maps, errors;
    ContentSceneLoader::ReadMaps(maps, errors);
    // A stored name counts only if it is among the maps just read, so an empty list also leads to
    // the default city.
    if (std::find(maps.begin(), maps.end(), city) != maps.end()) return city;
    Log::Error("Vant_MapManager: the stored \"{}\" \"{}\" is not a map of the game; starting in \"{}\"",
               kStartCityKey, city, kDefaultCity);
    return kDefaultCity;
}

void Vant_MapManager::AddScene(const std::string& name, bool isStart) {
    start = isStart;
    if (std::find(loadedMap.begin(), loadedMap.end(), name) != loadedMap.end()) return;
    // Entered before the coroutine starts, because LoadSequence takes the name out again when the
    // load cannot begin.
    loadedMap.push_back(name);
    targetMap = name;
    StartCoroutine(LoadSequence(name, isStart));
}

// The name is taken by value: the coroutine outlives the call, and a reference could dangle after
// the first wait.
Routine Vant_MapManager::LoadSequence(std::string name, bool isStart) {
    AsyncOperationPtr op = SceneManager::LoadSceneAsync(name, LoadSceneMode::Additive);
    if (!op) {
        // The scene manager has said why; the name stays requestable.
        loadedMap.erase(std::remove(loadedMap.begin(), loadedMap.end(), name), loadedMap.end());
        co_return;
    }
    co_await WaitFor(op);
    if (!SceneManager::IsLoaded(name)) {
        // It failed to build, or it was released while loading and is gone again; unless it has
        // been asked for anew meanwhile, the name can be requested again.
        if (!SceneManager::IsLoading(name))
            loadedMap.erase(std::remove(loadedMap.begin(), loadedMap.end(), name), loadedMap.end());
        co_return;
    }
    if (!isStart || !SaveStore::KeyExists(Vant_EasySaveManager::LAST_POS)) co_return;
    co_await EndOfFrame();
    Vant_BusElementAssistant::ContinueLastSession();
    // Set after the session has been continued, so code polling BusPlaced does not go on before
    // that call has returned.
    busPlaced_ = true;
}

void Vant_MapManager::RemoveScene(const std::string& name) {
    // A map still loading is released too; otherwise it would appear after nobody wants it any
    // more.
    if (SceneManager::IsLoaded(name) || SceneManager::IsLoading(name)) SceneManager::UnloadSceneAsync(name);
    loadedMap.erase(std::remove(loadedMap.begin(), loadedMap.end(), name), loadedMap.end());
}

void Vant_MapManager::MoveBusPosition() {
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    if (!bus) {
        Log::Error("Vant_MapManager: MoveBusPosition has no bus to move");
    } else {
        bus->transform().SetPositionAndRotation(Vant_EasySaveManager::LastPosition(),
                                                Vant_EasySaveManager::LastRotation());
        // A bus put back at a checkpoint starts there standing.
        if (Rigidbody* body = bus->GetComponent<Rigidbody>()) {
            // A new pose alone leaves the velocities as they were, so the bus would drive or spin
            // on from the checkpoint.
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
        }
        if (DrivingCamera* camera = bus->cam.Get()) camera->ResetCamera();
    }
    // Runs even when there was no bus to move.
    if (Vant_AIManager* ai = Vant_AIManager::_Instance.Get()) ai->Recycle();
}
