#pragma once
// A callable that remembers whom and what it names: the target object and the operation. Two
// delegates naming the same (object, operation) are equal, so a freshly made handler removes an
// earlier subscription. A delegate whose target component has been destroyed calls nothing.
#include "platform/engine/Object.h"

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>

namespace trayek {

template <typename... Args>
class Delegate {
public:
    Delegate() = default;

    // A member operation of an engine object (component or scene object): weakly held. The
    // delegate names the object and the operation, not the pointer type they were spelled through:
    // subscribing through a derived pointer and removing through a base one (or naming an override
    // through either class) is the same listener.
    template <typename T, typename M,
              typename = std::enable_if_t<std::is_base_of_v<Object, T> && std::is_base_of_v<M, T>>>
    Delegate(T* target, void (M::*method)(Args...)) {
        ref_ = Ref<Object>(static_cast<Object*>(target));
        weak_ = true;
        if constexpr (requires { static_cast<void (Object::*)(Args...)>(method); }) {
            // Operations of the engine's own classes are kept as operations of Object, called on
            // the Object itself: one form whatever T and M were.
            Store(static_cast<void (Object::*)(Args...)>(method));
            raw_ = static_cast<Object*>(target);
            thunk_ = &CallMember<Object>;
        } else {
            // An operation of a class beside Object (a mixin): kept in that class's form.
            Store(method);
            raw_ = static_cast<M*>(target);
            thunk_ = &CallMember<M>;
        }
    }

    // A plain function.
    Delegate(void (*fn)(Args...)) {
        raw_ = reinterpret_cast<void*>(fn);
        thunk_ = [](void* t, const Key&, Args... args) { reinterpret_cast<void (*)(Args...)>(t)(args...); };
    }

    // Any callable with an explicit identity (owner, id): lambdas in tests and helpers.
    static Delegate Bind(const void* owner, uint64_t id, std::function<void(Args...)> fn) {
        Delegate d;
        d.raw_ = const_cast<void*>(owner);
        std::memcpy(d.key_.data(), &id, sizeof(id));
        d.fn_ = std::make_shared<std::function<void(Args...)>>(std::move(fn));
        return d;
    }

    bool IsAlive() const { return !weak_ || ref_.Get() != nullptr; }
    explicit operator bool() const { return thunk_ || fn_; }

    void operator()(Args... args) const {
        if (fn_) {
            (*fn_)(args...);
            return;
        }
        if (!thunk_) return;
        if (weak_) {
            Object* o = ref_.Get();
            if (!o) return;
        }
        thunk_(raw_, key_, args...);
    }

    // Identity: the object (for engine objects the handle, which outlives a reused address) and
    // the operation. The call path is part of the operation only where it tells kinds apart.
    friend bool operator==(const Delegate& a, const Delegate& b) {
        return a.weak_ == b.weak_ && (a.fn_ == nullptr) == (b.fn_ == nullptr) && a.raw_ == b.raw_ &&
               a.key_ == b.key_ && a.thunk_ == b.thunk_ && (!a.weak_ || a.ref_.Key() == b.ref_.Key());
    }

private:
    using Key = std::array<unsigned char, 16>;

    template <typename P>
    void Store(P method) {
        static_assert(sizeof(method) <= sizeof(Key));
        std::memcpy(key_.data(), &method, sizeof(method));
    }
    template <typename C>
    static void CallMember(void* t, const Key& k, Args... args) {
        void (C::*m)(Args...);
        std::memcpy(&m, k.data(), sizeof(m));
        (static_cast<C*>(t)->*m)(args...);
    }
    Ref<Object> ref_;
    void* raw_ = nullptr;
    bool weak_ = false;
    Key key_{};
    void (*thunk_)(void*, const Key&, Args...) = nullptr;
    std::shared_ptr<std::function<void(Args...)>> fn_;
};

}  // namespace trayek
