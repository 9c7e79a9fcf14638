#pragma once
// The root of everything the engine owns: scene objects and their components. Each live object
// sits in one slot of a global table; a Ref<T> names slot and generation, so it reads as none
// the moment its target is destroyed, even if the slot is reused.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace trayek {

class Object {
public:
    std::string name;

    virtual ~Object();
    Object(const Object& other);
    Object& operator=(const Object&) = delete;

    uint32_t GetInstanceID() const { return slot_; }
    uint32_t Generation() const { return gen_; }

protected:
    Object();

private:
    friend class ObjectTable;
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

// The slot table behind handles. Generations come from one counter that never restarts, so a
// handle kept from an earlier engine run never matches a new object.
class ObjectTable {
public:
    static Object* Resolve(uint32_t slot, uint32_t gen) {
        auto& s = Slots();
        if (slot >= s.size()) return nullptr;
        const Slot& e = s[slot];
        return e.gen == gen ? e.object : nullptr;
    }
    static size_t LiveCount();

private:
    friend class Object;
    friend class Engine;  // retires the handles of destroyed objects it frees later
    struct Slot {
        Object* object = nullptr;
        uint32_t gen = 0;
    };
    static std::vector<Slot>& Slots();
    static void Add(Object& o);
    static void Remove(Object& o);
};

// A weak, generation-checked handle. A none handle is an ordinary value.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) {
            slot_ = static_cast<const Object*>(target)->GetInstanceID();
            gen_ = static_cast<const Object*>(target)->Generation();
        }
    }
    Ref(T& target) : Ref(&target) {}
    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const {
        if (gen_ == 0) return nullptr;
        return static_cast<T*>(ObjectTable::Resolve(slot_, gen_));
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsNone() const { return Get() == nullptr; }
    void Reset() { slot_ = gen_ = 0; }

    // Two handles are equal when they name the same live object, or both read as none.
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

    // Identity of the handle itself (slot + generation), for maps and "is this the same issue".
    uint64_t Key() const { return (uint64_t(slot_) << 32) | gen_; }

private:
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

// The identity of a live object as its handle's Key() gives it.
inline uint64_t KeyOf(const Object& o) { return Ref<const Object>(&o).Key(); }

// A handle to a T obtained from a handle to its base, or none when the target is not a T.
template <typename T, typename U>
Ref<T> RefCast(const Ref<U>& r) {
    return Ref<T>(dynamic_cast<T*>(r.Get()));
}

}  // namespace trayek
