#include "world/Vant_BreakawayProp.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

#include <cmath>

using namespace trayek;

Static<Event<Vant_BreakawayProp&, Rigidbody&, float>> Vant_BreakawayProp::OnKnocked;

REGISTER_COMPONENT(Vant_BreakawayProp, Component)
    .Field("mass", &Vant_BreakawayProp::mass)
    .Field("solidCenter", &Vant_BreakawayProp::solidCenter)
    .Field("solidSize", &Vant_BreakawayProp::solidSize)
    .Field("minSpeed", &Vant_BreakawayProp::minSpeed)
    .Field("minMass", &Vant_BreakawayProp::minMass)
    .Field("impactSound", &Vant_BreakawayProp::impactSound)
    .Field("switchOff", &Vant_BreakawayProp::switchOff)
    .Field("standing", &Vant_BreakawayProp::standing)
    .Field("knockedBy", &Vant_BreakawayProp::knockedBy)
    .Field("knockedLayer", &Vant_BreakawayProp::knockedLayer)
    .Operation("Settle", &Vant_BreakawayProp::Settle);

namespace {

void ClearStatic(GameObject& g) {
    // A knocked prop moves from now on: it leaves the fixed world's shortcuts.
    g.isStatic = false;
    for (Transform* child : g.transform().children()) ClearStatic(child->gameObject());
}

}  // namespace

void Vant_BreakawayProp::OnTriggerEnter(Collider& other) {
    if (knocked_ || other.isTrigger) return;
    Rigidbody* by = other.attachedRigidbody();
    if (!by || by->isKinematic || by->mass < minMass) return;
    if (!knockedBy.empty() && LayerMask::LayerToName(other.layer()) != knockedBy) return;
    // Only a vehicle someone drives knocks it over; one that is merely moved about (placed,
    // pushed by code) passes as the traffic does.
    if (VehicleController* vc = by->GetComponent<VehicleController>(); !vc || !vc->hasDriver()) return;
    glm::vec3 v = by->GetPointVelocity(transform().position());
    v.y = 0;
    if (Mathf::Magnitude(v) < minSpeed) return;
    // The vehicle's own shape must reach the prop's post, not just the volume round it.
    const glm::vec3 post = transform().TransformPoint(solidCenter);
    glm::vec3 near = other.ClosestPoint(post) - post;
    near.y = 0;
    if (Mathf::Magnitude(near) > std::max(solidSize.x, solidSize.z) * 0.5f + 0.5f) return;
    Knock(*by);
}

void Vant_BreakawayProp::Knock(Rigidbody& by) {
    if (knocked_) return;
    knocked_ = true;
    glm::vec3 v = by.GetPointVelocity(transform().position());
    v.y = 0;
    const float speed = Mathf::Magnitude(v);
    const glm::vec3 dir = speed > 0.01f ? v / speed : transform().forward();

    for (Collider* c : gameObject().GetComponents<Collider>())
        if (c->isTrigger) c->SetEnabled(false);
    ClearStatic(gameObject());
    if (GameObject* light = switchOff.Get()) light->SetActive(false);
    if (GameObject* post = standing.Get()) post->SetActive(false);

    // Knocked, it keeps to the props' layer: it falls to the ground and meets the traffic, but it
    // neither hangs on the bus that threw it nor sets off the zones it tumbles through.
    if (const int layer = LayerMask::NameToLayer(knockedLayer); layer >= 0) gameObject().SetLayer(layer);
    BoxCollider& box = gameObject().AddComponent<BoxCollider>();
    box.center = solidCenter;
    box.size = solidSize;
    box.friction = 0.7f;
    solid_ = Ref<Collider>(&box);
    Rigidbody& body = gameObject().AddComponent<Rigidbody>();
    body.mass = mass;
    body.angularDrag = 0.4f;
    body.drag = 0.1f;
    // Thrown a little faster than the vehicle, so it clears the bumper, and toppling away from it.
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 thrown = v * 1.15f + up * std::min(1.5f, 0.15f * speed);
    body.SetVelocity(thrown);
    const float height = std::max(0.5f, solidCenter.y);
    body.SetAngularVelocity(glm::cross(up, dir) * std::min(6.0f, speed * 0.6f / height));
    // What the prop took, the vehicle gave.
    by.AddForce(-thrown * mass, ForceMode::Impulse);
    if (GameTrace::Enabled())
        GameTrace::Write("propKnocked", {{"prop", gameObject().name},
                                         {"by", by.gameObject().name},
                                         {"kmh", std::round(speed * 36.0f) / 10.0f}});
    OnKnocked.Raise(*this, by, speed);
    Invoke("Settle", 2.5f);
}

void Vant_BreakawayProp::Settle() {
    Rigidbody* body = GetComponent<Rigidbody>();
    if (!body || !body->enabled()) return;
    // Still tumbling: look again shortly, but never for long.
    if (Mathf::Magnitude(body->velocity()) > 0.3f && ++settleChecks_ < 8) {
        Invoke("Settle", 0.5f);
        return;
    }
    if (Collider* c = solid_.Get()) c->SetEnabled(false);
    body->SetEnabled(false);
}
