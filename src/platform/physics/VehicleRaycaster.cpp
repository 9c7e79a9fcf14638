#include "platform/physics/VehicleRaycaster.h"

#include "platform/engine/GameObject.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace trayek {

namespace {

struct WheelRayCallback final : btCollisionWorld::ClosestRayResultCallback {
    WheelRayCallback(const btVector3& from, const btVector3& to, const Rigidbody& self, uint32_t layers)
        : ClosestRayResultCallback(from, to), self_(self), layers_(layers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        if (o->getUserIndex() == kBodyObject && o->getUserPointer() == &self_) return false;
        return true;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        Collider* c = PhysicsWorldImpl::Resolve(r.m_collisionObject, index);
        if (!c || c->isTrigger) return m_closestHitFraction;
        if (!((layers_ >> (c->layer() & 31)) & 1u)) return m_closestHitFraction;
        hit = c;
        return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
    }

    Collider* hit = nullptr;

private:
    const Rigidbody& self_;
    uint32_t layers_;
};

}  // namespace

void VehicleRaycaster::BeginUpdate(int wheelCount) {
    if (int(ground_.size()) != wheelCount) ground_.assign(wheelCount, nullptr);
    next_ = 0;
}

void* VehicleRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    WheelRayCallback cb(from, to, body_, LayerCollisionMatrix::Row(body_.gameObject().layer()));
    world_.rayTest(from, to, cb);
    int wheel = next_++;
    Collider* ground = cb.hasHit() ? cb.hit : nullptr;
    if (wheel < int(ground_.size())) ground_[wheel] = ground;
    if (!cb.hasHit()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btCollisionObject*>(cb.m_collisionObject);
}

}  // namespace trayek
