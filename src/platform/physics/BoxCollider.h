#pragma once
// A box-shaped collision volume: walls, kerbs, buildings, vehicle bodies and trigger zones.
#include "platform/physics/Collider.h"

namespace trayek {

class BoxCollider : public Collider {
public:
    glm::vec3 size{1.0f};

protected:
    btCollisionShape* BuildShape(const glm::vec3& scale, bool onBody) const override;
    ShapeKey Key() const override;
};

}  // namespace trayek
