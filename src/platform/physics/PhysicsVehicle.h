#pragma once
// The wheels of one body on Bullet's raycast vehicle. Before each step it turns the wheels'
// settings into Bullet's terms and runs the wheel update (suspension rays, spring, grip) once or
// several times (ConfigureVehicleSubsteps). It runs before the world's step rather than as a
// Bullet action after it, so the wheel impulses and gravity meet in the same integration and a
// parked body reads zero velocity.
//
// Suspension: the ray starts at the wheel object's position and reaches suspensionDistance +
// radius down; the spring is relaxed at full extension. Bullet scales its stiffness and damping
// by the chassis mass for every wheel, so stiffness = spring / body mass and damping = damper /
// body mass give each wheel spring × compression + damper × compression speed newtons.
// Grip: one coefficient per wheel, kBaseGrip × sidewaysFriction; drive and brake forces are
// capped at kBaseGrip × forwardFriction × wheel load. Bullet ignores the brake while an engine
// force is set, so braking sets the engine force to 0. A small rolling resistance acts like a
// light brake on free-rolling wheels, so a parked vehicle does not creep.
#include "platform/physics/VehicleRaycaster.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <memory>

namespace trayek {

class Rigidbody;
class WheelCollider;

class PhysicsVehicle final {
public:
    static constexpr float kBaseGrip = 1.2f;
    static constexpr float kRollingResistance = 0.015f;  // share of the wheel load

    PhysicsVehicle(PhysicsQueryIndex& index, Rigidbody& body);

    // Settings from the wheel components and the wheel update, before each physics step.
    void PreStep(float dt);
    // Wheel poses after the chassis has moved.
    void PostStep();

    btRaycastVehicle& vehicle() { return *vehicle_; }
    const btRaycastVehicle& vehicle() const { return *vehicle_; }
    Collider* GroundOf(int wheel) const { return raycaster_.GroundOf(wheel); }
    float Rpm(int wheel) const;

private:
    Rigidbody& body_;
    VehicleRaycaster raycaster_;
    btRaycastVehicle::btVehicleTuning tuning_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    int steps_ = 1;
    float subDt_ = 0.02f;
};

}  // namespace trayek
