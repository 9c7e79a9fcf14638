/*
 * Hands out copies of prefabs and keeps returned ones for reuse instead of destroying them.
 * CreatePool opts a prefab in; for others Spawn makes plain copies, which Recycle destroys. A
 * pooled copy is either live, recorded in templateLookup with its prefab, or idle, queued under
 * its prefab in objectLookup with its key in idleLookup. Spawn and Recycle move it between the
 * two, and the tables must change together. They are updated before a copy is switched on or off,
 * since that runs code which may call the pool again.
 */
#include "traffic/Vant_ObjectPool.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

trayek::Static<trayek::Ref<Vant_ObjectPool>> Vant_ObjectPool::_instance;

REGISTER_COMPONENT(Vant_ObjectPool, trayek::Component);

namespace {

// The component of `copy` that corresponds to `prefab` on the template object: the same type at
// the same rank among the components of that type.
trayek::Component* Matching(const trayek::Component& prefab, const trayek::GameObject& copy) {
    // The transform needs no search, as an object has just one.
    if (&prefab == &prefab.gameObject().transform()) return &copy.transform();
    const std::type_info& type = typeid(prefab);
    // For the second of three components of one type the rank is 1, and the second of that type on
    // the copy is returned.
    int rank = 0;
    for (const auto& c : prefab.gameObject().components()) {
        const trayek::Component& other = *c;
        if (&other == &prefab) break;
        if (typeid(other) == type) ++rank;
    }
    for (const auto& c : copy.components()) {
        const trayek::Component& candidate = *c;
        // The rank is lowered on a component of the right type alone, because && skips the right
        // side for the others.
        if (typeid(candidate) == type && rank-- == 0) return c.get();
    }
    return nullptr;
}

}  // namespace

void Vant_ObjectPool::Awake() { _instance = this; }

// Makes the pool object on first need. The static holds a reference, so after the pool object is
// destroyed Get() gives null and the next call makes a new, empty pool.
Vant_ObjectPool& Vant_ObjectPool::Instance() {
    if (Vant_ObjectPool* pool = _instance.Get()) return *pool;
    trayek::GameObject& g = trayek::GameObject::Create("_ObjectPool");
    g.transform().SetLocalPosition(glm::vec3(0.0f));
    Vant_ObjectPool& pool = g.AddComponent<Vant_ObjectPool>();
    _instance = &pool;
    return pool;
}

// An empty queue is what marks a prefab as pooled. A second call keeps the queue and its idle
// copies.
void Vant_ObjectPool::CreatePool(const trayek::GameObject& prefab) {
    Instance().objectLookup.try_emplace(KeyOf(prefab));
}

// Each hand-out takes a new, higher number, also for a reused copy. A caller that kept the number
// can thus tell that the same object has since been given out again.
void Vant_ObjectPool::Record(trayek::GameObject& copy, uint64_t prefab) {
    templateLookup[KeyOf(copy)] = LiveCopy{&copy, prefab, ++handOuts};
}

// Position and rotation are local to the parent, or world values without one. The result is
// active.
trayek::GameObject* Vant_ObjectPool::Spawn(const trayek::GameObject& prefab, const glm::vec3& position,
                                           const glm::quat& rotation, trayek::Transform* parent) {
    Vant_ObjectPool& pool = Instance();
    const uint64_t prefabKey = KeyOf(prefab);
    auto pooled = pool.objectLookup.find(prefabKey);
    if (pooled == pool.objectLookup.end()) return MakeCopy(prefab, position, rotation, parent);

    // The oldest idle copy that still exists; copies destroyed while idle are dropped.
    trayek::GameObject* reused = nullptr;
    auto& idle = pooled->second;
    while (!idle.empty() && !reused) {
        reused = idle.front().instance.Get();
        // The key is stored beside the reference because a destroyed copy can no longer be asked
        // for it.
        pool.idleLookup.erase(idle.front().key);
        idle.pop_front();
    }
    // Activating or making a copy runs the copy's own code, which may use the pool: `pooled` is
    // not used past this point.
    if (reused) {
        // Recorded before it is activated, so code that runs on activation already finds it live
        // and can give it back.
        pool.Record(*reused, prefabKey);
        trayek::Transform& t = reused->transform();
        // Moved while still inactive, so its activation code sees the new parent and place and not
        // those of its last use.
        t.SetParent(parent, false);
        t.SetLocalPosition(position);
        t.SetLocalRotation(rotation);
        reused->SetActive(true);
        return reused;
    }
    trayek::GameObject* made = MakeCopy(prefab, position, rotation, parent);
    // The pool is looked up again because the new copy's code has run in between.
    if (made) Instance().Record(*made, prefabKey);
    return made;
}

// Spawns the whole object the component belongs to and returns the copy's counterpart.
trayek::Component* Vant_ObjectPool::SpawnComponent(const trayek::Component& prefab, const glm::vec3& position,
                                                   const glm::quat& rotation, trayek::Transform* parent) {
    trayek::GameObject* copy = Spawn(prefab.gameObject(), position, rotation, parent);
    if (!copy) return nullptr;
    trayek::Component* match = Matching(prefab, *copy);
    if (!match) {
        trayek::Log::Error("Vant_ObjectPool: the copy of \"{}\" has no component matching the template",
                           copy->name);
        // The caller gets null and could not return the copy itself, so it goes back here.
        Recycle(*copy);
    }
    return match;
}

