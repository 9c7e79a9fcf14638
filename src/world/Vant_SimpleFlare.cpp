/*
 * Turns a flare towards the camera and scales it by distance in Update, while a separate coroutine
 * switches its renderer by line of sight. Start fills in an unset target and camera and records
 * the base scale that later sizes are worked out from. Hiding affects only the renderer, so
 * turning and scaling carry on behind an obstacle.
 */
#include "world/Vant_SimpleFlare.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"

using namespace trayek;

REGISTER_ENUM(Vant_FlareType,
              {{"Negative", Vant_FlareType::Negative}, {"Positive", Vant_FlareType::Positive}});
REGISTER_ENUM(Vant_Axis, {{"X", Vant_Axis::X}, {"Y", Vant_Axis::Y}, {"XY", Vant_Axis::XY}});

REGISTER_COMPONENT(Vant_SimpleFlare, Component)
    .Field("flareType", &Vant_SimpleFlare::flareType)
    .Field("axis", &Vant_SimpleFlare::axis)
    .Field("multiplier", &Vant_SimpleFlare::multiplier)
    .Field("distance", &Vant_SimpleFlare::distance)
    .Field("updateInterval", &Vant_SimpleFlare::updateInterval)
    .Field("Raycast", &Vant_SimpleFlare::Raycast)
    .Field("cam", &Vant_SimpleFlare::cam)
    .Field("target", &Vant_SimpleFlare::target);

void Vant_SimpleFlare::Start() {
    renderM = Ref<MeshRenderer>(GetComponent<MeshRenderer>());
    if (Raycast) StartCoroutine(LineOfSight());
    // The target has to be settled before the next line reads its scale.
    if (!target) target = Ref<GameObject>(&gameObject());
    temp = target->transform().localScale();
    if (!cam)
        if (Camera* c = Camera::main()) cam = Ref<Transform>(&c->transform());
    positive = flareType == Vant_FlareType::Positive;
}

Routine Vant_SimpleFlare::LineOfSight() {
    while (true) {
        // Waiting between checks spares a physics query per frame, so the flare can react to an
        // obstacle up to one interval late.
        co_await Wait(updateInterval);
        Transform* c = cam.Get();
        MeshRenderer* r = renderM.Get();
        if (c && r) r->SetEnabled(!Physics::Linecast(transform().position(), c->position()));
    }
}

// Works from the recorded base scale, not the current one, so repeated calls do not add up. At 200
// m with a multiplier of 3 and a base of 1, f is 2: Positive gives 3 * 1 * 2 = 6, the other type 1
// + 2 * 3 = 7. An axis that is not selected keeps its base size.
glm::vec3 Vant_SimpleFlare::ScaleAt(float dist) const {
    float f = dist / 100.0f;
    glm::vec3 s = temp;
    bool x = axis == Vant_Axis::X || axis == Vant_Axis::XY;
    bool y = axis == Vant_Axis::Y || axis == Vant_Axis::XY;
    if (flareType == Vant_FlareType::Positive) {
        if (x) s.x = multiplier * temp.x * f;
        if (y) s.y = multiplier * temp.y * f;
    } else {
        if (x) s.x = temp.x + f * multiplier;
        if (y) s.y = temp.y + f * multiplier;
    }
    return s;
}

void Vant_SimpleFlare::Update() {
    Transform* c = cam.Get();
    GameObject* t = target.Get();
    if (!c || !t) return;
    Dist = glm::length(transform().position() - c->position());
    canFade = distance >= Dist;
    if (canCompute) t->transform().LookAt(c->position());
    // Beyond `distance` the flare keeps the last scale it was given, though it can still turn to
    // the camera.
    if (canFade) t->transform().SetLocalScale(ScaleAt(Dist));
}
