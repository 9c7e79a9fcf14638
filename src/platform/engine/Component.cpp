/*
 * Passes a component's requests on to its owner object or the running engine, and keeps the flags
 * and records both work with. A delayed call lives in two places: invokes_ holds the record by
 * name, the engine's heap the due time, so cancelling erases the record and the engine skips the
 * heap item later. The base frame calls set a bit that the engine reads after the call to drop the
 * component from that frame list.
 */
#include "platform/engine/Component.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <algorithm>

namespace trayek {

Component::Component() = default;
// The owner, creation order, lifecycle flags and pending calls keep their defaults, so a copy
// counts as new: not attached, not awake.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
Component::~Component() = default;

Transform& Component::transform() const { return owner_->transform(); }
const std::string& Component::tag() const { return owner_->tag(); }
bool Component::CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // Without an owner the flag is just stored; it is read when the object activates its
    // components.
    if (owner_) Engine::Current().ComponentEnabledChanged(*this);
}

// Already true inside OnEnable and already false inside OnDisable, since the engine flips the flag
// before each call.
bool Component::isActiveAndEnabled() const { return enabledCalled_; }

void Component::Update() { noFrameCalls_ |= 1u << 0; }
void Component::FixedUpdate() { noFrameCalls_ |= 1u << 1; }
void Component::LateUpdate() { noFrameCalls_ |= 1u << 2; }

void Component::Invoke(std::string_view operation, float delay) {
    Engine::Current().AddInvoke(*this, operation, delay, -1);
}

void Component::InvokeRepeating(std::string_view operation, float firstDelay, float interval) {
    if (!(interval > 0)) {  // also a NaN
        Log::Error("Repeating call \"{}\" on \"{}\" needs a positive interval; called once", operation,
                   owner_ ? owner_->name : std::string());
        Engine::Current().AddInvoke(*this, operation, firstDelay, -1);
        return;
    }
    if (owner_ && !owner_->activeInHierarchy()) return;  // repeating calls need an active object
    Engine::Current().AddInvoke(*this, operation, firstDelay, interval);
}

void Component::CancelInvoke() { invokes_.clear(); }

void Component::CancelInvoke(std::string_view operation) {
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(),
                                  [&](const PendingInvoke& p) { return p.operation == operation; }),
                   invokes_.end());
}

bool Component::IsInvoking() const { return !invokes_.empty(); }

bool Component::IsInvoking(std::string_view operation) const {
    return std::any_of(invokes_.begin(), invokes_.end(),
                       [&](const PendingInvoke& p) { return p.operation == operation; });
}

Coroutine Component::StartCoroutine(Routine routine) {
    return Engine::Current().StartRoutine(*this, routine.Release());
}

Coroutine Component::StartCoroutine(std::string_view operation) {
    const TypeInfo* t = Type();
    const RoutineInfo* r = t ? t->FindRoutine(operation) : nullptr;
    if (!r) {
        Log::Error("Sequence \"{}\" is not an operation of \"{}\"", operation,
                   owner_ ? owner_->name : std::string());
        return {};
    }
    return StartCoroutine(r->start(*this));
}

// Marks the sequence and leaves its frame alone, because it may be the very one running this call.
// The engine frees marked frames when it compacts its list.
void Component::StopCoroutine(Coroutine c) {
    Engine& e = Engine::Current();
    for (auto& r : e.routines_)
        if (r.id == c.id) r.stopped = true;
}

void Component::StopAllCoroutines() { Engine::Current().StopRoutinesOf(*this); }

const TypeInfo* Component::Type() const {
    // A separate flag, so that an unregistered class is looked up once as well. Inside a base
    // constructor typeid names that base, so a call from there would cache the wrong type.
    if (!typeLooked_) {
        type_ = ComponentRegistry::Find(std::type_index(typeid(*this)));
        typeLooked_ = true;
    }
    return type_;
}

}  // namespace trayek
