#pragma once
// The physics world on Bullet: one per engine, obtained with
// Engine::Current().System<PhysicsWorld>(). At each physics step it brings moved fixed colliders
// and kinematic bodies into Bullet, runs the wheels, steps once, writes the dynamic bodies' poses
// to their transforms and then delivers trigger and collision exit calls, then enter calls, to
// the components of both objects (and of each side's body object).
//
// A collider that leaves the world (disabled, its object deactivated or destroyed) while touching
// something delivers the exit calls on both sides at once, from its OnDisable, so the other side
// is told while the leaving collider still exists. A Rigidbody disabled on its own leaves its
// colliders in the world as fixed ones; pairs that end because of it end at the next step.
#include "platform/engine/Engine.h"
#include "platform/engine/StaticState.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace trayek {

class Collider;
class Rigidbody;
class WheelCollider;
struct PhysicsWorldImpl;

class PhysicsWorld final : public EngineSystem {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    void PhysicsStep(float dt) override;

    // The world of the running engine, or none when no engine runs or it has no physics yet.
    static PhysicsWorld* Find();
    static PhysicsWorld& Get();

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& g);
    // Brings pending colliders and moved transforms into Bullet without stepping.
    void SyncTransforms();

    // Counts, for tests and statistics.
    int colliderCount() const;
    int bodyCount() const;
    int vehicleCount() const;
    uint64_t stepCount() const;

    PhysicsWorldImpl& impl() { return *impl_; }

private:
    friend class Collider;
    friend class Rigidbody;
    friend class WheelCollider;
    friend class Physics;

    std::unique_ptr<PhysicsWorldImpl> impl_;
    static inline Static<PhysicsWorld*> last_{nullptr};
    static inline Static<Engine*> lastEngine_{nullptr};
};

}  // namespace trayek
