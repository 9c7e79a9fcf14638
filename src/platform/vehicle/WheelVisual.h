#pragma once
// A wheel mesh that turns and steers with its physics wheel. It keeps the rotation it was
// authored with (a cylinder lying on its side, say) and adds the wheel's steering and spin to it,
// so the mesh needs no special pose of its own. Its wheel is set in the template, or found at run
// time as the nearest wheel of the vehicle it sits on (for wheels a controller makes itself).
// A vehicle behaviour that reads the wheels itself can hand it the rotation instead.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace trayek {

class WheelCollider;

class WheelVisual : public Component {
public:
    Ref<WheelCollider> wheel;  // none: the nearest wheel of the vehicle, once it has wheels
    bool findWheel = true;     // look for the nearest wheel when `wheel` is none

    // Turns the mesh to a wheel's world rotation (steer and spin), keeping its authored offset.
    void ApplyRotation(const glm::quat& wheelRotation);
    // The wheel the mesh follows, or none.
    WheelCollider* boundWheel() const { return wheel.Get(); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void FindWheel();

    glm::quat offset_{1.0f, 0.0f, 0.0f, 0.0f};  // authored rotation relative to the vehicle
    bool offsetTaken_ = false;
};

}  // namespace trayek
