/*
 * Turns the radius, full height and axis of a capsule into a Bullet shape at a given world scale,
 * and lists the values whose change calls for a rebuild.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/BulletConvert.h"

#include <algorithm>
#include <cmath>

namespace trayek {

REGISTER_COMPONENT(CapsuleCollider, Collider)
    .Field("radius", &CapsuleCollider::radius)
    .Field("height", &CapsuleCollider::height)
    .Field("direction", &CapsuleCollider::direction);

btCollisionShape* CapsuleCollider::BuildShape(const glm::vec3& scale, bool) const {
    int axis = direction;
    if (axis < 0 || axis > 2) {
        Log::Error("CapsuleCollider on \"{}\": direction {} is not 0 (x), 1 (y) or 2 (z); using y",
                   gameObject().name, direction);
        axis = 1;
    }
    const float along = scale[axis];
    // A capsule's cross-section stays round, so the larger of the two sideways scales wins: for
    // axis 1 these are z and x.
    const float across = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
    // At scale 1, radius 0.5 and height 2 leave a straight part of 1; height 0.8 would give -0.2,
    // which becomes 0, a plain sphere.
    const float r = std::max(std::abs(radius) * across, 1e-4f);
    // Bullet's height is the straight part between the two round ends.
    const float straight = std::max(std::abs(height) * along - 2 * r, 0.0f);
    if (axis == 0) return new btCapsuleShapeX(r, straight);
    if (axis == 2) return new btCapsuleShapeZ(r, straight);
    return new btCapsuleShape(r, straight);
}

Collider::ShapeKey CapsuleCollider::Key() const {
    return {{radius, height, float(direction), center.x, center.y, center.z}};
}

}  // namespace trayek
