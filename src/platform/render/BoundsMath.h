#pragma once
// Box operations the renderers and the view checks need beyond the shared Bounds type.
#include "platform/physics/Bounds.h"
#include "platform/render/Ray.h"

#include <glm/glm.hpp>

namespace trayek {

class BoundsMath {
public:
    // The box around `box` carried through an affine matrix (rotation, scale, translation).
    static Bounds Transformed(const Bounds& box, const glm::mat4& matrix);
    // The point of the box nearest to `point` (the point itself when inside).
    static glm::vec3 ClosestPoint(const Bounds& box, const glm::vec3& point);
    static float SqrDistance(const Bounds& box, const glm::vec3& point);
    // Half the box's reach along a direction: how far its corners stand out from the centre.
    static float Reach(const Bounds& box, const glm::vec3& direction);
    // The distance along the ray to where it enters the box (0 when it starts inside).
    static bool IntersectRay(const Bounds& box, const Ray& ray, float& distance);
};

}  // namespace trayek
