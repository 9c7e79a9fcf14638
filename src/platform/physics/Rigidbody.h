#pragma once
// A body moved by the physics world: its object's transform follows the simulated pose after each
// physics step, and setting the transform's position or rotation from code teleports the body.
// The colliders on the object and its children (down to the next body) form its shape. A
// kinematic body is moved by code (MovePosition/MoveRotation or its transform) and pushes dynamic
// bodies without being pushed back.
#include "platform/engine/Component.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <vector>

class btRigidBody;
class btCompoundShape;

namespace trayek {

class Collider;
class WheelCollider;
class PhysicsWorld;
class PhysicsVehicle;

enum class ForceMode {
    Force,           // newtons, over the physics step
    Acceleration,    // m/s², over the step, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s, at once, whatever the mass
};

// Bits of Rigidbody::constraints.
struct RigidbodyConstraints {
    static constexpr int None = 0;
    static constexpr int FreezePositionX = 1 << 1;
    static constexpr int FreezePositionY = 1 << 2;
    static constexpr int FreezePositionZ = 1 << 3;
    static constexpr int FreezeRotationX = 1 << 4;
    static constexpr int FreezeRotationY = 1 << 5;
    static constexpr int FreezeRotationZ = 1 << 6;
    static constexpr int FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ;
    static constexpr int FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ;
    static constexpr int FreezeAll = FreezePosition | FreezeRotation;
};

class Rigidbody : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;          // linear damping, 1/s
    float angularDrag = 0.05f;  // angular damping, 1/s
    bool useGravity = true;
    bool isKinematic = false;
    int constraints = RigidbodyConstraints::None;
    bool neverSleep = false;  // keep the body awake; bodies with wheels always are

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    // World-space velocity of the centre of mass (m/s) and angular velocity (radians/s).
    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;
    void SetAngularVelocity(const glm::vec3& w);
    // Velocity of a world point moving with the body.
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

    // Centre of mass in the object's local space: computed from the solid colliders unless set.
    glm::vec3 centerOfMass() const;
    void SetCenterOfMass(const glm::vec3& local);
    void ResetCenterOfMass();
    glm::vec3 worldCenterOfMass() const;

    // The body's pose after the last physics step (the transform may have been moved since).
    glm::vec3 position() const;
    glm::quat rotation() const;

    // Forces and torques (world space) act during the next physics step.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPosition,
                            ForceMode mode = ForceMode::Force);

    // Kinematic bodies: reach this pose by the end of the next physics step, sweeping along the
    // way (dynamic bodies are pushed). On a dynamic body these teleport.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    // The pose between the last two physics steps, alpha 0 the earlier and 1 the later (pass
    // Time::fixedInterpolation() when drawing).
    void InterpolatedPose(float alpha, glm::vec3& position, glm::quat& rotation) const;

    // The wheels driving this body, in registration order.
    const std::vector<WheelCollider*>& wheels() const { return wheels_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    friend struct PhysicsDynamicsWorld;
    friend class PhysicsVehicle;
    friend class Physics;
    friend class Collider;
    friend class WheelCollider;

    btRigidBody* body_ = nullptr;
    btCompoundShape* compound_ = nullptr;
    uint32_t id_ = 0;                  // slot in the world (0: not registered)
    std::vector<Collider*> children_;  // solid colliders, in compound child order
    std::vector<Collider*> triggers_;  // attached trigger colliders (own Bullet objects)
    std::vector<WheelCollider*> wheels_;
    PhysicsVehicle* vehicle_ = nullptr;  // built from the wheels by the world
    bool vehicleDirty_ = false;
    bool shapeDirty_ = false;  // compound changed: mass properties to recompute

    // Values last given to Bullet, to notice changes of the public fields.
    float appliedMass_ = -1, appliedDrag_ = -1, appliedAngularDrag_ = -1;
    int appliedConstraints_ = -1;
    bool appliedGravity_ = true, appliedKinematic_ = false, appliedNeverSleep_ = false;

    int layer_ = 0;               // the object's layer when last given to Bullet
    float substepThreshold_ = 0;  // wheel force updates per step (ConfigureVehicleSubsteps)
    int substepsBelow_ = 1, substepsAbove_ = 1;
    bool awake_ = false;  // deactivation disabled
    bool moved_ = false;  // a kinematic move was applied this step

    bool customCenterOfMass_ = false;
    glm::vec3 centerOfMass_{0.0f};  // object-local

    // Pose bookkeeping: the transform version after the world last wrote or read it.
    uint64_t seenVersion_ = ~0ull;
    glm::vec3 prevPos_{0.0f}, curPos_{0.0f};
    glm::quat prevRot_{1.0f, 0.0f, 0.0f, 0.0f}, curRot_{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasMoveTarget_ = false;
    bool hasMoveRotation_ = false;
    glm::vec3 movePos_{0.0f};
    glm::quat moveRot_{1.0f, 0.0f, 0.0f, 0.0f};

    // Velocity set before the body entered the world.
    glm::vec3 pendingVelocity_{0.0f}, pendingAngularVelocity_{0.0f};
};

}  // namespace trayek
