#pragma once
// Static state that every engine puts back as it starts and as it ends, so nothing of one run (a
// listener, the current manager, a flag, a cache) reaches the next one in the same process.
//
// Declare the static as `Static<T>` and it registers itself:
//   static trayek::Static<trayek::Event<int>> OnQualitySet;            // its listeners dropped
//   static trayek::Static<trayek::Ref<Vant_GameManager>> _Instance;     // back to none
//   static trayek::Static<bool> masukTilangArea;                       // back to false
//   static trayek::Static<std::vector<std::string>> opened;            // back to empty
// A `Static<T>` of a class type is a T (its members, operators and conversions work as before)
// and returns to a copy of the value it was constructed with; an event drops its listeners. A
// `Static<T>` of a plain type (bool, int, pointer) reads and assigns as a T.
//
// State that needs more than that is reset by a function of its own:
//   TRAYEK_STATIC_RESET(Content) { CurrentDir() = DefaultDir(); }
// Resets run in the order they were registered (the order of static initialisation).
#include "platform/engine/Event.h"
#include "platform/engine/Macros.h"

#include <type_traits>
#include <utility>

namespace trayek {

// Puts every registered static back; engines call this as they start and as they end.
void ResetStatics();
// Registers a reset function (TRAYEK_STATIC_RESET does this).
void AddStaticReset(void (*reset)());

// The registration of a `Static<T>`; its one member has a name no wrapped type uses.
class StaticState {
public:
    StaticState(const StaticState&) = delete;
    StaticState& operator=(const StaticState&) = delete;

protected:
    StaticState();
    ~StaticState();

private:
    friend void ResetStatics();
    virtual void RestoreStatic() = 0;
};

namespace detail {
template <typename T>
struct IsEvent : std::false_type {};
template <typename... Args>
struct IsEvent<Event<Args...>> : std::true_type {};
}  // namespace detail

template <typename T, bool = std::is_class_v<T>>
class Static;

// A class type: the static is the value itself.
template <typename T>
class Static<T, true> final : public T, private StaticState {
public:
    template <typename... A>
    requires std::is_constructible_v<T, A...> Static(A&&... args)
        : T(std::forward<A>(args)...), initial_(static_cast<const T&>(*this)) {}
    template <typename U>
    requires std::is_assignable_v<T&, U> Static& operator=(U&& value) {
        static_cast<T&>(*this) = std::forward<U>(value);
        return *this;
    }
    // One static assigned to another takes its value; each keeps its own registration.
    Static& operator=(const Static& other) {
        static_cast<T&>(*this) = static_cast<const T&>(other);
        return *this;
    }

private:
    void RestoreStatic() override {
        if constexpr (detail::IsEvent<T>::value)
            T::Clear();
        else
            static_cast<T&>(*this) = initial_;
    }
    T initial_;
};

// A plain type: reads and assigns as the value.
template <typename T>
class Static<T, false> final : private StaticState {
public:
    Static(T initial = T()) : value_(initial), initial_(initial) {}
    Static& operator=(const T& v) {
        value_ = v;
        return *this;
    }
    Static& operator=(const Static& other) {
        value_ = other.value_;
        return *this;
    }
    operator T&() { return value_; }
    operator const T&() const { return value_; }
    T& get() { return value_; }
    const T& get() const { return value_; }
    // A pointer's target, as through the pointer itself.
    T operator->() const requires std::is_pointer_v<T> { return value_; }

private:
    void RestoreStatic() override { value_ = initial_; }
    T value_;
    T initial_;
};

}  // namespace trayek

#define TRAYEK_STATIC_RESET_(Name, N)                                                     \
    static void TRAYEK_CONCAT(trayekStaticReset_##Name##_, N)();                          \
    [[maybe_unused]] static const bool TRAYEK_CONCAT(trayekStaticResetAdded_, N) =        \
        (::trayek::AddStaticReset(&TRAYEK_CONCAT(trayekStaticReset_##Name##_, N)), true); \
    static void TRAYEK_CONCAT(trayekStaticReset_##Name##_, N)()
// Registers a reset for static state that a `Static<T>` cannot express; the block follows.
#define TRAYEK_STATIC_RESET(Name) TRAYEK_STATIC_RESET_(Name, __COUNTER__)
