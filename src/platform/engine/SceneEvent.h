#pragma once
// The scene-configured event: actions set in the scene file (target, operation name, optional
// argument) run first, then the listeners added at run time. Removing all listeners removes only
// the run-time ones. Other code may hold a SceneEventRef to raise it on the owner's behalf.
#include "platform/engine/Event.h"
#include "platform/engine/Value.h"

#include <string>
#include <vector>

namespace trayek {

class Component;

struct PersistentCall {
    Ref<Object> target;  // a scene object or a component
    std::string operation;
    Value argument;
};

class SceneEvent {
public:
    std::vector<PersistentCall> calls;

    SceneEvent() = default;
    // A copy carries the scene-set actions, not the run-time listeners.
    SceneEvent(const SceneEvent& o) : calls(o.calls) {}
    SceneEvent& operator=(const SceneEvent& o) {
        calls = o.calls;
        return *this;
    }

    void Invoke() const;
    void AddListener(const Delegate<>& d) { runtime_.Add(d); }
    template <typename T, typename M>
    void AddListener(T* target, void (M::*method)()) {
        runtime_.Add(Delegate<>(target, method));
    }
    void RemoveListener(const Delegate<>& d) { runtime_.Remove(d); }
    template <typename T, typename M>
    void RemoveListener(T* target, void (M::*method)()) {
        runtime_.Remove(Delegate<>(target, method));
    }
    void RemoveAllListeners() { runtime_.Clear(); }
    int GetPersistentEventCount() const { return static_cast<int>(calls.size()); }
    size_t ListenerCount() const { return runtime_.Count(); }
    // Set in the scene or given listeners: a raise would call something.
    bool IsSet() const { return !calls.empty() || !runtime_.Empty(); }

private:
    Event<> runtime_;
};

// A weak reference to a scene event that lives inside a component: none once that component is
// destroyed.
class SceneEventRef {
public:
    SceneEventRef() = default;
    SceneEventRef(Component& owner, SceneEvent& event);
    SceneEvent* Get() const;
    explicit operator bool() const { return Get() != nullptr; }
    SceneEvent* operator->() const { return Get(); }
    void Reset() {
        owner_.Reset();
        event_ = nullptr;
    }

private:
    Ref<Object> owner_;
    SceneEvent* event_ = nullptr;
};

}  // namespace trayek
