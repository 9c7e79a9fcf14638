#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform and its components.
// Activation follows the hierarchy: an object is active in the hierarchy when it and all its
// parents are active and its scene is live.
#include "platform/engine/Component.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Value.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trayek {

class GameObject final : public Object {
public:
    // A new, active object at the origin of the active scene (or of `scene`).
    static GameObject& Create(std::string name = "GameObject");
    static GameObject& Create(std::string name, Scene scene);
    ~GameObject() override;

    Transform& transform() const { return *transform_; }
    Scene scene() const { return Scene{sceneHandle_}; }

    const std::string& tag() const;
    void SetTag(std::string_view tag);
    bool CompareTag(std::string_view tag) const;
    int tagId() const { return tag_; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    bool isStatic = false;
    // The id the scene or template file that made it gave it ("doorButton"), kept by copies; empty
    // for objects made in code. Names may repeat and change; a file's ids are its own.
    std::string sceneId;

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    // Components.
    template <typename T, typename... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    Component& AddComponent(std::unique_ptr<Component> c) { return Attach(std::move(c)); }
    template <typename T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Self first, then children depth-first in sibling order.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* child : transform_->children())
            if (T* t = child->gameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Transform* child : transform_->children())
            child->gameObject().GetComponentsInChildren<T>(out, includeInactive);
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // Self first, then each parent up to the root.
    template <typename T>
    T* GetComponentInParent() const {
        for (Transform* t = transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named operation on every component of this object that has it (overrides run).
    // Names that match nothing are ignored.
    void SendMessage(std::string_view operation, const Value& argument = {});
    // The same on this object and every descendant (active ones unless includeInactive).
    void BroadcastMessage(std::string_view operation, const Value& argument = {},
                          bool includeInactive = false);

    // Finding objects across the loaded scenes.
    static GameObject* Find(std::string_view name);         // active objects only
    static GameObject* FindById(std::string_view sceneId);  // active objects only
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag,
                                                           bool includeInactive = false);

private:
    friend class Engine;
    friend class SceneManager;
    friend class Transform;
    friend struct Scene;
    GameObject(std::string name, int sceneHandle);
    Component& Attach(std::unique_ptr<Component> c);
    void SetActiveInHierarchy(bool value);
    void RefreshActive(bool parentActive);

    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int sceneHandle_ = 0;
    size_t engineIndex_ = 0;
    int tag_ = 0;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroyQueued_ = false;
    bool dontDestroyOnLoad_ = false;
    uint32_t destroyPass_ = 0;  // nonzero once its destruction has begun (the destroy call's number)
};

template <typename T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return owner_->GetComponentInParent<T>();
}

// The tag table: "Untagged" is 0. Tags are added when first named.
class Tags {
public:
    static int Id(std::string_view tag);
    static const std::string& Name(int id);
};

// The 32 layers, looked up by name: "Default", "TransparentFX", "Ignore Raycast", "Water", "UI",
// then the game's ("Passenger", "Player", ...), settable from content.
class LayerMask {
public:
    static int NameToLayer(std::string_view name);  // -1 when unknown
    static std::string LayerToName(int layer);
    static void SetLayerName(int layer, std::string_view name);
    template <typename... N>
    static uint32_t GetMask(N... names) {
        uint32_t m = 0;
        ((m |= MaskOf(names)), ...);
        return m;
    }
    static uint32_t MaskOf(std::string_view name);
    static constexpr uint32_t Everything = 0xffffffffu;
};

}  // namespace trayek
