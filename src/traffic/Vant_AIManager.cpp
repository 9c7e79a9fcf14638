/*
 * Static request methods reach the scene's manager through _Instance and draw a template for the
 * caller. AI hands out counted cars: each goes into countedAI with the pool's hand-out number, and
 * spawnedAI moves with that map until OnRecycle or Reconcile counts the car off. GetAI hands out
 * cars outside the count and its cap, while buses are capped by the pool's own live count.
 * Passenger and Polisi return templates, not spawned objects. Start creates the pools, but AI and
 * GetBus also do so on demand, since a request may come earlier.
 */
#include "traffic/Vant_AIManager.h"

#include "ui/Vant_UIManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "traffic/Vant_ObjectPool.h"

#include <algorithm>

trayek::Static<trayek::Ref<Vant_AIManager>> Vant_AIManager::_Instance;

REGISTER_COMPONENT(Vant_AIManager, trayek::Component)
    .Field("ais", &Vant_AIManager::ais)
    .Field("polisiTilang", &Vant_AIManager::polisiTilang)
    .Field("passengers", &Vant_AIManager::passengers)
    .Field("maxAI", &Vant_AIManager::maxAI)
    .Field("buses", &Vant_AIManager::buses)
    .Field("maxBus", &Vant_AIManager::maxBus)
    .Operation("Recycle", &Vant_AIManager::Recycle)
    .Operation("remove_queue_reward", &Vant_AIManager::remove_queue_reward)
    .Operation("SetMaxAI", &Vant_AIManager::SetMaxAI);

// Set in Awake so that the manager can be found by the time Start methods run; the bus spawner's
// Start places nothing without it.
void Vant_AIManager::Awake() { _Instance = this; }

// While active, the cap follows the graphics quality the HUD announces.
void Vant_AIManager::OnEnable() { Vant_UIManager::OnQualitySet.Add(this, &Vant_AIManager::SetMaxAI); }
void Vant_AIManager::OnDisable() { Vant_UIManager::OnQualitySet.Remove(this, &Vant_AIManager::SetMaxAI); }

void Vant_AIManager::Start() {
    const std::string& where = gameObject().name;
    if (ais.size() < 3)
        trayek::Log::Error("Vant_AIManager on \"{}\": ais holds {} car templates; 3 or more are expected",
                           where, ais.size());
    // An unusable entry is logged but keeps its slot, so indices stay as authored and a draw that
    // lands on it yields no car for that request.
    for (size_t i = 0; i < ais.size(); ++i) {
        if (trayek::GameObject* prefab = ais[i].Get())
            Vant_ObjectPool::CreatePool(*prefab);
        else
            trayek::Log::Error("Vant_AIManager on \"{}\": ais[{}] names no usable template", where, i);
    }
    for (size_t i = 0; i < buses.size(); ++i) {
        if (trayek::GameObject* prefab = buses[i].Get())
            Vant_ObjectPool::CreatePool(*prefab);
        else
            trayek::Log::Error("Vant_AIManager on \"{}\": buses[{}] names no usable template", where, i);
    }
    for (size_t i = 0; i < passengers.size(); ++i) {
        if (trayek::GameObject* prefab = passengers[i].Get())
            Vant_ObjectPool::CreatePool(*prefab);
        else
            trayek::Log::Error("Vant_AIManager on \"{}\": passengers[{}] names no usable template", where, i);
    }
    if (trayek::GameObject* prefab = polisiTilang.Get())
        Vant_ObjectPool::CreatePool(*prefab);
    else
        trayek::Log::Error("Vant_AIManager on \"{}\": polisiTilang names no usable template", where);
}

