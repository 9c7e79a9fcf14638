#pragma once
// Ray casting over the world's query index with exact tests for boxes, spheres and capsules (Bullet
// casts rays at convex shapes iteratively, which is slower and, on large boxes, centimetres off)
// and Bullet's own tests for meshes and hulls. A ray never reports a collider that contains its
// start. Internal to src/platform/physics.
#include <btBulletDynamicsCommon.h>

namespace trayek {

class Collider;
class PhysicsQueryIndex;

class PhysicsRay {
public:
    virtual ~PhysicsRay() = default;

    // Walks the objects along from -> to and reports hits to Hit.
    void Cast(PhysicsQueryIndex& index, const btVector3& from, const btVector3& to);

    // Hits beyond this share of the ray are not reported (Hit may lower it).
    float maxFraction = 1;

protected:
    // Whether the ray looks at this Bullet object, and at this collider of it.
    virtual bool SeesObject(const btCollisionObject& o) const = 0;
    virtual bool SeesCollider(const Collider& c) const = 0;
    // A hit at `fraction` of the ray with its world normal; returns the new maxFraction.
    virtual float Hit(Collider& c, float fraction, const btVector3& normal) = 0;

private:
    void TestShape(Collider& c, const btCollisionObject& o, const btCollisionShape& shape,
                   const btTransform& xf);

    btVector3 from_, to_;
};

}  // namespace trayek
