#pragma once
// Where a wheel touches the ground, read from WheelCollider::GetGroundHit.
#include <glm/glm.hpp>

namespace trayek {

class Collider;

struct WheelHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    glm::vec3 forwardDir{0.0f};   // the wheel's rolling direction along the ground
    glm::vec3 sidewaysDir{0.0f};  // the wheel's axle direction along the ground
    float force = 0;              // suspension force pressing the wheel down, newtons
    float forwardSlip = 0;        // m/s: wheel surface speed minus ground speed along forwardDir
    float sidewaysSlip = 0;       // m/s: ground speed along sidewaysDir
    Collider* collider = nullptr;
};

}  // namespace trayek
