/*
 * Gives each live Object a slot and a generation in one table: constructors add, the destructor
 * removes, and freed slots are reused with a new generation that tells the new occupant from the
 * old.
 */
#include "platform/engine/Object.h"

namespace trayek {
namespace {
uint32_t nextGeneration = 1;
std::vector<uint32_t>& FreeSlots() {
    static std::vector<uint32_t> free;
    return free;
}
}  // namespace

std::vector<ObjectTable::Slot>& ObjectTable::Slots() {
    // Slot 0 is never used, so a default handle is none.
    static std::vector<Slot> slots(1);
    return slots;
}

void ObjectTable::Add(Object& o) {
    auto& s = Slots();
    auto& free = FreeSlots();
    uint32_t slot;
    if (!free.empty()) {
        slot = free.back();
        free.pop_back();
    } else {
        slot = static_cast<uint32_t>(s.size());
        s.push_back({});
    }
    uint32_t gen = nextGeneration++;
    // Generation 0 marks an empty slot, so the counter skips it on wrapping.
    if (nextGeneration == 0) nextGeneration = 1;
    s[slot] = {&o, gen};
    o.slot_ = slot;
    o.gen_ = gen;
}

void ObjectTable::Remove(Object& o) {
    auto& s = Slots();
    // Makes a repeated removal harmless: the slot no longer points to o.
    if (o.slot_ == 0 || o.slot_ >= s.size() || s[o.slot_].object != &o) return;
    s[o.slot_] = {nullptr, 0};
    FreeSlots().push_back(o.slot_);
    o.gen_ = 0;
}

size_t ObjectTable::LiveCount() { return Slots().size() - 1 - FreeSlots().size(); }

Object::Object() { ObjectTable::Add(*this); }
Object::Object(const Object& other) : name(other.name) { ObjectTable::Add(*this); }
Object::~Object() { ObjectTable::Remove(*this); }

}  // namespace trayek
