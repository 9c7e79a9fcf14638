#pragma once
// A vehicle moved kinematically along a waypoint chain (no physics wheels): it turns towards its
// waypoint at a limited rate and rolls forward at a speed that eases towards its maximum on a clear
// road and towards zero behind an obstacle, seen by four rays ahead. Hit by the player's bus it
// stops where it is for good; it gives itself back to the pool 20 s after it became active, or
// at the end of its chain.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "traffic/Vant_Waypoint.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class Vant_SimpleAI : public trayek::Component {
public:
    trayek::Ref<Vant_Waypoint> waypoint;
    float speed = 0;
    float targetSpeed = 0;  // not used
    float maxSpeed = 25;
    float angularSpeed = 8;  // degrees per second; each reached waypoint sets its own
    float waypointArriveDistance = 5;
    bool canMove = true;
    bool isDamage = false;
    bool nearPlayer = false;
    int obstacleLayer = -1;
    int wideRayLength = 5;
    int tightRayLength = 8;
    int sideRayLength = 1;                         // not used
    bool limitSpeed = false, canOvertake = false;  // not used
    glm::vec3 relativePos{0.0f}, targetPos{0.0f};
    glm::quat targetRot{1.0f, 0.0f, 0.0f, 0.0f};

    void StartRecycle(float d);
    void CancelRecycle();
    void Recycling();
    void SetNearPlayer(bool b) { nearPlayer = b; }

    // The movement of one frame of `dt` seconds (public for tests): sensing, easing, turning,
    // moving and the waypoint check.
    void Step(float dt);
    // The easing of the speed alone, with `blocked` as the rays found it.
    void Ease(bool blocked, float dt);

protected:
    void OnEnable() override;
    void LateUpdate() override;
    void OnCollisionEnter(trayek::Collider& other) override;

private:
    bool Blocked() const;
};
