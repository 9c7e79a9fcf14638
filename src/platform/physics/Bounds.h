/*
 * Keeps a box as its centre and full size and works out the corners whenever a test or a growth
 * needs them.
 */
#pragma once
// An axis-aligned box in world space: where a collider reaches, for culling and placement tests.
#include <glm/glm.hpp>

namespace trayek {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 size{0.0f};

    Bounds() = default;
    Bounds(const glm::vec3& c, const glm::vec3& s) : center(c), size(s) {}

    glm::vec3 extents() const { return size * 0.5f; }
    glm::vec3 min() const { return center - size * 0.5f; }
    glm::vec3 max() const { return center + size * 0.5f; }
    void SetMinMax(const glm::vec3& lo, const glm::vec3& hi) {
        center = (lo + hi) * 0.5f;
        size = hi - lo;
    }
    bool Contains(const glm::vec3& p) const {
        glm::vec3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    bool Intersects(const Bounds& o) const {
        glm::vec3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        // Boxes that only share a face count as intersecting.
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    // A default Bounds is a point at the origin, not an empty box: encapsulating (4, 0, 0) gives
    // centre (2, 0, 0) and size (4, 0, 0), so start from a real point.
    void Encapsulate(const glm::vec3& p) { SetMinMax(glm::min(min(), p), glm::max(max(), p)); }
    void Encapsulate(const Bounds& b) { SetMinMax(glm::min(min(), b.min()), glm::max(max(), b.max())); }
};

}  // namespace trayek
