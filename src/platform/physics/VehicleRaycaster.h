#pragma once
// The suspension rays of one vehicle: they see only solid ground on layers the vehicle's body
// meets, never trigger volumes (a wheel over a trigger would otherwise lose its grip) and never
// the vehicle itself. Each ray's collider is kept for the wheel's ground hit.
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace trayek {

class Collider;
class PhysicsQueryIndex;
class Rigidbody;

class VehicleRaycaster final : public btVehicleRaycaster {
public:
    VehicleRaycaster(PhysicsQueryIndex& index, Rigidbody& body) : index_(index), body_(body) {}

    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

    // Bullet casts the wheels' rays in wheel order once per update; this restarts the count.
    void BeginUpdate(int wheelCount);
    Collider* GroundOf(int wheel) const {
        return wheel >= 0 && wheel < int(ground_.size()) ? ground_[wheel] : nullptr;
    }

private:
    PhysicsQueryIndex& index_;
    Rigidbody& body_;
    std::vector<Collider*> ground_;
    int next_ = 0;
};

}  // namespace trayek
