#pragma once
// A capsule (a cylinder with round ends) along one local axis: people and poles. `height` is the
// full length including both round ends.
#include "platform/physics/Collider.h"

namespace trayek {

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f;
    int direction = 1;  // 0: x, 1: y, 2: z

protected:
    btCollisionShape* BuildShape(const glm::vec3& scale, bool onBody) const override;
    ShapeKey Key() const override;
};

}  // namespace trayek
