#pragma once
// The base of every collision volume on a scene object. A collider on an object whose ancestor
// (or the object itself) has an enabled Rigidbody becomes part of that body; otherwise it is a
// fixed part of the world that follows its transform when moved. A trigger volume takes no
// contacts but reports bodies entering and leaving it. The object's layer decides what it meets
// (Physics::IgnoreLayerCollision) and which queries see it.
#include "platform/engine/Component.h"
#include "platform/physics/Bounds.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>

class btCollisionObject;
class btCollisionShape;

namespace trayek {

class Rigidbody;
class PhysicsWorld;

class Collider : public Component {
public:
    bool isTrigger = false;
    glm::vec3 center{0.0f};  // offset of the shape in the object's local space
    float friction = 0.6f;
    float bounciness = 0.0f;

    ~Collider() override;

    // The body this collider is part of, or none for a fixed collider.
    Rigidbody* attachedRigidbody() const;
    // World-space box around the shape (empty at the object's position while not in the world).
    Bounds bounds() const;
    int layer() const;
    // The point on the shape nearest to `point` (the point itself when inside).
    glm::vec3 ClosestPoint(const glm::vec3& point) const;

protected:
    Collider() = default;
    Collider(const Collider& other);

    void OnEnable() override;
    void OnDisable() override;

    // The Bullet shape for the collider at the given world scale, centred on the shape's own
    // origin (the world adds `center`); onBody: it will move with a body. Owned by the caller;
    // none when the collider cannot be built (the error is logged).
    virtual btCollisionShape* BuildShape(const glm::vec3& scale, bool onBody) const = 0;
    // The shape's parameters: a change of any value rebuilds the shape at the next sync.
    struct ShapeKey {
        float v[6] = {0, 0, 0, 0, 0, 0};
        bool operator==(const ShapeKey&) const = default;
    };
    virtual ShapeKey Key() const = 0;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;
    friend class PhysicsVehicle;
    friend class Physics;
    friend class Rigidbody;

    // Placement and identity in the physics world, managed by PhysicsWorld.
    struct State {
        uint32_t id = 0;                      // slot in the world (0: not registered)
        bool pendingBind = false;             // waiting for the next sync to enter Bullet
        Rigidbody* body = nullptr;            // body it is part of (solid child or attached trigger)
        int childIndex = -1;                  // index in the body's compound shape (solid children)
        btCollisionObject* object = nullptr;  // own Bullet object (fixed colliders, triggers)
        btCollisionShape* shape = nullptr;    // owned
        Transform* transform = nullptr;
        uint64_t version = ~0ull;  // transform version last synced
        int layer = 0;
        bool trigger = false;
        ShapeKey key;
        glm::vec3 scale{1.0f};
        glm::vec3 localPos{0.0f};  // pose relative to the body's object (body colliders)
        glm::quat localRot{1.0f, 0.0f, 0.0f, 0.0f};
        float friction = -1, bounciness = -1;
        bool resting = false;  // a still fixed collider, left out of the per-step sync
        bool awake = false;    // listed among the colliders synced every step
    };
    State state_;
};

}  // namespace trayek