// Indices 0 and 1 are the rare templates: 0 is drawn 6.6 % and 1 4.4 % of the time, the others
// share the remaining 89 %. With fewer than three templates the draws stay within the list.
int Vant_AIManager::DrawCountedIndex() const {
    const int n = static_cast<int>(ais.size());
    if (n == 0) return -1;
    // The draw is 0 to 99, so 89 of 100 values land here. Five templates give an index from 2 to
    // 4; a single one gives min(2, 0) = 0 and Range(0, 1), which is 0.
    if (trayek::Random::Range(0, 100) >= 11) return trayek::Random::Range(std::min(2, n - 1), n);
    // Of the values 0 to 9, the four from 6 to 9 choose index 1: 11 % x 0.4 = 4.4 %, which leaves
    // 6.6 % for index 0. The clamp turns 1 into 0 when there is just one template.
    return std::min(trayek::Random::Range(0, 10) > 5 ? 1 : 0, n - 1);
}

// Without bus both rare templates are left out, with bus only template 0 is. Four templates give 2
// to 3 or 1 to 3; the clamp on the lower bound means that a list of one still yields index 0
// either way.
int Vant_AIManager::DrawUncountedIndex(bool bus) const {
    const int n = static_cast<int>(ais.size());
    if (n == 0) return -1;
    return trayek::Random::Range(std::min(bus ? 1 : 2, n - 1), n);
}

trayek::GameObject* Vant_AIManager::CarTemplate(int index) {
    // The draws return -1 for an empty list, which becomes a null template here.
    if (index < 0 || index >= static_cast<int>(ais.size())) return nullptr;
    return ais[static_cast<size_t>(index)].Get();
}

trayek::GameObject* Vant_AIManager::AI() {
    Vant_AIManager* manager = _Instance.Get();
    if (!manager) {
        trayek::Log::Error("Vant_AIManager: no AI manager in the scene to hand out a car");
        return nullptr;
    }
    // Asks SpawnedAI() and not the field, so cars that were destroyed or went back unreported do
    // not hold places under the cap. Being at the cap is an ordinary outcome and is not logged.
    if (manager->SpawnedAI() >= manager->maxAI) return nullptr;
    trayek::GameObject* prefab = manager->CarTemplate(manager->DrawCountedIndex());
    // Pooled even when asked before this manager's first frame, so the pool knows the car as out.
    if (prefab) Vant_ObjectPool::CreatePool(*prefab);
    trayek::GameObject* car = prefab ? Vant_ObjectPool::Spawn(*prefab) : nullptr;
    // The manager is looked up again because spawning can run other components' code; if it is
    // gone by then, the car is returned uncounted.
    if (!car || !(manager = _Instance.Get())) return car;
    manager->spawnedAI += 1;
    // A pooled car can come back as the same object and so under the same key; the hand-out number
    // tells its lives apart.
    manager->countedAI[KeyOf(*car)] = CountedCar{car, Vant_ObjectPool::HandOut(*car)};
    return car;
}

trayek::GameObject* Vant_AIManager::GetAI(bool bus) {
    Vant_AIManager* manager = _Instance.Get();
    if (!manager) {
        trayek::Log::Error("Vant_AIManager: no AI manager in the scene to hand out a car");
        return nullptr;
    }
    // Nothing is entered in countedAI, so maxAI does not limit these cars and OnRecycle normally
    // finds no entry for them.
    trayek::GameObject* prefab = manager->CarTemplate(manager->DrawUncountedIndex(bus));
    return prefab ? Vant_ObjectPool::Spawn(*prefab) : nullptr;
}

trayek::GameObject* Vant_AIManager::GetBus() {
    Vant_AIManager* manager = _Instance.Get();
    if (!manager) {
        trayek::Log::Error("Vant_AIManager: no AI manager in the scene to hand out a bus");
        return nullptr;
    }
    if (manager->buses.empty() || manager->SpawnedBus() >= manager->maxBus) return nullptr;
    // One template draws nothing, so the game's other random draws go on as they would.
    const int n = static_cast<int>(manager->buses.size());
    trayek::GameObject* prefab = manager->buses[n > 1 ? size_t(trayek::Random::Range(0, n)) : 0].Get();
    if (!prefab) return nullptr;
    // Pooled even when asked before this manager's first frame, so the bus counts as out.
    Vant_ObjectPool::CreatePool(*prefab);
    return Vant_ObjectPool::Spawn(*prefab);
}

