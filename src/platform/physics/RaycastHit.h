#pragma once
// What a ray or sphere cast hit: the point, the surface normal, how far along the cast, and the
// collider with its object, its body and the body's object (for a vehicle, the object that carries
// its Rigidbody). Pointers are valid until objects are next destroyed; keep a Ref to hold on.
#include <glm/glm.hpp>

namespace trayek {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct RaycastHit {
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};
    float distance = 0;
    Collider* collider = nullptr;
    GameObject* gameObject = nullptr;  // the collider's object
    Rigidbody* rigidbody = nullptr;    // the body the collider belongs to, or none
    GameObject* bodyObject = nullptr;  // the body's object, or the collider's object without a body
    int layer = 0;                     // the collider's object's layer
    bool isTrigger = false;

    // The transform of bodyObject (the usual "what was hit" for game code).
    Transform* transform() const;
};

}  // namespace trayek
