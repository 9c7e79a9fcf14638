#pragma once
// One particle of a particle system: where it is (in the world, or in the system's own space for
// a local system), how it moves, how big and what colour it is drawn, and how long it has left.
#include "platform/render/Color32.h"

#include <glm/glm.hpp>

namespace trayek {

struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};  // metres per second
    float startSize = 1;
    Color32 startColor;
    float remainingLifetime = 0;  // seconds; the particle is gone when it reaches 0
    float startLifetime = 0;
};

}  // namespace trayek
