#pragma once
// Timed sequences: C++20 coroutines owned by a component. A sequence runs at once up to its
// first wait, then resumes on the main thread when its wait is over. It stops for good when its
// object becomes inactive or is destroyed. A sequence that is an operation of a component (or
// takes one as its first argument) also stops when that component is destroyed, whoever started
// it: it cannot run on without it.
//
//   Routine Vant_X::Blink() { while (true) { lamp.SetActive(!lamp.activeSelf()); co_await Wait(0.5f); } }
//   StartCoroutine(Blink());
#include "platform/engine/Object.h"

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

namespace trayek {

class Component;

// Binds a sequence to the component it is an operation of; anything else binds nothing.
inline void BindRoutineBody(Ref<Component>&, const volatile void*) {}
void BindRoutineBody(Ref<Component>& body, const Component* component);

enum class WaitKind { None, GameSeconds, RealSeconds, NextFrame, EndOfFrame, Until, Child };

struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;    // game or real time at which the wait ends
    uint64_t frame = 0;  // frame counter value after which a frame wait ends
    uint64_t child = 0;  // id of the sequence being waited for
    std::function<bool()> predicate;
};

class Routine {
public:
    struct promise_type {
        WaitState wait;
        uint64_t id = 0;
        Component* owner = nullptr;  // valid while the sequence runs: the scheduler checks first
        Ref<Component> body;         // the component whose operation this is, if any

        promise_type() = default;
        // A coroutine's promise is built from its arguments; for an operation the first is the
        // component itself.
        template <typename Self, typename... Rest>
        explicit promise_type(Self& self, Rest&...) {
            BindRoutineBody(body, std::addressof(self));
        }

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }
    Handle Release() { return std::exchange(handle_, {}); }
    bool Valid() const { return bool(handle_); }

    // Waiting for another sequence: it starts now, on the same owner, and this one resumes when
    // it has finished.
    struct ChildAwaiter;
    ChildAwaiter operator co_await() &&;

private:
    Handle handle_;
};

struct Routine::ChildAwaiter {
    Routine child;
    bool await_ready() const noexcept { return !child.Valid(); }
    bool await_suspend(Handle parent);
    void await_resume() const noexcept {}
};
inline Routine::ChildAwaiter Routine::operator co_await() && { return ChildAwaiter{std::move(*this)}; }

// A handle to a running sequence, for StopCoroutine.
struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct WaitAwaiter {
    WaitState state;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(state); }
    void await_resume() const noexcept {}
};

// Waits `seconds` of game time (scaled by the time scale).
WaitAwaiter Wait(float seconds);
// Waits `seconds` of unscaled time.
WaitAwaiter WaitRealtime(float seconds);
// Resumes in the next frame.
WaitAwaiter NextFrame();
// Resumes at the end of this frame, after every after-frame call.
WaitAwaiter EndOfFrame();
// Resumes in the first frame in which `predicate` is true (polled every frame, also when paused).
WaitAwaiter Until(std::function<bool()> predicate);

}  // namespace trayek
