#pragma once
// Whether a camera sees a box: the box touches the camera's view (the six planes of its frustum),
// its layer is drawn by the camera, and it is not beyond the layer's cull distance. Made once per
// camera and frame (it takes a snapshot of the camera), then asked for many boxes. The renderer
// and the occlusion system use it.
//
// A box is beyond a layer's cull distance when even its nearest part is: by depth along the
// camera's forward axis, or by straight distance for a camera with layerCullSpherical.
#include "platform/physics/Bounds.h"
#include "platform/render/Plane.h"

#include <array>
#include <cstdint>

namespace trayek {

class Camera;

class CameraViewCheck {
public:
    enum PlaneIndex { kLeft, kRight, kBottom, kTop, kNear, kFar };

    CameraViewCheck() = default;
    explicit CameraViewCheck(const Camera& camera);

    // Touching a plane counts as inside.
    bool InFrustum(const Bounds& box) const;
    bool InFrustum(const glm::vec3& point) const;
    bool WithinCullDistance(const Bounds& box, int layer) const;
    bool DrawsLayer(int layer) const { return (cullingMask_ >> (layer & 31)) & 1u; }
    // All three.
    bool IsVisible(const Bounds& box, int layer) const {
        return DrawsLayer(layer) && InFrustum(box) && WithinCullDistance(box, layer);
    }

    // Inward-facing planes in world space.
    const std::array<Plane, 6>& planes() const { return planes_; }

private:
    std::array<Plane, 6> planes_{};
    std::array<float, 32> cullDistance_{};  // per layer; the far plane when none is set
    glm::vec3 position_{0.0f};
    glm::vec3 forward_{0.0f, 0.0f, 1.0f};
    uint32_t cullingMask_ = 0;
    bool spherical_ = false;
};

}  // namespace trayek
