/*
 * Ties a collider's life to the physics world: enabling registers it, disabling or destroying
 * removes it, and the geometric questions are answered from its Bullet shape. Registration may
 * leave a collider pending until a flush, so the accessors that depend on its placement flush
 * first. What the world knows about a collider lives in state_, which the world fills in.
 */
#include "platform/physics/Collider.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace trayek {

REGISTER_COMPONENT(Collider, Component)
    .Field("isTrigger", &Collider::isTrigger)
    .Field("center", &Collider::center)
    .Field("friction", &Collider::friction)
    .Field("bounciness", &Collider::bounciness);

// state_ is left at its defaults: a copy that shared the id and shape pointer would remove or free
// what belongs to the original.
Collider::Collider(const Collider& other)
    : Component(other),
      isTrigger(other.isTrigger),
      center(other.center),
      friction(other.friction),
      bounciness(other.bounciness) {}

Collider::~Collider() {
    // OnDisable normally took it out; a collider destroyed without it leaves silently.
    if (state_.id)
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().RemoveCollider(*this, false);
}

void Collider::OnEnable() { PhysicsWorld::Get().impl().AddCollider(*this); }

void Collider::OnDisable() {
    // Find may return null, in which case there is no world left to leave.
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().RemoveCollider(*this, true);
}

Rigidbody* Collider::attachedRigidbody() const {
    if (state_.pendingBind)
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().FlushPending();
    return state_.body;
}

int Collider::layer() const { return gameObject().layer(); }

Bounds Collider::bounds() const {
    if (state_.pendingBind)
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().FlushPending();
    const btCollisionShape* shape = nullptr;
    btTransform xf;
    Bounds b(transform().position(), glm::vec3(0.0f));
    if (!PhysicsWorldImpl::ShapeTransform(*this, shape, xf)) return b;
    btVector3 lo, hi;
    shape->getAabb(xf, lo, hi);
    b.SetMinMax(ToGlm(lo), ToGlm(hi));
    return b;
}

glm::vec3 Collider::ClosestPoint(const glm::vec3& point) const {
    if (state_.pendingBind)
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().FlushPending();
    const btCollisionShape* shape = nullptr;
    btTransform xf;
    if (!PhysicsWorldImpl::ShapeTransform(*this, shape, xf)) return point;
    btVector3 lo, hi;
    // The box serves only to bound the search distance below; the answer comes from the shape
    // itself.
    shape->getAabb(xf, lo, hi);
    // Far enough to reach any part of the shape from the point.
    const float reach = (hi - lo).length() + (ToBt(point) - (lo + hi) * 0.5f).length();
    btVector3 closest;
    bool inside = false;
    if (!ClosestPointOnShape(shape, xf, ToBt(point), reach, closest, inside)) return point;
    return ToGlm(closest);
}

}  // namespace trayek
