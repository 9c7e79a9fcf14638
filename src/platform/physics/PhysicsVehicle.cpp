/*
 * Drives a Bullet raycast vehicle from a body's wheel components. The constructor adds the wheels
 * in the order of the body's wheel list and PreStep pairs the two by index, so a changed list
 * needs a new vehicle. PreStep copies the settings, turns torques into forces limited by the last
 * known wheel load, and runs the substeps. PostStep then refreshes the wheel poses, and Rpm reads
 * the spin using the substep length that PreStep stored.
 */
#include "platform/physics/PhysicsVehicle.h"

#include "platform/engine/Mathf.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

namespace trayek {

namespace {
// Bullet caps each wheel's suspension force; the game's springs decide instead.
constexpr float kNoSuspensionCap = 1e9f;
// Bullet damps the spin of a wheel in the air by this factor per update.
constexpr float kAirSpinDamping = 0.99f;
}  // namespace

PhysicsVehicle::PhysicsVehicle(PhysicsQueryIndex& index, Rigidbody& body)
    : body_(body), raycaster_(index, body) {
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning_, body.body_, &raycaster_);
    vehicle_->setCoordinateSystem(0, 1, 2);
    // Bullet's body frame has its origin at the centre of mass, so wheel positions are given
    // relative to it.
    const glm::vec3 com = body.centerOfMass();
    for (WheelCollider* w : body.wheels_) {
        glm::vec3 dir = w->localRot_ * glm::vec3(0, -1, 0);
        glm::vec3 axle = w->localRot_ * glm::vec3(-1, 0, 0);
        float travel = std::max(w->suspensionDistance, 0.001f);
        btWheelInfo& wi = vehicle_->addWheel(ToBt(w->localPos_ - com), ToBt(dir), ToBt(axle), travel,
                                             std::max(w->radius, 0.01f), tuning_, w->localPos_.z > com.z);
        wi.m_maxSuspensionTravelCm = travel * 100.0f;
        wi.m_wheelsSuspensionForce = 0;
        wi.m_skidInfo = 1;
    }
    body.body_->forceActivationState(DISABLE_DEACTIVATION);
}

void PhysicsVehicle::PreStep(float dt) {
    btRigidBody& chassis = *body_.body_;
    const float invMass = chassis.getInvMass();
    // A kinematic body has an inverse mass of 0, so its own mass setting stands in.
    const float mass = invMass > 0 ? 1.0f / invMass : std::max(body_.mass, 0.001f);
    const float speed = chassis.getLinearVelocity().length();
    steps_ = std::clamp(speed < body_.substepThreshold_ ? body_.substepsBelow_ : body_.substepsAbove_, 1, 32);
    subDt_ = dt / float(steps_);
    const glm::vec3 com = body_.centerOfMass();

    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        WheelCollider& w = *body_.wheels_[i];
        btWheelInfo& wi = vehicle_->getWheelInfo(i);
        wi.m_chassisConnectionPointCS = ToBt(w.localPos_ - com);
        wi.m_wheelDirectionCS = ToBt(w.localRot_ * glm::vec3(0, -1, 0));
        wi.m_wheelAxleCS = ToBt(w.localRot_ * glm::vec3(-1, 0, 0));
        const float travel = std::max(w.suspensionDistance, 0.001f);
        const float radius = std::max(w.radius, 0.01f);
        wi.m_suspensionRestLength1 = travel;
        wi.m_maxSuspensionTravelCm = travel * 100.0f;
        wi.m_wheelsRadius = radius;
        wi.m_suspensionStiffness = std::max(w.spring, 0.0f) / mass;
        wi.m_wheelsDampingCompression = std::max(w.damper, 0.0f) / mass;
        wi.m_wheelsDampingRelaxation = wi.m_wheelsDampingCompression;
        wi.m_maxSuspensionForce = kNoSuspensionCap;
        wi.m_frictionSlip = kBaseGrip * std::max(w.sidewaysFriction, 0.0f);
        wi.m_rollInfluence = w.rollInfluence;
        wi.m_steering = w.steerAngle * Mathf::Deg2Rad;

        // This is the load left by the previous update. A wheel in the air has none, so its drive
        // and brake both come out as 0.
        const float load = wi.m_raycastInfo.m_isInContact ? std::max(wi.m_wheelsSuspensionForce, 0.0f) : 0.0f;
        const float gripCap = kBaseGrip * std::max(w.forwardFriction, 0.0f) * load;
        const float brakeForce = std::max(w.brakeTorque, 0.0f) / radius;
        float engine = 0;
        // With radius 0.5, load 800 and forwardFriction 1 the cap is 960, so a motor torque of 600
        // asks for 1200 and gets 960.
        if (brakeForce <= 0) engine = std::clamp(w.motorTorque / radius, -gripCap, gripCap);
        float resist = std::min(brakeForce, gripCap);
        if (engine == 0) resist += kRollingResistance * load;
        wi.m_engineForce = engine;
        // Bullet takes the brake as an impulse per update but the engine as a force, so only the
        // brake is scaled by the substep.
        wi.m_brake = resist * subDt_;
    }
    // Substeps change the chassis velocity only; its pose stays put until the world's step.
    for (int k = 0; k < steps_; ++k) {
        raycaster_.BeginUpdate(vehicle_->getNumWheels());
        vehicle_->updateVehicle(subDt_);
    }
}

void PhysicsVehicle::PostStep() {
    // Bullet's pose update forgets the ground contact; the contact of the step is kept.
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) {
        btWheelInfo& wi = vehicle_->getWheelInfo(i);
        const bool contact = wi.m_raycastInfo.m_isInContact;
        vehicle_->updateWheelTransform(i, false);
        wi.m_raycastInfo.m_isInContact = contact;
    }
}

float PhysicsVehicle::Rpm(int wheel) const {
    if (wheel < 0 || wheel >= vehicle_->getNumWheels() || subDt_ <= 0) return 0;
    const btWheelInfo& wi = vehicle_->getWheelInfo(wheel);
    // Bullet applies the factor after each update, on the ground too, so it is divided out. At 10
    // rad/s and a substep of 0.004 the stored 0.0396 gives 10 again, about 95.5 rpm.
    const float radPerSecond = wi.m_deltaRotation / (kAirSpinDamping * subDt_);
    return radPerSecond * 60.0f / (2.0f * Mathf::PI);
}

}  // namespace trayek
