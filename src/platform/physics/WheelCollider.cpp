/*
 * Exposes one wheel of a Bullet vehicle: its spin, suspension, ground contact and pose. The
 * component registers with the physics world when enabled, and body_ with index_ then locate its
 * wheel in the body's vehicle. Most getters go through Info, and answer with zero, false or a
 * hanging pose when it returns null. Steering enters the contact directions and the pose from
 * steerAngle here.
 */
#include "platform/physics/WheelCollider.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/PhysicsVehicle.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

#include <algorithm>
#include <cmath>

namespace trayek {

REGISTER_COMPONENT(WheelCollider, Component)
    .Field("radius", &WheelCollider::radius)
    .Field("suspensionDistance", &WheelCollider::suspensionDistance)
    .Field("spring", &WheelCollider::spring)
    .Field("damper", &WheelCollider::damper)
    .Field("mass", &WheelCollider::mass)
    .Field("forwardFriction", &WheelCollider::forwardFriction)
    .Field("sidewaysFriction", &WheelCollider::sidewaysFriction)
    .Field("steerAngle", &WheelCollider::steerAngle)
    .Field("motorTorque", &WheelCollider::motorTorque)
    .Field("brakeTorque", &WheelCollider::brakeTorque)
    .Field("rollInfluence", &WheelCollider::rollInfluence);

const btWheelInfo* WheelCollider::Info() const {
    // The index is checked against the vehicle's present wheel count. The result points into the
    // vehicle's own wheel array, so it is fetched on each use and not kept.
    if (!body_ || !body_->vehicle_ || index_ < 0 || index_ >= body_->vehicle_->vehicle().getNumWheels())
        return nullptr;
    return &body_->vehicle_->vehicle().getWheelInfo(index_);
}

// Copies the settings but not body_ or index_, which tie the original to its own place on a
// vehicle.
WheelCollider::WheelCollider(const WheelCollider& other)
    : Component(other),
      radius(other.radius),
      suspensionDistance(other.suspensionDistance),
      spring(other.spring),
      damper(other.damper),
      mass(other.mass),
      forwardFriction(other.forwardFriction),
      sidewaysFriction(other.sidewaysFriction),
      steerAngle(other.steerAngle),
      motorTorque(other.motorTorque),
      brakeTorque(other.brakeTorque),
      rollInfluence(other.rollInfluence) {}

WheelCollider::~WheelCollider() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().RemoveWheel(*this);
}

void WheelCollider::OnEnable() { PhysicsWorld::Get().impl().AddWheel(*this); }

void WheelCollider::OnDisable() {
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().RemoveWheel(*this);
}

Rigidbody* WheelCollider::attachedRigidbody() const {
    // A wheel still waiting to be bound has no settled body, so the world's queued work runs
    // before body_ is read.
    if (pendingBind_)
        if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().FlushPending();
    return body_;
}

float WheelCollider::rpm() const {
    if (!body_ || !body_->vehicle_ || index_ < 0) return 0;
    return body_->vehicle_->Rpm(index_);
}

bool WheelCollider::isGrounded() const {
    const btWheelInfo* wi = Info();
    return wi && wi->m_raycastInfo.m_isInContact;
}

float WheelCollider::compression() const {
    const btWheelInfo* wi = Info();
    if (!wi || !wi->m_raycastInfo.m_isInContact || wi->m_suspensionRestLength1 <= 0) return 0;
    // A rest length of 0.4 with a current length of 0.3 gives 0.25. The guard above keeps a rest
    // length of zero from being divided by.
    return std::clamp(1.0f - wi->m_raycastInfo.m_suspensionLength / wi->m_suspensionRestLength1, 0.0f, 1.0f);
}

