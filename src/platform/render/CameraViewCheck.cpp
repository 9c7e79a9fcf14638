#include "platform/render/CameraViewCheck.h"

#include "platform/engine/Transform.h"
#include "platform/render/BoundsMath.h"
#include "platform/render/Camera.h"

#include <cmath>

namespace trayek {

CameraViewCheck::CameraViewCheck(const Camera& camera) {
    // The planes of clip space (−w ≤ x, y, z ≤ w) taken back into the world through the
    // camera's matrices: each is a sum or difference of the matrix's fourth row and another.
    glm::mat4 m = camera.ViewProjectionMatrix();
    auto row = [&](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    glm::vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        glm::vec3 n(p[i]);
        float len = glm::length(n);
        planes_[size_t(i)] = len > 0 ? Plane(n / len, p[i].w / len) : Plane(glm::vec3(0, 1, 0), 0.0f);
    }
    for (int layer = 0; layer < 32; ++layer) cullDistance_[size_t(layer)] = camera.LayerCullDistance(layer);
    position_ = camera.transform().position();
    forward_ = camera.transform().forward();
    cullingMask_ = uint32_t(camera.cullingMask);
    spherical_ = camera.layerCullSpherical;
}

bool CameraViewCheck::InFrustum(const Bounds& box) const {
    for (const Plane& pl : planes_) {
        // The box corner furthest along the plane's normal decides.
        if (pl.GetDistanceToPoint(box.center) + BoundsMath::Reach(box, pl.normal) < 0) return false;
    }
    return true;
}

bool CameraViewCheck::InFrustum(const glm::vec3& point) const {
    for (const Plane& pl : planes_)
        if (pl.GetDistanceToPoint(point) < 0) return false;
    return true;
}

bool CameraViewCheck::WithinCullDistance(const Bounds& box, int layer) const {
    float limit = cullDistance_[size_t(layer & 31)];
    if (spherical_) return BoundsMath::SqrDistance(box, position_) <= limit * limit;
    return glm::dot(forward_, box.center - position_) - BoundsMath::Reach(box, forward_) <= limit;
}

}  // namespace trayek
