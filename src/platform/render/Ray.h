#pragma once
// A half-line: an origin and a unit direction (normalised on construction).
#include <glm/glm.hpp>

namespace trayek {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    Ray() = default;
    Ray(const glm::vec3& from, const glm::vec3& towards) : origin(from), direction(Normalise(towards)) {}

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }

private:
    static glm::vec3 Normalise(const glm::vec3& d) {
        float len = glm::length(d);
        return len > 1e-12f ? d / len : glm::vec3(0.0f);
    }
};

}  // namespace trayek
