/*
 * Sorts a mesh's triangles into square cells over X and Z, so that a query tests only those near
 * it. The constructor copies the mesh, sizes the cells from its box and fills two arrays: the
 * triangles of cell c are items_ from start_[c] up to start_[c + 1]. Ray walks the cells along its
 * path, while Nearest scans those under its sphere. Nothing is written after construction, so a
 * changed mesh needs a new grid.
 */
#include "platform/physics/TriangleGrid.h"

#include <algorithm>
#include <cmath>

namespace trayek {

// Rules out the corners and edges one at a time, using dot products along ab and ac, and falls
// through to the face only when p projects inside the triangle.
btVector3 ClosestOnTriangle(const btVector3& p, const btVector3& a, const btVector3& b, const btVector3& c) {
    const btVector3 ab = b - a, ac = c - a, ap = p - a;
    const btScalar d1 = ab.dot(ap), d2 = ac.dot(ap);
    if (d1 <= 0 && d2 <= 0) return a;
    const btVector3 bp = p - b;
    const btScalar d3 = ab.dot(bp), d4 = ac.dot(bp);
    if (d3 >= 0 && d4 <= d3) return b;
    const btScalar vc = d1 * d4 - d3 * d2;
    // vc is the unscaled weight of corner c. When it is not positive, and p projects between a and
    // b, the nearest point lies on edge ab; vb and va serve the other two edges likewise.
    if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
    const btVector3 cp = p - c;
    const btScalar d5 = ab.dot(cp), d6 = ac.dot(cp);
    if (d6 >= 0 && d5 <= d6) return c;
    const btScalar vb = d5 * d2 - d1 * d6;
    if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
    const btScalar va = d3 * d6 - d5 * d4;
    if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    // va, vb and vc become weights that sum to 1. For a = (0,0,0), b = (4,0,0), c = (0,0,4) and p
    // = (1,2,1) they are 128, 64 and 64, which gives (1,0,1).
    const btScalar denom = 1 / (va + vb + vc);
    return a + ab * (vb * denom) + ac * (vc * denom);
}

TriangleGrid::TriangleGrid(const std::vector<btVector3>& vertices, const std::vector<int>& triangles)
    : v_(vertices), tris_(triangles) {
    lo_ = hi_ = v_.empty() ? btVector3(0, 0, 0) : v_[0];
    for (const btVector3& p : v_) {
        lo_.setMin(p);
        hi_.setMax(p);
    }
    const int count = int(tris_.size() / 3);
    // About four triangles to a cell.
    const btScalar area = std::max<btScalar>((hi_.x() - lo_.x()) * (hi_.z() - lo_.z()), 1e-6f);
    // A 100 by 100 box with 10000 triangles gives a cell side of 2, so 50 by 50 cells. The inner
    // max avoids dividing by zero for an empty mesh.
    cell_ = std::clamp<btScalar>(std::sqrt(area * 4 / std::max(count, 1)), 0.5f, 256.0f);
    inv_ = 1 / cell_;
    nx_ = std::clamp(int(std::ceil((hi_.x() - lo_.x()) * inv_)), 1, 4096);
    nz_ = std::clamp(int(std::ceil((hi_.z() - lo_.z()) * inv_)), 1, 4096);
    // The counts were rounded and capped, so the side is recomputed to make them span the box,
    // taking the larger need to keep cells square. A 10 by 7 box at side 3 gets 4 by 3 cells, then
    // side 2.5.
    cell_ = std::max((hi_.x() - lo_.x()) / nx_, (hi_.z() - lo_.z()) / nz_);
    cell_ = std::max<btScalar>(cell_, 1e-3f);
    inv_ = 1 / cell_;

    // Two passes: count per cell, then fill.
    std::vector<uint32_t> counts(size_t(nx_) * nz_ + 1, 0);
    // Visits the cells under the triangle's bounding box, which may include some it doesn't touch.
    // Both passes must visit the same cells, because the first sizes the runs that the second
    // fills.
    auto forCells = [&](int t, auto&& f) {
        btVector3 a = v_[tris_[3 * t]], b = v_[tris_[3 * t + 1]], c = v_[tris_[3 * t + 2]];
        btVector3 tlo = a, thi = a;
        tlo.setMin(b), tlo.setMin(c), thi.setMax(b), thi.setMax(c);
        int x0, x1, z0, z1;
        CellRange(tlo.x(), thi.x(), 0, x0, x1);
        CellRange(tlo.z(), thi.z(), 2, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) f(z * nx_ + x);
    };
    for (int t = 0; t < count; ++t) forCells(t, [&](int cell) { ++counts[cell]; });
    start_.assign(counts.size(), 0);
    // Running totals: counts of 2, 0 and 3 give offsets 0, 2, 2 and 5. The extra last entry closes
    // the final cell's run.
    for (size_t i = 1; i < counts.size(); ++i) start_[i] = start_[i - 1] + counts[i - 1];
    items_.resize(start_.back());
    // These are write cursors that advance while filling, so start_ itself stays intact.
    std::vector<uint32_t> fill(start_.begin(), start_.end() - 1);
    for (int t = 0; t < count; ++t) forCells(t, [&](int cell) { items_[fill[cell]++] = uint32_t(t); });
}

void TriangleGrid::CellRange(btScalar lo, btScalar hi, int axis, int& c0, int& c1) const {
    const int n = axis == 0 ? nx_ : nz_;
    // Clamping puts anything beyond the box in a border cell, including a point exactly on the
    // upper edge, which would otherwise index one past the end.
    c0 = std::clamp(int(std::floor((lo - lo_[axis]) * inv_)), 0, n - 1);
    c1 = std::clamp(int(std::floor((hi - lo_[axis]) * inv_)), 0, n - 1);
}

bool TriangleGrid::HitTriangle(int tri, const btVector3& p, const btVector3& d, btScalar maxT, btScalar& t,
                               btVector3& n) const {
    const btVector3& a = v_[tris_[3 * tri]];
    const btVector3 e1 = v_[tris_[3 * tri + 1]] - a, e2 = v_[tris_[3 * tri + 2]] - a;
    const btVector3 pv = d.cross(e2);
    const btScalar det = e1.dot(pv);
    // A ray parallel to the triangle, or a triangle without area, has no usable determinant to
    // divide by.
    if (std::abs(det) < 1e-12f) return false;
    const btScalar invDet = 1 / det;
    const btVector3 tv = p - a;
    const btScalar u = tv.dot(pv) * invDet;
    if (u < 0 || u > 1) return false;
    const btVector3 qv = tv.cross(e1);
    const btScalar w = d.dot(qv) * invDet;
    if (w < 0 || u + w > 1) return false;
    const btScalar hit = e2.dot(qv) * invDet;
    // Ray passes its best distance so far as maxT, so a farther hit cannot replace a nearer one.
    if (hit <= 0 || hit > maxT) return false;
    t = hit;
    n = e1.cross(e2);
    if (n.dot(d) > 0) n = -n;
    return true;
}

bool TriangleGrid::Ray(const btVector3& p, const btVector3& d, btScalar maxT, btScalar& t,
                       btVector3& normal) const {
    if (items_.empty()) return false;
    // Clip the ray to the mesh's box.
    btScalar t0 = 0, t1 = maxT;
    for (int i = 0; i < 3; ++i) {
        // A zero component cannot be divided by; the ray then stays at p[i] on this axis and is
        // either within the box's range throughout or misses it.
        if (d[i] == 0) {
            if (p[i] < lo_[i] || p[i] > hi_[i]) return false;
            continue;
        }
        btScalar a = (lo_[i] - p[i]) / d[i], b = (hi_[i] - p[i]) / d[i];
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    const btVector3 s = p + d * t0;
    int x = std::clamp(int(std::floor((s.x() - lo_.x()) * inv_)), 0, nx_ - 1);
    int z = std::clamp(int(std::floor((s.z() - lo_.z()) * inv_)), 0, nz_ - 1);
    const int stepX = d.x() > 0 ? 1 : -1, stepZ = d.z() > 0 ? 1 : -1;
    const btScalar big = BT_LARGE_FLOAT;
    const btScalar dtX = d.x() != 0 ? std::abs(cell_ / d.x()) : big;
    const btScalar dtZ = d.z() != 0 ? std::abs(cell_ / d.z()) : big;
    // nextX and nextZ are the t values at the next cell borders, measured from p so they compare
    // directly with hit distances. With lo 0, side 2, p.x 1 and d.x 0.5, nextX is 2 and dtX is 4.
    btScalar nextX = d.x() != 0 ? (lo_.x() + (x + (stepX > 0)) * cell_ - p.x()) / d.x() : big;
    btScalar nextZ = d.z() != 0 ? (lo_.z() + (z + (stepZ > 0)) * cell_ - p.z()) / d.z() : big;
    btScalar best = maxT;
    bool found = false;
    for (;;) {
        const int cell = z * nx_ + x;
        for (uint32_t i = start_[cell]; i < start_[cell + 1]; ++i) {
            btScalar th;
            btVector3 n;
            if (HitTriangle(int(items_[i]), p, d, best, th, n)) {
                best = th;
                normal = n;
                found = true;
            }
        }
        const btScalar leave = std::min(nextX, nextZ);
        // A triangle listed in this cell may be struck beyond it, so a hit ends the walk only once
        // it lies before the cell's exit. Leaving the mesh's box ends it too.
        if (leave > std::min(best, t1)) break;
        if (nextX < nextZ) {
            x += stepX;
            nextX += dtX;
            if (x < 0 || x >= nx_) break;
        } else {
            z += stepZ;
            nextZ += dtZ;
            if (z < 0 || z >= nz_) break;
        }
    }
    if (found) {
        t = best;
        normal.normalize();
    }
    return found;
}

bool TriangleGrid::Nearest(const btVector3& p, btScalar radius, btVector3& closest) const {
    if (items_.empty()) return false;
    for (int i : {0, 1, 2})
        if (p[i] + radius < lo_[i] || p[i] - radius > hi_[i]) return false;
    int x0, x1, z0, z1;
    CellRange(p.x() - radius, p.x() + radius, 0, x0, x1);
    CellRange(p.z() - radius, p.z() + radius, 2, z0, z1);
    // Starting from the squared radius rejects points outside the sphere without a separate test.
    // A triangle listed in several cells is merely measured again.
    btScalar best = radius * radius;
    bool found = false;
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x) {
            const int cell = z * nx_ + x;
            for (uint32_t i = start_[cell]; i < start_[cell + 1]; ++i) {
                const int t = int(items_[i]);
                const btVector3 q =
                    ClosestOnTriangle(p, v_[tris_[3 * t]], v_[tris_[3 * t + 1]], v_[tris_[3 * t + 2]]);
                const btScalar d2 = (q - p).length2();
                if (d2 <= best) {
                    best = d2;
                    closest = q;
                    found = true;
                }
            }
        }
    return found;
}

}  // namespace trayek
