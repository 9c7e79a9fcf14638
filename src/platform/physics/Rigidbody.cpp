/*
 * Passes velocities, forces and mass changes to a Bullet body, and reads motion back from it.
 * Enabling hands the component to the physics world, and disabling or destroying it takes it out.
 * While body_ is null, velocities wait in the pending fields, poses come from the transform, and
 * forces are dropped. Move targets are only recorded here, and prevPos_/curPos_ with their
 * rotations hold the two poses that drawing blends between.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/PhysicsVehicle.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace trayek {

REGISTER_COMPONENT(Rigidbody, Component)
    .Field("mass", &Rigidbody::mass)
    .Field("drag", &Rigidbody::drag)
    .Field("angularDrag", &Rigidbody::angularDrag)
    .Field("useGravity", &Rigidbody::useGravity)
    .Field("isKinematic", &Rigidbody::isKinematic)
    .Field("constraints", &Rigidbody::constraints)
    .Field("neverSleep", &Rigidbody::neverSleep)
    .Operation("Sleep", &Rigidbody::Sleep)
    .Operation("WakeUp", &Rigidbody::WakeUp);

// Copies settings only. The Bullet body, world slot, collider and wheel lists, pose history and
// pending velocities keep their defaults, so two components never share one body.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass(other.mass),
      drag(other.drag),
      angularDrag(other.angularDrag),
      useGravity(other.useGravity),
      isKinematic(other.isKinematic),
      constraints(other.constraints),
      neverSleep(other.neverSleep),
      substepThreshold_(other.substepThreshold_),
      substepsBelow_(other.substepsBelow_),
      substepsAbove_(other.substepsAbove_),
      customCenterOfMass_(other.customCenterOfMass_),
      centerOfMass_(other.centerOfMass_) {}

Rigidbody::~Rigidbody() {
    // A zero id_ means the body is not registered, so there is nothing to remove. Find may return
    // no world, which is checked before use.
    if (id_)
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().RemoveBody(*this);
}

void Rigidbody::OnEnable() { PhysicsWorld::Get().impl().AddBody(*this); }

void Rigidbody::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().RemoveBody(*this);
}

glm::vec3 Rigidbody::velocity() const { return body_ ? ToGlm(body_->getLinearVelocity()) : pendingVelocity_; }

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!body_) {
        pendingVelocity_ = v;
        return;
    }
    if (isKinematic) return;
    body_->setLinearVelocity(ToBt(v));
    // Setting a velocity does not wake a sleeping Bullet body, so a nonzero one must activate it.
    // Zero leaves a resting body asleep.
    if (v != glm::vec3(0.0f)) body_->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
    return body_ ? ToGlm(body_->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (!body_) {
        pendingAngularVelocity_ = w;
        return;
    }
    if (isKinematic) return;
    body_->setAngularVelocity(ToBt(w));
    if (w != glm::vec3(0.0f)) body_->activate(true);
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
    if (!body_) return pendingVelocity_;
    // Bullet wants the offset from the centre of mass and adds the spin's share there. At 2 rad/s
    // about Y, a point 3 m out along X gains 6 m/s towards -Z.
    return ToGlm(body_->getVelocityInLocalPoint(ToBt(worldPoint) - body_->getCenterOfMassPosition()));
}

glm::vec3 Rigidbody::centerOfMass() const {
    // A computed centre may depend on work the world has queued, so that is flushed before
    // reading. A centre set by hand needs no flush.
    if (body_ && !customCenterOfMass_)
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().FlushPending();
    return centerOfMass_;
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
    customCenterOfMass_ = true;
    if (!body_) {
        centerOfMass_ = local;
        return;
    }
    // The world keeps the object's pose and moves Bullet's body frame to the new centre.
    PhysicsWorldImpl& w = PhysicsWorld::Get().impl();
    glm::vec3 pos;
    glm::quat rot;
    // The object's pose must be read while centerOfMass_ still holds the old centre, because
    // Bullet's frame sits at the centre of mass. Read after the change, the same frame would yield
    // a shifted object.
    w.ObjectPose(*this, pos, rot);
    centerOfMass_ = local;
    body_->setWorldTransform(w.BodyTransform(*this, pos, rot));
    // Bullet keeps a second transform for interpolation, which would otherwise still refer to the
    // old centre.
    body_->setInterpolationWorldTransform(body_->getWorldTransform());
    w.UpdateMassProperties(*this);
}

void Rigidbody::ResetCenterOfMass() {
    customCenterOfMass_ = false;
    // Only marks the mass properties for recomputing; centerOfMass_ keeps its old value until that
    // happens.
    if (body_) shapeDirty_ = true;
}

glm::vec3 Rigidbody::worldCenterOfMass() const {
    if (body_) return ToGlm(body_->getCenterOfMassPosition());
    return transform().TransformPoint(centerOfMass_);
}

glm::vec3 Rigidbody::position() const { return body_ ? curPos_ : transform().position(); }
glm::quat Rigidbody::rotation() const { return body_ ? curRot_ : transform().rotation(); }

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!body_ || isKinematic) return;
    const btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides force by mass, so multiplying first cancels it: 3 m/s² on 1200 kg
            // becomes 3600 N.
            body_->applyCentralForce(f * std::max(mass, 1e-4f));
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Writing the velocity directly bypasses Bullet's linear factor, so it is applied
            // here. An axis with factor 0 gains no speed.
            body_->setLinearVelocity(body_->getLinearVelocity() + f * body_->getLinearFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeForce(const glm::vec3& localForce, ForceMode mode) {
    AddForce(rotation() * localForce, mode);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!body_ || isKinematic) return;
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body_->applyTorque(t);
            break;
        case ForceMode::Impulse:
            body_->applyTorqueImpulse(t);
            break;
        case ForceMode::Acceleration: {
            // An angular acceleration whatever the inertia: torque = I × a.
            const btMatrix3x3 inertia = body_->getInvInertiaTensorWorld().inverse();
            body_->applyTorque(inertia * t);
            break;
        }
        case ForceMode::VelocityChange:
            body_->setAngularVelocity(body_->getAngularVelocity() + t * body_->getAngularFactor());
            break;
    }
    body_->activate(true);
}

void Rigidbody::AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
    AddTorque(rotation() * localTorque, mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPosition, ForceMode mode) {
    if (!body_ || isKinematic) return;
    const btVector3 rel = ToBt(worldPosition) - body_->getCenterOfMassPosition();
    btVector3 f = ToBt(force);
    // The two modes that ignore mass are first turned into a force or an impulse; the next test
    // picks which. A VelocityChange of 2 m/s on 1000 kg becomes an impulse of 2000 N·s.
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) f *= std::max(mass, 1e-4f);
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        body_->applyForce(f, rel);
    else
        body_->applyImpulse(f, rel);
    body_->activate(true);
}

void Rigidbody::MovePosition(const glm::vec3& p) {
    // Only stores the target and its flag, so a second call before the target is used replaces the
    // first.
    movePos_ = p;
    hasMoveTarget_ = true;
}

void Rigidbody::MoveRotation(const glm::quat& r) {
    moveRot_ = glm::normalize(r);
    hasMoveRotation_ = true;
}

void Rigidbody::Sleep() {
    // With deactivation disabled the body cannot sleep, and returning here also keeps its
    // velocities from being zeroed.
    if (!body_ || awake_) return;
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // The true argument forces the wake-up, since Bullet otherwise skips static and kinematic
    // bodies.
    if (body_) body_->activate(true);
}

bool Rigidbody::IsSleeping() const { return body_ && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::InterpolatedPose(float alpha, glm::vec3& pos, glm::quat& rot) const {
    if (!body_) {
        pos = transform().position();
        rot = transform().rotation();
        return;
    }
    // Clamping rules out extrapolation past either step. Between x = 10 and x = 12, an alpha of
    // 0.25 gives 10.5.
    const float a = std::clamp(alpha, 0.0f, 1.0f);
    pos = glm::mix(prevPos_, curPos_, a);
    rot = glm::slerp(prevRot_, curRot_, a);
}

}  // namespace trayek