float WheelCollider::rotationAngle() const {
    const btWheelInfo* wi = Info();
    if (!wi) return 0;
    float deg = std::fmod(wi->m_rotation * Mathf::Rad2Deg, 360.0f);
    // fmod keeps the sign of its input, so -390 degrees becomes -30 and then 330.
    return deg < 0 ? deg + 360.0f : deg;
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    // Cleared first, so a caller that gets false holds default values and no stale contact.
    hit = WheelHit{};
    const btWheelInfo* wi = Info();
    if (!wi || !wi->m_raycastInfo.m_isInContact) return false;
    const btRigidBody& chassis = *body_->body_;
    const glm::vec3 n = glm::normalize(ToGlm(wi->m_raycastInfo.m_contactNormalWS));
    const glm::quat r = ToGlm(chassis.getWorldTransform().getRotation()) * localRot_ *
                        Mathf::AngleAxis(steerAngle, glm::vec3(0, 1, 0));
    glm::vec3 fwd = r * glm::vec3(0, 0, 1);
    glm::vec3 side = r * glm::vec3(1, 0, 0);
    // Removing the part along the normal lays both directions in the ground plane, so slip on a
    // slope is measured along the surface.
    fwd = glm::normalize(fwd - n * glm::dot(fwd, n));
    side = glm::normalize(side - n * glm::dot(side, n));
    const btVector3 p = wi->m_raycastInfo.m_contactPointWS;
    // Takes the chassis velocity at the contact point, which includes the body's spin and so
    // differs between wheels in a turn.
    const glm::vec3 v = ToGlm(chassis.getVelocityInLocalPoint(p - chassis.getCenterOfMassPosition()));
    // Converts revolutions per minute to tread speed: 600 rpm at radius 0.3 is about 18.85 m/s.
    const float surface = rpm() * 2.0f * Mathf::PI / 60.0f * wi->m_wheelsRadius;
    hit.point = ToGlm(p);
    hit.normal = n;
    hit.forwardDir = fwd;
    hit.sidewaysDir = side;
    hit.force = wi->m_wheelsSuspensionForce;
    // Positive when the tread outruns the ground, as in wheelspin, and negative when it lags, as
    // in braking. At 18.85 m/s of tread over 18 m/s of travel it is 0.85.
    hit.forwardSlip = surface - glm::dot(v, fwd);
    hit.sidewaysSlip = glm::dot(v, side);
    hit.collider = body_->vehicle_->GroundOf(index_);
    return true;
}

void WheelCollider::GetWorldPose(glm::vec3& position, glm::quat& rotation) const {
    const btWheelInfo* wi = Info();
    if (!wi) {
        // Not on a vehicle: the wheel hangs at full travel below its object.
        rotation = transform().rotation();
        position = transform().position() - rotation * glm::vec3(0, suspensionDistance, 0);
        return;
    }
    const btRigidBody& chassis = *body_->body_;
    position = ToGlm(wi->m_worldTransform.getOrigin());
    // The rightmost turn acts first: roll about the axle, then steering, then the wheel's
    // mounting, then the chassis. Another order would tilt the axle as the wheel rolls.
    rotation = glm::normalize(ToGlm(chassis.getWorldTransform().getRotation()) * localRot_ *
                              Mathf::AngleAxis(steerAngle, glm::vec3(0, 1, 0)) *
                              Mathf::AngleAxis(rotationAngle(), glm::vec3(1, 0, 0)));
}

void WheelCollider::ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
    // A wheel enabled just before this call may not be bound yet; without the flush body_ could be
    // null and the settings lost.
    if (PhysicsWorld* w = PhysicsWorld::Find()) w->impl().FlushPending();
    if (!body_) return;
    // The values live on the body, so all its wheels share them and the last call wins. Step
    // counts are held to 1 to 32, so 0 becomes 1.
    body_->substepThreshold_ = speedThreshold;
    body_->substepsBelow_ = std::clamp(stepsBelow, 1, 32);
    body_->substepsAbove_ = std::clamp(stepsAbove, 1, 32);
}

}  // namespace trayek
