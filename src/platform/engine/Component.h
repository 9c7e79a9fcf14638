#pragma once
// A behaviour attached to a scene object. The engine calls its lifecycle operations: Awake when
// its object is first active, OnEnable/OnDisable at each change of "active and enabled", Start
// once before its first frame, Update/FixedUpdate/LateUpdate, OnDestroy, the trigger calls and
// the app's pause/quit calls. It can delay calls by name and run timed sequences.
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace trayek {

class GameObject;
class Transform;
class Collider;
class Engine;
struct TypeInfo;

class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // Delayed calls by operation name, on the game clock. Several may be pending under one name.
    void Invoke(std::string_view operation, float delay);
    void InvokeRepeating(std::string_view operation, float firstDelay, float interval);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view operation) const;

    // Timed sequences owned by this component.
    Coroutine StartCoroutine(Routine routine);
    Coroutine StartCoroutine(std::string_view operation);  // a sequence registered by name
    void StopCoroutine(Coroutine c);
    void StopAllCoroutines();

    // The registered type of this component (none for unregistered test classes).
    const TypeInfo* Type() const;

    // Creation order across the run: the engine calls components in this order.
    uint64_t CreationOrder() const { return order_; }

protected:
    Component();
    Component(const Component& other);

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base Update/FixedUpdate/LateUpdate tell the engine the type has no such call, and it
    // stops calling it: an override must not call them.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
    virtual void OnCollisionEnter(Collider& other) { (void)other; }
    virtual void OnCollisionExit(Collider& other) { (void)other; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Transform;
    friend class ComponentAccess;

    GameObject* owner_ = nullptr;
    uint64_t order_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool destroyed_ = false;
    bool destroying_ = false;  // its own destruction has begun (OnDisable/OnDestroy may be running)
    bool pendingStart_ = false;
    uint8_t noFrameCalls_ = 0;  // bits: the base Update / FixedUpdate / LateUpdate ran, so no override
    int32_t listIndex_[3] = {-1, -1, -1};  // its place in each of the engine's frame lists, or none
    mutable const TypeInfo* type_ = nullptr;
    mutable bool typeLooked_ = false;

    struct PendingInvoke {
        uint64_t id;
        std::string operation;
        float interval;  // < 0: once
    };
    std::vector<PendingInvoke> invokes_;
};

// Engine-side access to the protected lifecycle calls, for the physics and other systems.
class ComponentAccess {
public:
    static void TriggerEnter(Component& c, Collider& other) { c.OnTriggerEnter(other); }
    static void TriggerExit(Component& c, Collider& other) { c.OnTriggerExit(other); }
    static void CollisionEnter(Component& c, Collider& other) { c.OnCollisionEnter(other); }
    static void CollisionExit(Component& c, Collider& other) { c.OnCollisionExit(other); }
};

}  // namespace trayek
