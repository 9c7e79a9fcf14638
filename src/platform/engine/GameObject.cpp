/*
 * Keeps the tag and layer name tables and carries out a scene object's creation, activation,
 * component attachment, messaging and lookup. Objects belong to the current Engine, which creates
 * them, walks them for the searches and wakes or stops their components. Activation runs through
 * RefreshActive, which works out each object's state from its own flag, its parent's state and its
 * scene, then has the engine act on the changes. Component calls made on the way can alter the
 * hierarchy, so the loops here re-read state after them.
 */
#include "platform/engine/GameObject.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <array>

namespace trayek {

// ---------------------------------------------------------------------------------------------
// Tags and layers

namespace {
std::vector<std::string>& TagNames() {
    static std::vector<std::string> names{"Untagged"};
    return names;
}
std::array<std::string, 32>& LayerNames() {
    static std::array<std::string, 32> names;
    return names;
}
void DefaultLayers() {
    auto& l = LayerNames();
    l.fill("");
    l[0] = "Default";
    l[1] = "TransparentFX";
    l[2] = "Ignore Raycast";
    l[4] = "Water";
    l[5] = "UI";
    l[8] = "Passenger";
    l[9] = "Player";
    l[10] = "Vehicle";
    l[11] = "Road";
    l[12] = "Zone";
    l[13] = "Waypoint";
    l[14] = "Minimap";  // what only the minimap camera draws
    l[15] = "Prop";     // roadside props as traffic meets them; the player's bus knocks them over
}
}  // namespace

// Shrinking to one entry keeps "Untagged" as id 0. Ids handed out earlier stop naming their tags:
// Tags::Name gives "Untagged" for them until new tags take those numbers.
TRAYEK_STATIC_RESET(TagsAndLayers) {
    TagNames().resize(1);
    DefaultLayers();
}

// An id is the tag's index in the table. An unknown tag is appended, so merely asking for one adds
// it: on a fresh table the first new tag gets 1, the next 2.
int Tags::Id(std::string_view tag) {
    auto& n = TagNames();
    for (size_t i = 0; i < n.size(); ++i)
        if (n[i] == tag) return int(i);
    n.emplace_back(tag);
    return int(n.size() - 1);
}

// An id outside the table reads as "Untagged". The reference points into the vector, so don't hold
// it across a Tags::Id call that may add a tag.
const std::string& Tags::Name(int id) {
    auto& n = TagNames();
    return id >= 0 && size_t(id) < n.size() ? n[size_t(id)] : n[0];
}

int LayerMask::NameToLayer(std::string_view name) {
    auto& l = LayerNames();
    // An empty name for layer 0 marks a table that has not been filled yet.
    if (l[0].empty()) DefaultLayers();
    for (int i = 0; i < 32; ++i)
        if (!l[size_t(i)].empty() && l[size_t(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer > 31) return "";
    if (LayerNames()[0].empty()) DefaultLayers();
    return LayerNames()[size_t(layer)];
}

void LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer {} is outside 0..31; name \"{}\" ignored", layer, name);
        return;
    }
    // The defaults must go in before the new name. Otherwise the next lookup would find layer 0
    // empty, refill the table and wipe the name.
    if (LayerNames()[0].empty()) DefaultLayers();
    LayerNames()[size_t(layer)] = std::string(name);
}

uint32_t LayerMask::MaskOf(std::string_view name) {
    int l = NameToLayer(name);
    // An unknown name adds no bits, so it drops out of a combined mask. With the default names
    // "Water" is layer 4, giving 1 << 4 = 16.
    return l < 0 ? 0u : (1u << l);
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject::GameObject(std::string n, int sceneHandle) : sceneHandle_(sceneHandle) { name = std::move(n); }
GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name) {
    Engine& e = Engine::Current();
    // Handle 0 means no active scene; the object then goes to the scene that survives loads.
    int scene = e.activeScene_ ? e.activeScene_ : e.dontDestroyScene_;
    return e.NewObject(std::move(name), scene);
}

GameObject& GameObject::Create(std::string name, Scene scene) {
    Engine& e = Engine::Current();
    int handle =
        e.FindScene(scene.handle) ? scene.handle : (e.activeScene_ ? e.activeScene_ : e.dontDestroyScene_);
    return e.NewObject(std::move(name), handle);
}

const std::string& GameObject::tag() const { return Tags::Name(tag_); }
void GameObject::SetTag(std::string_view tag) { tag_ = Tags::Id(tag); }
// Compares names rather than ids, so testing for an unknown tag does not add it to the table.
bool GameObject::CompareTag(std::string_view tag) const { return Tags::Name(tag_) == tag; }

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Log::Error("Layer {} of \"{}\" is outside 0..31; kept {}", layer, name, layer_);
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    Transform* p = transform_->parent_;
    // A root has no parent to hold it back, so it counts as having an active one.
    RefreshActive(p ? p->gameObject().activeInHierarchy_ : true);
}

