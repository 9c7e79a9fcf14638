#pragma once
// A ball-shaped collision volume. Under a non-uniform scale the largest axis scale applies.
#include "platform/physics/Collider.h"

namespace trayek {

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    btCollisionShape* BuildShape(const glm::vec3& scale, bool onBody) const override;
    ShapeKey Key() const override;
};

}  // namespace trayek