trayek::GameObject* Vant_ObjectPool::MakeCopy(const trayek::GameObject& prefab, const glm::vec3& position,
                                              const glm::quat& rotation, trayek::Transform* parent) {
    // Placed as a reused copy is: by local values under the requested parent.
    const glm::vec3 worldPosition = parent ? parent->TransformPoint(position) : position;
    // With a parent at (10, 0, 0), neither turned nor scaled, the position (1, 0, 0) becomes (11,
    // 0, 0) in the world, which is local (1, 0, 0) again.
    const glm::quat worldRotation = parent ? parent->rotation() * rotation : rotation;
    trayek::GameObject& copy = trayek::Instantiate(prefab, worldPosition, worldRotation, parent);
    copy.SetActive(true);  // prototypes may be kept inactive; a spawned copy is live
    return &copy;
}

void Vant_ObjectPool::Recycle(trayek::GameObject& instance) {
    // A template is never a copy: destroying its prototype would make every later spawn of it fail.
    if (instance.scene() == trayek::TemplateScene()) {
        trayek::Log::Error(
            "Vant_ObjectPool: \"{}\" is a template, not a copy; it is not given back or destroyed",
            instance.name);
        return;
    }
    Vant_ObjectPool* pool = _instance.Get();
    if (!pool) {
        trayek::Destroy(&instance);
        return;
    }
    const uint64_t key = KeyOf(instance);
    // This check must come before the live lookup: an idle copy is not in that table and would be
    // destroyed while still queued.
    if (pool->idleLookup.count(key)) return;  // already back: a late second return changes nothing
    auto live = pool->templateLookup.find(key);
    if (live == pool->templateLookup.end()) {
        trayek::Destroy(&instance);
        return;
    }
    // Read before the erase, which invalidates the iterator.
    const uint64_t prefab = live->second.prefab;
    pool->templateLookup.erase(live);
    // Queued at the back while Spawn takes from the front, so the copy idle longest is reused
    // first.
    pool->objectLookup[prefab].push_back(IdleCopy{&instance, key});
    pool->idleLookup.insert(key);
    // Timed calls must not outlive the return: a delayed Recycling from StartRecycle would
    // otherwise take the copy away in its next use. Inactive children are included.
    for (trayek::Component* c : instance.GetComponentsInChildren<trayek::Component>(true)) c->CancelInvoke();
    // By now the copy counts as idle, so a Recycle from its own disabling code ends at the
    // idleLookup check.
    instance.transform().SetParent(&pool->transform(), true);
    instance.SetActive(false);
}

// Counts idle copies. Destroyed ones stay queued until Spawn reaches them, so they are left out
// here.
int Vant_ObjectPool::Count(const trayek::GameObject& prefab) {
    Vant_ObjectPool* pool = _instance.Get();
    if (!pool) return 0;
    auto pooled = pool->objectLookup.find(KeyOf(prefab));
    if (pooled == pool->objectLookup.end()) return 0;
    int count = 0;
    for (const IdleCopy& copy : pooled->second)
        if (copy.instance) ++count;
    return count;
}

// Forgets the copies without destroying them. Prefabs lose their pools as well: CreatePool is
// needed again, and copies still out are destroyed when they come back.
void Vant_ObjectPool::Clear() {
    Vant_ObjectPool* pool = _instance.Get();
    if (!pool) return;
    pool->objectLookup.clear();
    pool->templateLookup.clear();
    pool->idleLookup.clear();
}

bool Vant_ObjectPool::IsLive(const trayek::GameObject& instance) {
    Vant_ObjectPool* pool = _instance.Get();
    return pool && pool->templateLookup.count(KeyOf(instance)) > 0;
}

// Returns 0 for an object that is not a live pooled copy.
uint64_t Vant_ObjectPool::HandOut(const trayek::GameObject& instance) {
    Vant_ObjectPool* pool = _instance.Get();
    if (!pool) return 0;
    auto live = pool->templateLookup.find(KeyOf(instance));
    return live == pool->templateLookup.end() ? 0 : live->second.handedOut;
}

void Vant_ObjectPool::RecycleAll(const trayek::GameObject& prefab) {
    Vant_ObjectPool* pool = _instance.Get();
    if (!pool) return;
    // Giving back changes the table, so the copies are collected first.
    const uint64_t prefabKey = KeyOf(prefab);
    // References are kept, since giving back one copy runs code that may destroy another.
    std::vector<std::pair<uint64_t, trayek::Ref<trayek::GameObject>>> copies;
    for (const auto& entry : pool->templateLookup)
        if (entry.second.prefab == prefabKey)
            copies.emplace_back(entry.second.handedOut, entry.second.instance);
    // Oldest hand-out first, so the copies queue up, and are later reused, in that order whatever
    // the table's own order is.
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& copy : copies)
        if (trayek::GameObject* g = copy.second.Get()) Recycle(*g);
}

// Live copies destroyed without Recycle keep their entry, so the reference is checked too.
int Vant_ObjectPool::LiveCount(const trayek::GameObject& prefab) {
    Vant_ObjectPool* pool = _instance.Get();
    if (!pool) return 0;
    const uint64_t prefabKey = KeyOf(prefab);
    int count = 0;
    for (const auto& entry : pool->templateLookup)
        if (entry.second.prefab == prefabKey && entry.second.instance) ++count;
    return count;
}