void GameObject::RefreshActive(bool parentActive) {
    Engine& e = Engine::Current();
    Engine::CallScope scope(e);
    // Depth first, parents before children, with a stack of its own instead of the call stack,
    // so a deep hierarchy cannot overflow it. Each entry is a child and the parent it had when
    // it was queued; one re-parented meanwhile by a component's call is left alone.
    struct Visit {
        GameObject* object;
        Transform* parent;
    };
    // The starting entry has a null parent, which makes it use parentActive and skip the
    // re-parenting check.
    std::vector<Visit> stack{{this, nullptr}};
    while (!stack.empty()) {
        Visit v = stack.back();
        stack.pop_back();
        GameObject& g = *v.object;
        if (v.parent && g.transform_->parent_ != v.parent) continue;
        // The parent's state is read when the child is reached, not when it was queued, so a
        // change made by a component call in between is respected.
        const bool above = v.parent ? v.parent->gameObject().activeInHierarchy_ : parentActive;
        const bool now = g.activeSelf_ && above && e.SceneLive(g.sceneHandle_) && !g.destroyQueued_;
        // An object queued for destruction can only be switched off. Once it is off, its whole
        // subtree is skipped here.
        if (g.destroyQueued_ && g.activeInHierarchy_ == now) continue;
        if (now != g.activeInHierarchy_) {
            // The flag changes before the components are called, so they already see the new
            // state, and a nested SetActive compares against it.
            g.activeInHierarchy_ = now;
            if (now)
                e.ActivateComponents(g);
            else
                e.DeactivateComponents(g);
        }
        // A component's call above may have changed this object's state again; children follow
        // whatever holds when they are reached.
        const auto& kids = g.transform_->children_;
        // Pushed last to first so that they pop in sibling order: with children A and B, B goes in
        // first, and A's whole subtree is handled before B. Children are queued even if this
        // object's state did not change.
        for (size_t i = kids.size(); i-- > 0;) stack.push_back({&kids[i]->gameObject(), g.transform_});
    }
}

Component& GameObject::Attach(std::unique_ptr<Component> c) {
    Engine& e = Engine::Current();
    // Taken before the move below, which leaves c empty.
    Component& ref = *c;
    ref.owner_ = this;
    e.RegisterComponent(ref);
    components_.push_back(std::move(c));
    // On an inactive object the component waits until RefreshActive turns the object on.
    if (activeInHierarchy_) {
        // Wake just this one: ActivateComponents skips those already awake and enabled.
        e.ActivateComponents(*this);
    }
    return ref;
}

void GameObject::SendMessage(std::string_view operation, const Value& argument) {
    Engine::CallScope scope(Engine::Current());
    uint64_t last = 0;
    // The index is looked up afresh after every call, from the order number of the component just
    // visited, because a call may add or remove components and shift positions.
    for (size_t i = 0; i < components_.size(); i = Engine::NextComponent(*this, last)) {
        Component* c = components_[i].get();
        // Saved before the call, after which the component may no longer be there to ask.
        last = c->order_;
        if (c->destroyed_) continue;
        // If no operation of that name was called, a routine of that name is started as a
        // coroutine instead.
        if (!ComponentRegistry::Call(*c, operation, argument)) {
            if (const TypeInfo* t = c->Type(); t && t->FindRoutine(operation)) c->StartCoroutine(operation);
        }
    }
}

void GameObject::BroadcastMessage(std::string_view operation, const Value& argument, bool includeInactive) {
    if (!includeInactive && !activeInHierarchy_) return;
    Engine::CallScope scope(Engine::Current());
    SendMessage(operation, argument);
    // Over a copy, skipping children the calls moved away or destroyed.
    std::vector<Transform*> kids = transform_->children_;
    // Each child repeats the active check for itself, so an inactive child cuts off its whole
    // branch unless includeInactive is set.
    for (Transform* c : kids)
        if (c->parent_ == transform_) c->gameObject().BroadcastMessage(operation, argument, includeInactive);
}

GameObject* GameObject::Find(std::string_view n) {
    GameObject* found = nullptr;
    Engine::Current().ForEachObject([&](GameObject& g) {
        // The walk can't be stopped from in here, so the test on found keeps the first match while
        // the rest go by.
        if (!found && g.activeInHierarchy_ && g.name == n) found = &g;
    });
    return found;
}

GameObject* GameObject::FindById(std::string_view id) {
    GameObject* found = nullptr;
    // Objects made in code have an empty sceneId, so an empty id would otherwise match the first
    // active one of those.
    if (id.empty()) return found;
    Engine::Current().ForEachObject([&](GameObject& g) {
        if (!found && g.activeInHierarchy_ && g.sceneId == id) found = &g;
    });
    return found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    auto all = FindGameObjectsWithTag(tag, false);
    return all.empty() ? nullptr : all.front();
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag, bool includeInactive) {
    std::vector<GameObject*> out;
    Engine& e = Engine::Current();
    int id = Tags::Id(tag);
    e.ForEachObject([&](GameObject& g) {
        // Objects in the template scene are left out even when includeInactive is set.
        if (g.tag_ != id || g.sceneHandle_ == e.templateScene_) return;
        if (!includeInactive && !g.activeInHierarchy_) return;
        out.push_back(&g);
    });
    return out;
}

void DontDestroyOnLoad(GameObject& object) { Engine::Current().KeepAcrossLoads(object); }

void Engine::KeepAcrossLoads(GameObject& object) {
    GameObject* root = &object.transform().root()->gameObject();
    if (root->destroyPass_) return;  // being destroyed: it survives nothing
    if (root != &object)
        Log::Error("Survive-loads asked for \"{}\", which is not a root; its root is kept", object.name);
    if (root->sceneHandle_ == dontDestroyScene_) return;
    // The root is taken off while it still belongs to its old scene and added again once it
    // belongs to the new one, so these three calls must keep their order.
    RootRemoved(*root);
    MoveToScene(*root, dontDestroyScene_);
    RootAdded(*root);
    root->dontDestroyOnLoad_ = true;
}

}  // namespace trayek
