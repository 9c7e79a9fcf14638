#pragma once
// A plane as a unit normal and a distance: points p with dot(normal, p) + distance = 0. Positive
// distances are on the side the normal points to.
#include <glm/glm.hpp>

namespace trayek {

struct Plane {
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0;

    Plane() = default;
    Plane(const glm::vec3& unitNormal, float d) : normal(unitNormal), distance(d) {}
    Plane(const glm::vec3& unitNormal, const glm::vec3& point)
        : normal(unitNormal), distance(-glm::dot(unitNormal, point)) {}

    float GetDistanceToPoint(const glm::vec3& p) const { return glm::dot(normal, p) + distance; }
    bool GetSide(const glm::vec3& p) const { return GetDistanceToPoint(p) > 0; }
};

}  // namespace trayek
