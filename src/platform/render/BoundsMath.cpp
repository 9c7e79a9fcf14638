/*
 * Works out box transforms, distances and ray hits from a box's centre, half-size and min/max
 * corners, without visiting its eight corners. The functions keep no state; SqrDistance builds on
 * ClosestPoint, and Transformed sums absolute contributions along each axis just as Reach does
 * along one direction.
 */
#include "platform/render/BoundsMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace trayek {

Bounds BoundsMath::Transformed(const Bounds& box, const glm::mat4& m) {
    glm::vec3 e = box.extents(), out;
    // Each world extent sums the absolute contributions of the matrix columns (glm: m[column][row]).
    for (int row = 0; row < 3; ++row)
        out[row] = std::abs(m[0][row]) * e.x + std::abs(m[1][row]) * e.y + std::abs(m[2][row]) * e.z;
    return Bounds(glm::vec3(m * glm::vec4(box.center, 1.0f)), out * 2.0f);
}

glm::vec3 BoundsMath::ClosestPoint(const Bounds& box, const glm::vec3& p) {
    return glm::clamp(p, box.min(), box.max());
}

float BoundsMath::SqrDistance(const Bounds& box, const glm::vec3& p) {
    glm::vec3 d = p - ClosestPoint(box, p);
    return glm::dot(d, d);
}

// The result scales with the length of d, so it is a distance only for a unit vector.
float BoundsMath::Reach(const Bounds& box, const glm::vec3& d) {
    glm::vec3 e = box.extents();
    return std::abs(d.x) * e.x + std::abs(d.y) * e.y + std::abs(d.z) * e.z;
}

bool BoundsMath::IntersectRay(const Bounds& box, const Ray& ray, float& distance) {
    // Slab test; a direction component of 0 makes its slab either always or never crossed.
    float tMin = 0.0f, tMax = std::numeric_limits<float>::infinity();
    glm::vec3 mn = box.min(), mx = box.max();
    for (int i = 0; i < 3; ++i) {
        if (std::abs(ray.direction[i]) < 1e-12f) {
            if (ray.origin[i] < mn[i] || ray.origin[i] > mx[i]) return false;
            continue;
        }
        float inv = 1.0f / ray.direction[i];
        float t0 = (mn[i] - ray.origin[i]) * inv, t1 = (mx[i] - ray.origin[i]) * inv;
        if (t0 > t1) std::swap(t0, t1);
        // Starting tMin at 0 discards what lies behind the origin: slabs crossed at −4 and −2
        // leave tMax at −2, below tMin, so the ray misses.
        tMin = std::max(tMin, t0);
        tMax = std::min(tMax, t1);
        if (tMin > tMax) return false;
    }
    distance = tMin;
    return true;
}

}  // namespace trayek
