#include "platform/physics/BoxCollider.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/physics/BulletConvert.h"

#include <algorithm>

namespace trayek {

REGISTER_COMPONENT(BoxCollider, Collider).Field("size", &BoxCollider::size);

btCollisionShape* BoxCollider::BuildShape(const glm::vec3& scale, bool onBody) const {
    glm::vec3 half = glm::max(glm::abs(size * scale) * 0.5f, glm::vec3(1e-4f));
    auto* box = new btBoxShape(ToBt(half));
    // A moving box touching a triangle mesh gets a full face of contact points at once (not one
    // corner per step, which tips and slides it).
    if (onBody) box->initializePolyhedralFeatures();
    return box;
}

Collider::ShapeKey BoxCollider::Key() const {
    return {{size.x, size.y, size.z, center.x, center.y, center.z}};
}

}  // namespace trayek
