#include "roads/Vant_PoliceBehaviour.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Transform.h"
#include "stops/Vant_NPCAnimation.h"
#include "stops/Walking.h"
#include "traffic/Vant_Waypoint.h"

REGISTER_COMPONENT(Vant_PoliceBehaviour, trayek::Component)
    .Field("anim", &Vant_PoliceBehaviour::anim)
    .Field("target", &Vant_PoliceBehaviour::target)
    .Field("speed", &Vant_PoliceBehaviour::speed)
    .Field("canMove", &Vant_PoliceBehaviour::canMove)
    .Field("targetRotation", &Vant_PoliceBehaviour::targetRotation);

void Vant_PoliceBehaviour::Awake() { startLocal_ = transform().localPosition(); }

void Vant_PoliceBehaviour::OnEnable() {
    // Each fine starts him at his place in the fine scene, not where the last fine left him.
    transform().SetLocalPosition(startLocal_);
    target = Vant_BusElementAssistant::Driver();
    if (!target) {
        // Walking to a missing seat would take him to the world's origin.
        trayek::Log::Error("Vant_PoliceBehaviour \"{}\": the player's bus has no driver seat to walk to",
                           gameObject().name);
        canMove = false;
        return;
    }
    canMove = true;
    // The walk starts in his first frame: the figure may be a child that wakes after him.
    walkClipPending_ = true;
}

void Vant_PoliceBehaviour::Update() {
    if (!canMove) return;
    if (walkClipPending_) {
        walkClipPending_ = false;
        if (Vant_NPCAnimation* a = anim.Get()) a->Play(1);
    }
    Vant_Waypoint* to = target.Get();
    if (!to) {
        canMove = false;
        return;
    }
    trayek::Transform& t = transform();
    const glm::vec3 goal = to->transform().position();
    // The step is per frame, not scaled by the frame time.
    t.SetPosition(trayek::Mathf::MoveTowards(t.position(), goal, speed));
    targetRotation = glm::vec3(goal.x, t.position().y, goal.z);
    const glm::vec3 look = targetRotation - t.position();
    if (glm::dot(look, look) > 1e-8f) t.SetRotation(trayek::Mathf::LookRotation(look));
    if (glm::distance(t.position(), goal) < kWalkArrived) {
        if (Vant_NPCAnimation* a = anim.Get()) a->Play(0);
        canMove = false;
    }
}
