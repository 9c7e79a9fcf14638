/*
 * Eases the local scale towards a current goal and swaps the goal between the target and the
 * normal scale on arrival. StartPingPong reads `target` once, so a later change waits for the next
 * start; StopPingPong snaps back to the normal scale.
 */
#include "world/Vant_ScalePingPong.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <algorithm>

REGISTER_COMPONENT(Vant_ScalePingPong, trayek::Component)
    .Field("target", &Vant_ScalePingPong::target)
    .Field("speed", &Vant_ScalePingPong::speed)
    .Field("isScaling", &Vant_ScalePingPong::isScaling)
    .Operation("StartPingPong", &Vant_ScalePingPong::StartPingPong)
    .Operation("StopPingPong", &Vant_ScalePingPong::StopPingPong);

void Vant_ScalePingPong::StartPingPong() {
    isScaling = true;
    targetScale = currentTargetScale = glm::vec3(target);
}

void Vant_ScalePingPong::StopPingPong() {
    isScaling = false;
    transform().SetLocalScale(normalScale);
}

void Vant_ScalePingPong::Update() {
    if (!isScaling) return;
    glm::vec3 s = transform().localScale();
    s += (currentTargetScale - s) * std::clamp(trayek::Time::deltaTime() * speed, 0.0f, 1.0f);
    transform().SetLocalScale(s);
    // The easing slows near its goal, so a gap under 0.1 counts as arrived. With a target of 2 on
    // every axis, it turns back at about 1.94.
    if (glm::length(s - currentTargetScale) < 0.1f)
        currentTargetScale = currentTargetScale.x != targetScale.x ? targetScale : normalScale;
}
