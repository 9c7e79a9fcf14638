/*
 * Keeps the cell table that ray and box queries search in step with the collision objects. Place
 * files an entry's id in the list of each ground cell its box covers, or in large_ when there are
 * too many, and Unplace undoes that from the saved range. Update does both only when the cells
 * change. The table is open-addressed and its slots hold indexes into lists_, so growing it leaves
 * the lists where they are.
 */
#include "platform/physics/PhysicsQueryIndex.h"

namespace trayek {

namespace {
// The multiply carries low key bits upward, so callers take the slot from bit 40 up; the lowest
// bits of the product depend on z alone.
uint64_t Hash(uint64_t key) { return key * 0x9E3779B97F4A7C15ull; }
}  // namespace

const std::vector<int>* PhysicsQueryIndex::Find(int x, int z) const {
    if (slots_.empty()) return nullptr;
    const uint64_t key = Key(x, z);
    const size_t mask = slots_.size() - 1;
    // Linear probing, which ends because FindOrAdd keeps at least half of the slots empty.
    for (size_t i = Hash(key) >> 40 & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.key == key) return &lists_[s.list];
        if (s.key == kEmpty) return nullptr;
    }
}

std::vector<int>& PhysicsQueryIndex::FindOrAdd(int x, int z) {
    // Doubling from 64 keeps the size a power of two, as the masks need. With 64 slots the 33rd
    // cell makes it grow: (32 + 1) * 2 = 66 > 64.
    if ((usedSlots_ + 1) * 2 > slots_.size()) {
        // Grow and put every cell back.
        std::vector<Slot> old;
        old.swap(slots_);
        slots_.assign(std::max<size_t>(64, old.size() * 2), Slot{kEmpty, 0});
        const size_t mask = slots_.size() - 1;
        for (const Slot& s : old) {
            if (s.key == kEmpty) continue;
            size_t i = Hash(s.key) >> 40 & mask;
            while (slots_[i].key != kEmpty) i = (i + 1) & mask;
            slots_[i] = s;
        }
    }
    const uint64_t key = Key(x, z);
    const size_t mask = slots_.size() - 1;
    size_t i = Hash(key) >> 40 & mask;
    for (;; i = (i + 1) & mask) {
        if (slots_[i].key == key) return lists_[slots_[i].list];
        if (slots_[i].key == kEmpty) break;
    }
    slots_[i] = Slot{key, uint32_t(lists_.size())};
    ++usedSlots_;
    // This may move the lists, so a reference returned earlier must not be used once another cell
    // is added.
    lists_.emplace_back();
    return lists_.back();
}

void PhysicsQueryIndex::Place(int id) {
    Entry& e = entries_[id];
    e.object->getCollisionShape()->getAabb(e.object->getWorldTransform(), e.lo, e.hi);
    const int x0 = CellOf(e.lo.x()), x1 = CellOf(e.hi.x()), z0 = CellOf(e.lo.z()), z1 = CellOf(e.hi.z());
    // 8 by 8 cells is 64 and is still filed by cell; 9 by 8 is 72 and goes to large_.
    e.large = int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1) > kMaxCells;
    if (e.large) {
        large_.push_back(id);
        e.x0 = e.z0 = 0;
        e.x1 = e.z1 = -1;
        return;
    }
    e.x0 = x0, e.x1 = x1, e.z0 = z0, e.z1 = z1;
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) FindOrAdd(x, z).push_back(id);
    if (maxX_ < minX_) {
        minX_ = x0, maxX_ = x1, minZ_ = z0, maxZ_ = z1;
    } else {
        // The bounds only widen: Unplace leaves them alone, so they can span cells that have since
        // emptied.
        minX_ = std::min(minX_, x0), maxX_ = std::max(maxX_, x1);
        minZ_ = std::min(minZ_, z0), maxZ_ = std::max(maxZ_, z1);
    }
}

void PhysicsQueryIndex::Unplace(int id) {
    Entry& e = entries_[id];
    if (e.large) {
        large_.erase(std::remove(large_.begin(), large_.end(), id), large_.end());
        return;
    }
    // Walks the range saved by Place, because the object itself may have moved since.
    for (int x = e.x0; x <= e.x1; ++x)
        for (int z = e.z0; z <= e.z1; ++z) {
            std::vector<int>& list = FindOrAdd(x, z);
            auto it = std::find(list.begin(), list.end(), id);
            if (it != list.end()) {
                *it = list.back();
                list.pop_back();
            }
        }
}

void PhysicsQueryIndex::Insert(btCollisionObject& o) {
    int id;
    if (!free_.empty()) {
        id = free_.back();
        free_.pop_back();
    } else {
        id = int(entries_.size());
        entries_.emplace_back();
    }
    entries_[id] = Entry{};
    entries_[id].object = &o;
    o.setUserIndex2(id);
    Place(id);
}

void PhysicsQueryIndex::Remove(btCollisionObject& o) {
    const int id = o.getUserIndex2();
    // An object that is not in the index, or whose id now belongs to another object, is ignored.
    if (id < 0 || id >= int(entries_.size()) || entries_[id].object != &o) return;
    Unplace(id);
    entries_[id].object = nullptr;
    free_.push_back(id);
    o.setUserIndex2(-1);
}

void PhysicsQueryIndex::Update(btCollisionObject& o) {
    const int id = o.getUserIndex2();
    if (id < 0 || id >= int(entries_.size()) || entries_[id].object != &o) return;
    Entry& e = entries_[id];
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    const int x0 = CellOf(lo.x()), x1 = CellOf(hi.x()), z0 = CellOf(lo.z()), z1 = CellOf(hi.z());
    const bool large = int64_t(x1 - x0 + 1) * int64_t(z1 - z0 + 1) > kMaxCells;
    if (large == e.large && (large || (x0 == e.x0 && x1 == e.x1 && z0 == e.z0 && z1 == e.z1))) {
        // Same cells: only the box changes (the usual case for a moving body).
        e.lo = lo;
        e.hi = hi;
        return;
    }
    // Has to come before Place, which overwrites the saved range.
    Unplace(id);
    Place(id);
}

}  // namespace trayek
