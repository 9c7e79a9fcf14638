/*
 * Casts a vehicle's wheel rays through the query index and remembers the collider each one struck.
 * Bullet's castRay call carries no wheel number, so the order of calls supplies it: BeginUpdate
 * must reset the count before each round, or results land on the wrong wheels.
 */
#include "platform/physics/VehicleRaycaster.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsRay.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace trayek {

namespace {

// Solid ground on layers the body meets, never the body itself.
struct WheelRay final : PhysicsRay {
    WheelRay(const Rigidbody& self, uint32_t layers) : self_(self), layers_(layers) {}
    bool SeesObject(const btCollisionObject& o) const override {
        if (o.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        return !(o.getUserIndex() == kBodyObject && o.getUserPointer() == &self_);
    }
    bool SeesCollider(const Collider& c) const override {
        // Each bit of layers_ stands for one layer, and the mask keeps the shift below 32.
        return !PhysicsWorldImpl::IsTrigger(c) && ((layers_ >> (PhysicsWorldImpl::LayerOf(c) & 31)) & 1u);
    }
    float Hit(Collider& c, float fraction, const btVector3& n) override {
        // Accepts only a hit nearer than the current limit.
        if (fraction >= maxFraction) return maxFraction;
        hit = &c;
        normal = n;
        return fraction;
    }
    Collider* hit = nullptr;
    btVector3 normal;

private:
    const Rigidbody& self_;
    uint32_t layers_;
};

}  // namespace

void VehicleRaycaster::BeginUpdate(int wheelCount) {
    if (int(ground_.size()) != wheelCount) ground_.assign(wheelCount, nullptr);
    next_ = 0;
}

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to,
                                btVehicleRaycasterResult& result) {
    WheelRay ray(body_, LayerCollisionMatrix::Row(body_.gameObject().layer()));
    ray.Cast(index_, from, to);
    const int wheel = next_++;
    // A miss stores null, so GroundOf does not keep reporting earlier ground.
    if (wheel < int(ground_.size())) ground_[wheel] = ray.hit;
    if (!ray.hit) return nullptr;
    // maxFraction now holds the nearest hit: 0.25 on a ray from y = 2 to y = 0 gives y = 1.5.
    result.m_hitPointInWorld = from.lerp(to, ray.maxFraction);
    result.m_hitNormalInWorld = ray.normal.normalized();
    result.m_distFraction = ray.maxFraction;
    // Bullet only tests the result for none; the ground's own object is not needed.
    return ray.hit;
}

}  // namespace trayek
