#pragma once
// The index that rays and overlap tests search: every collision object in flat cells of
// kCell metres over the ground plane (a city is wide and low), so a short ray looks at a handful
// of cells instead of walking a tree over the whole map. Objects wider than kMaxCells cells
// (ground, road meshes) sit in a short list that every query tests. Internal to
// src/platform/physics.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace trayek {

class PhysicsQueryIndex {
public:
    static constexpr float kCell = 16.0f;
    static constexpr int kMaxCells = 64;

    // The object's entry is kept in its user index 2.
    void Insert(btCollisionObject& o);
    void Remove(btCollisionObject& o);
    void Update(btCollisionObject& o);  // after a move or a change of shape
    int size() const { return int(entries_.size() - free_.size()); }

    // Calls visit(object) for objects whose box the segment from -> to crosses before
    // `maxFraction` (which visit may lower), nearest cells first.
    template <typename F>
    void Ray(const btVector3& from, const btVector3& to, const float& maxFraction, F&& visit);
    // Calls visit(object) for objects whose box overlaps lo..hi.
    template <typename F>
    void Box(const btVector3& lo, const btVector3& hi, F&& visit);

private:
    struct Entry {
        btCollisionObject* object = nullptr;
        btVector3 lo, hi;
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // cell range (empty for large objects)
        bool large = false;
        uint32_t stamp = 0;
    };
    struct Slot {
        uint64_t key;
        uint32_t list;
    };
    static constexpr uint64_t kEmpty = ~0ull;

    static int CellOf(btScalar v) { return int(std::floor(v * (1.0f / kCell))); }
    // Never kEmpty: that would be the cell at (INT_MAX, INT_MAX).
    static uint64_t Key(int x, int z) {
        return (uint64_t(uint32_t(x) ^ 0x80000000u) << 32) | (uint32_t(z) ^ 0x80000000u);
    }
    const std::vector<int>* Find(int x, int z) const;
    std::vector<int>& FindOrAdd(int x, int z);
    void Place(int id);
    void Unplace(int id);
    static bool RayHitsBox(const btVector3& from, const btVector3& d, const btVector3& inv,
                           const btVector3& lo, const btVector3& hi, float maxFraction);

    std::vector<Entry> entries_;
    std::vector<int> free_;
    std::vector<int> large_;
    std::vector<Slot> slots_;
    std::vector<std::vector<int>> lists_;
    size_t usedSlots_ = 0;
    uint32_t stamp_ = 0;
    int minX_ = 0, minZ_ = 0, maxX_ = -1, maxZ_ = -1;  // cells that hold anything
};

// ---- Inline queries -------------------------------------------------------------------------

inline bool PhysicsQueryIndex::RayHitsBox(const btVector3& from, const btVector3& d, const btVector3& inv,
                                          const btVector3& lo, const btVector3& hi, float maxFraction) {
    btScalar t0 = 0, t1 = maxFraction;
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (from[i] < lo[i] || from[i] > hi[i]) return false;
            continue;
        }
        btScalar a = (lo[i] - from[i]) * inv[i], b = (hi[i] - from[i]) * inv[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

template <typename F>
void PhysicsQueryIndex::Ray(const btVector3& from, const btVector3& to, const float& maxFraction, F&& visit) {
    const uint32_t stamp = ++stamp_;
    const btVector3 d = to - from;
    btVector3 inv;
    for (int i = 0; i < 3; ++i) inv[i] = d[i] != 0 ? 1 / d[i] : btScalar(0);
    for (int id : large_) {
        Entry& e = entries_[id];
        if (maxFraction <= 0) return;
        if (RayHitsBox(from, d, inv, e.lo, e.hi, maxFraction)) visit(*e.object);
    }
    if (maxX_ < minX_) return;

    // The part of the segment over the occupied cells.
    btScalar t = 0, tEnd = 1;
    const btScalar bx0 = minX_ * kCell, bx1 = (maxX_ + 1) * kCell, bz0 = minZ_ * kCell,
                   bz1 = (maxZ_ + 1) * kCell;
    for (int axis : {0, 2}) {
        const btScalar lo = axis == 0 ? bx0 : bz0, hi = axis == 0 ? bx1 : bz1;
        if (d[axis] == 0) {
            if (from[axis] < lo || from[axis] >= hi) return;
            continue;
        }
        btScalar a = (lo - from[axis]) * inv[axis], b = (hi - from[axis]) * inv[axis];
        if (a > b) std::swap(a, b);
        t = std::max(t, a);
        tEnd = std::min(tEnd, b);
    }
    if (t > tEnd) return;

    // Cell by cell along the segment (x and z only).
    const btVector3 start = from + d * t;
    int x = std::clamp(CellOf(start.x()), minX_, maxX_), z = std::clamp(CellOf(start.z()), minZ_, maxZ_);
    const int stepX = d.x() > 0 ? 1 : -1, stepZ = d.z() > 0 ? 1 : -1;
    const btScalar dtX = d.x() != 0 ? std::abs(kCell * inv.x()) : btScalar(BT_LARGE_FLOAT);
    const btScalar dtZ = d.z() != 0 ? std::abs(kCell * inv.z()) : btScalar(BT_LARGE_FLOAT);
    btScalar nextX =
        d.x() != 0 ? ((x + (stepX > 0 ? 1 : 0)) * kCell - from.x()) * inv.x() : btScalar(BT_LARGE_FLOAT);
    btScalar nextZ =
        d.z() != 0 ? ((z + (stepZ > 0 ? 1 : 0)) * kCell - from.z()) * inv.z() : btScalar(BT_LARGE_FLOAT);
    for (;;) {
        if (const std::vector<int>* list = Find(x, z)) {
            for (int id : *list) {
                Entry& e = entries_[id];
                if (e.stamp == stamp) continue;
                e.stamp = stamp;
                if (RayHitsBox(from, d, inv, e.lo, e.hi, maxFraction)) visit(*e.object);
            }
        }
        // Past the cell where the ray (or its nearest hit so far) ends.
        const btScalar leave = std::min(nextX, nextZ);
        if (leave > std::min<btScalar>(tEnd, maxFraction)) return;
        if (nextX < nextZ) {
            x += stepX;
            nextX += dtX;
            if (x < minX_ || x > maxX_) return;
        } else {
            z += stepZ;
            nextZ += dtZ;
            if (z < minZ_ || z > maxZ_) return;
        }
    }
}

template <typename F>
void PhysicsQueryIndex::Box(const btVector3& lo, const btVector3& hi, F&& visit) {
    const uint32_t stamp = ++stamp_;
    auto overlaps = [&](const Entry& e) {
        return e.lo.x() <= hi.x() && e.hi.x() >= lo.x() && e.lo.y() <= hi.y() && e.hi.y() >= lo.y() &&
               e.lo.z() <= hi.z() && e.hi.z() >= lo.z();
    };
    for (int id : large_)
        if (overlaps(entries_[id])) visit(*entries_[id].object);
    const int x0 = std::max(CellOf(lo.x()), minX_), x1 = std::min(CellOf(hi.x()), maxX_);
    const int z0 = std::max(CellOf(lo.z()), minZ_), z1 = std::min(CellOf(hi.z()), maxZ_);
    if (x0 > x1 || z0 > z1) return;
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z)
            if (const std::vector<int>* list = Find(x, z))
                for (int id : *list) {
                    Entry& e = entries_[id];
                    if (e.stamp == stamp) continue;
                    e.stamp = stamp;
                    if (overlaps(e)) visit(*e.object);
                }
}

}  // namespace trayek
