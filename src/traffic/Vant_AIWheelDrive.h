#pragma once
// An AI car on physics wheels that follows a waypoint chain: each frame it casts a fan of rays
// from its sensor, decides whether the way is clear, steers its front wheels towards its current
// waypoint, moves on to a next waypoint when close and sets motor and brake torque on its wheels.
// It also stops inside red-phase traffic-light zones ("TrafficLamp") and lights its brake lamps
// while it brakes. It gives itself back to the pool through the AI manager.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "traffic/Vant_DriveType.h"
#include "traffic/Vant_Waypoint.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <vector>

namespace trayek {
class Collider;
class WheelCollider;
class WheelVisual;
struct RaycastHit;
}  // namespace trayek

class Vant_AIWheelDrive : public trayek::Component {
public:
    float maxAngle = 30;
    float maxTorque = 300;
    float brakeTorque = 30000;
    float criticalSpeed = 5;
    int stepsBelow = 5;
    int stepsAbove = 1;
    trayek::Ref<Vant_Waypoint> waypoint;
    int obstacleLayer = -1;  // layer mask of what the rays can hit
    float arriveDistance = 5;
    float shortRayLength = 4;
    float mediumRayLength = 6;
    float longRayLength = 10;
    float targetSteerAngle = 0;  // degrees, positive to the right
    float targetTorque = 0;
    float turnSpeed = 5;
    float currentSpeed = 0;  // km/h
    float maxSpeed = 20;     // km/h
    float cornerSpeed = 0;   // km/h: steering hard above it, the car brakes (0: it only coasts)
    float stiffSpeed = 0;    // not used
    bool canAvoid = false;
    bool avoiding = false;
    bool braking = false;
    bool recycling = false;
    std::vector<trayek::Ref<trayek::Transform>> frontWheels;
    std::vector<trayek::Ref<trayek::Transform>> rearWheels;
    std::vector<trayek::Ref<trayek::Transform>> extraWheel;
    trayek::Ref<trayek::Transform> sensor;
    trayek::Ref<trayek::GameObject> brakeLights;  // shown while braking; may be none
    glm::vec3 centerOfMass{0.0f, 0.35f, 0.0f};    // local; low, so the car does not roll over in turns
    float endRecycleDelay = 3;                    // s a car with nowhere to go waits before it goes back
    glm::vec3 frontPos{0.0f}, rearPos{0.0f};
    glm::quat frontRot{1.0f, 0.0f, 0.0f, 0.0f}, rearRot{1.0f, 0.0f, 0.0f, 0.0f};
    Vant_DriveType driveType = Vant_DriveType::RearWheelDrive;

    float ArriveDistance() const { return avoiding ? arriveDistance * 3 : arriveDistance; }

    // Also the message crowd areas and redirectors send by name.
    void SetWaypoint(Vant_Waypoint* wp) { waypoint = wp; }
    void StartRecycle(float d);
    void CancelRecycle();
    void Recycling();

    // The steps of a frame, in the order Update runs them; public for tests.
    void Sensing();
    void WaypointSteering();
    void WaypointAdvance();
    void Driving(float dt);

    // Physics wheels found before the first frame.
    const std::vector<trayek::Ref<trayek::WheelCollider>>& wheels() const { return m_Wheels; }
    // Inside a red-phase traffic-light zone that faces the way the car drives.
    bool InRedLight() const;

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnTriggerEnter(trayek::Collider& other) override;
    void OnTriggerExit(trayek::Collider& other) override;

private:
    bool Cast(const glm::vec3& origin, const glm::vec3& forward, const glm::vec3& up, float angle,
              float length, bool side = false) const;
    void CollectWheels();
    void SetBrakeLights(bool on);

    // A visual wheel as found before the first frame: its wheel-visual component, or none for a
    // plain object that takes the rotation as it is.
    struct Visual {
        trayek::Ref<trayek::Transform> transform;
        trayek::Ref<trayek::WheelVisual> visual;
    };
    void CollectVisuals(const std::vector<trayek::Ref<trayek::Transform>>& from, std::vector<Visual>& to);
    static void TurnFirstTwo(const std::vector<Visual>& visuals, const glm::quat& rotation);

    std::vector<trayek::Ref<trayek::WheelCollider>> m_Wheels;
    std::vector<Visual> frontVisuals_, rearVisuals_, extraVisuals_;
    std::vector<trayek::Ref<trayek::Collider>> redZones_;  // "TrafficLamp" volumes it is inside
    bool lightsOn_ = false;
};
