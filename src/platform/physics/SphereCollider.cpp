/*
 * Builds a Bullet sphere from radius and scale, and a key from radius and centre.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/physics/BulletConvert.h"

#include <algorithm>
#include <cmath>

namespace trayek {

REGISTER_COMPONENT(SphereCollider, Collider).Field("radius", &SphereCollider::radius);

btCollisionShape* SphereCollider::BuildShape(const glm::vec3& scale, bool) const {
    float s = std::max({scale.x, scale.y, scale.z});
    // Radius 0.5 under scale (1, 2, 3) gives 1.5; the floor keeps the sphere from shrinking to
    // nothing.
    return new btSphereShape(std::max(std::abs(radius) * s, 1e-4f));
}

Collider::ShapeKey SphereCollider::Key() const { return {{radius, 0, 0, center.x, center.y, center.z}}; }

}  // namespace trayek
