#pragma once
// The officer of the fine scene: when the scene is shown he walks up to the bus's driver seat,
// turning about the vertical axis to face it, and stands idle once there.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <glm/glm.hpp>

class Vant_NPCAnimation;
class Vant_Waypoint;

class Vant_PoliceBehaviour : public trayek::Component {
public:
    trayek::Ref<Vant_NPCAnimation> anim;
    trayek::Ref<Vant_Waypoint> target;  // set on activation: the bus's driver seat
    float speed = 2;                    // the most he moves per frame, in world units
    bool canMove = false;
    glm::vec3 targetRotation{0.0f};  // the point he faces

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    glm::vec3 startLocal_{0.0f};
    bool walkClipPending_ = false;  // where he stands in the fine scene before walking
};