// Counted from the pool itself: a bus that went back, or was destroyed, is no longer out.
int Vant_AIManager::SpawnedBus() const {
    int out = 0;
    // Added up per list entry, so a template listed twice has its live buses counted twice towards
    // maxBus.
    for (const trayek::TemplateRef& bus : buses)
        if (const trayek::GameObject* prefab = bus.Get()) out += Vant_ObjectPool::LiveCount(*prefab);
    return out;
}

trayek::GameObject* Vant_AIManager::Passenger() {
    Vant_AIManager* manager = _Instance.Get();
    if (!manager || manager->passengers.empty()) return nullptr;
    const int n = static_cast<int>(manager->passengers.size());
    return manager->passengers[static_cast<size_t>(trayek::Random::Range(0, n))].Get();
}

trayek::GameObject* Vant_AIManager::Polisi() {
    Vant_AIManager* manager = _Instance.Get();
    return manager ? manager->polisiTilang.Get() : nullptr;
}

void Vant_AIManager::OnRecycle(const trayek::GameObject& car) {
    Vant_AIManager* manager = _Instance.Get();
    if (!manager) return;
    auto counted = manager->countedAI.find(KeyOf(car));
    // Uncounted cars end here, and so does a second report of the same car, because the first one
    // erased its entry.
    if (counted == manager->countedAI.end()) return;
    // A copy counted in an earlier life and since handed out uncounted is not counted off now;
    // its stale mark goes at the next reconciliation.
    if (counted->second.handOut != Vant_ObjectPool::HandOut(car) && Vant_ObjectPool::IsLive(car)) return;
    // Reached when the hand-out matches, or when it differs but the copy is not live. Either way
    // the counted life is over. With 7 recorded and the car live again as 9, the test above
    // returns and the entry stays for Reconcile.
    manager->countedAI.erase(counted);
    manager->spawnedAI = std::max(0, manager->spawnedAI - 1);
}

int Vant_AIManager::SpawnedAI() {
    Reconcile();
    return spawnedAI;
}

void Vant_AIManager::Reconcile() {
    for (auto it = countedAI.begin(); it != countedAI.end();) {
        const trayek::GameObject* car = it->second.car.Get();
        // An empty handle means the car was destroyed; a different number means the life AI()
        // counted has ended, even if the object is driving again.
        if (car && Vant_ObjectPool::HandOut(*car) == it->second.handOut) {
            ++it;
            continue;
        }
        // erase returns the next entry, so the iterator is advanced by hand only in the branch
        // that keeps one.
        it = countedAI.erase(it);
        spawnedAI = std::max(0, spawnedAI - 1);
    }
}

void Vant_AIManager::Recycle() {
    // RecycleAll works by template, so cars from GetAI go back too, not just the counted ones.
    for (const trayek::TemplateRef& car : ais)
        if (trayek::GameObject* prefab = car.Get()) Vant_ObjectPool::RecycleAll(*prefab);
    for (const trayek::TemplateRef& bus : buses)
        if (trayek::GameObject* prefab = bus.Get()) Vant_ObjectPool::RecycleAll(*prefab);
    // The count and the map must be reset together, or later reconciliations would subtract cars
    // that are no longer counted. Buses need no reset, as SpawnedBus reads the pool.
    spawnedAI = 0;
    countedAI.clear();
}

void Vant_AIManager::remove_queue_reward() {
    Recycle();
    trayek::Log::Debug("Queue Removed");
}

// Lowering the cap recalls no car: with 18 out and a new cap of 10, AI() hands out none until
// fewer than 10 remain.
void Vant_AIManager::SetMaxAI(int i) { maxAI = i == 0 ? 10 : i == 1 ? 15 : 20; }
