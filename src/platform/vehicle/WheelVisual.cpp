/*
 * Keeps a wheel mesh turned like its physics wheel. Awake stores the mesh's rotation relative to
 * the vehicle, and LateUpdate reads the wheel's world pose and puts that offset back on top. Only
 * the rotation is written; the mesh's position is left to its parent.
 */
#include "platform/vehicle/WheelVisual.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <glm/gtx/norm.hpp>

namespace trayek {

REGISTER_COMPONENT(WheelVisual, Component)
    .Field("wheel", &WheelVisual::wheel)
    .Field("findWheel", &WheelVisual::findWheel);

namespace {
// Without a rigidbody above the mesh, the topmost transform stands in as the vehicle.
Transform& VehicleOf(const Component& c) {
    if (Rigidbody* body = c.GetComponentInParent<Rigidbody>()) return body->transform();
    return *c.transform().root();
}
}  // namespace

// The authored rotation is taken relative to the vehicle, so a copy made from a template anywhere
// in the world keeps it.
void WheelVisual::Awake() {
    // Measured again after the mesh has turned, the offset would include that turn.
    if (offsetTaken_) return;
    offset_ = glm::inverse(VehicleOf(*this).rotation()) * transform().rotation();
    offsetTaken_ = true;
}

void WheelVisual::ApplyRotation(const glm::quat& wheelRotation) {
    // The order matters: while the wheel's rotation equals the vehicle's, the vehicle's inverse
    // inside offset_ cancels it and the authored rotation comes out.
    transform().SetRotation(glm::normalize(wheelRotation * offset_));
}

void WheelVisual::FindWheel() {
    Rigidbody* body = GetComponentInParent<Rigidbody>();
    if (!body) return;
    const glm::vec3 here = transform().position();
    WheelCollider* best = nullptr;
    float bestDistance = 0;
    for (WheelCollider* w : body->wheels()) {
        glm::vec3 p;
        glm::quat q;
        w->GetWorldPose(p, q);
        const float d = glm::distance2(p, here);
        // Squared distances give the same order without a root; on a tie the earlier wheel stays.
        if (!best || d < bestDistance) best = w, bestDistance = d;
    }
    // With no wheels yet, `wheel` stays none and LateUpdate searches again next frame.
    if (best) wheel = best;
}

void WheelVisual::LateUpdate() {
    WheelCollider* w = wheel.Get();
    if (!w && findWheel) {
        FindWheel();
        w = wheel.Get();
    }
    if (!w) return;
    glm::vec3 position;
    glm::quat rotation;
    w->GetWorldPose(position, rotation);
    ApplyRotation(rotation);
}

}  // namespace trayek
