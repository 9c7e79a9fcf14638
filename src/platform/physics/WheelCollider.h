#pragma once
// A physics wheel on a child of a body's object: a suspension ray cast down from the object's
// position, a spring and damper that carry the body, and tyre grip driven by motor and brake
// torque. The object's position is the top of the suspension; the wheel centre hangs up to
// `suspensionDistance` below it. The visual wheel copies GetWorldPose.
#include "platform/engine/Component.h"
#include "platform/physics/WheelHit.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

struct btWheelInfo;

namespace trayek {

class Rigidbody;
class PhysicsWorld;
class PhysicsVehicle;

class WheelCollider : public Component {
public:
    float radius = 0.5f;
    float suspensionDistance = 0.3f;  // full travel, metres
    float spring = 35000.0f;          // N per metre of compression
    float damper = 4500.0f;           // N per m/s of compression speed
    float mass = 20.0f;               // kg; not simulated (the tyre has no spin inertia)
    float forwardFriction = 1.0f;     // grip stiffness along the rolling direction
    float sidewaysFriction = 1.0f;    // grip stiffness across it
    float steerAngle = 0.0f;          // degrees, positive to the right
    float motorTorque = 0.0f;         // N·m, positive drives forward
    float brakeTorque = 0.0f;         // N·m, not negative
    float rollInfluence = 0.1f;  // 0: side grip acts at the axle height (no body roll), 1: at the contact

    WheelCollider() = default;
    WheelCollider(const WheelCollider& other);  // the settings; a copy joins its own body
    ~WheelCollider() override;

    // Rotation rate, revolutions per minute (positive rolling forward).
    float rpm() const;
    bool isGrounded() const;
    // The contact with the ground after the last physics step; false in the air. The slips are
    // speeds at the contact: sideways, the ground's speed across the tyre; forward, the tyre
    // surface's speed minus the ground's along it.
    bool GetGroundHit(WheelHit& hit) const;
    // World pose of the wheel centre, steered and spun, for the visual wheel.
    void GetWorldPose(glm::vec3& position, glm::quat& rotation) const;
    // Wheel force updates per physics step: `stepsBelow` while the body is slower than
    // `speedThreshold` (m/s), else `stepsAbove`. Applies to every wheel of the body.
    void ConfigureVehicleSubsteps(float speedThreshold, int stepsBelow, int stepsAbove);

    // The body this wheel drives, or none.
    Rigidbody* attachedRigidbody() const;
    // Compression of the suspension, 0 fully extended to 1 fully compressed (0 in the air).
    float compression() const;
    // Spin angle in degrees (grows while rolling forward, wraps at 360).
    float rotationAngle() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    friend class PhysicsVehicle;
    friend class Physics;

    const btWheelInfo* Info() const;  // Bullet's state of this wheel, none without a vehicle

    Rigidbody* body_ = nullptr;
    int index_ = -1;  // wheel index in the body's vehicle
    uint64_t seenVersion_ = ~0ull;
    glm::vec3 localPos_{0.0f};  // suspension top relative to the body's object
    glm::quat localRot_{1.0f, 0.0f, 0.0f, 0.0f};
    bool pendingBind_ = false;
};

}  // namespace trayek
