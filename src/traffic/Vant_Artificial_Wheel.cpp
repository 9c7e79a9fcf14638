/*
 * Two wheel animations that run each frame: one adds a turn to its own rotation while its vehicle
 * can move, the other rebuilds its height and rotation from a second wheel.
 */
#include "traffic/Vant_Artificial_Wheel.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Transform.h"
#include "traffic/Vant_SimpleAI.h"

#include <cmath>

REGISTER_COMPONENT(Vant_Artificial_Wheel, trayek::Component)
    .Field("ai", &Vant_Artificial_Wheel::ai)
    .Field("rotation", &Vant_Artificial_Wheel::rotation);

REGISTER_COMPONENT(Vant_CopyWheel, trayek::Component).Field("wheel", &Vant_CopyWheel::wheel);

void Vant_Artificial_Wheel::Awake() {
    if (!ai) ai = trayek::Ref<Vant_SimpleAI>(GetComponentInParent<Vant_SimpleAI>());
}

void Vant_Artificial_Wheel::Spin() {
    Vant_SimpleAI* v = ai.Get();
    if (!v || !v->canMove) return;
    trayek::Transform& t = transform();
    // Multiplying on the right turns the wheel about its own axes. With rotation (10, 0, 0) and
    // speed 2, each call adds 20 degrees about X.
    t.SetLocalRotation(t.localRotation() * trayek::Mathf::Euler(rotation * v->speed));
}

void Vant_Artificial_Wheel::Update() { Spin(); }

void Vant_CopyWheel::Follow() {
    trayek::Transform* w = wheel.Get();
    if (!w) return;
    trayek::Transform& t = transform();
    glm::vec3 p = t.position();
    p.y = w->position().y;
    t.SetPosition(p);
    rotEuler = trayek::Mathf::EulerAngles(w->localRotation());
    // fmod keeps the sign, hence the second pass: -30 becomes 330, and 330 stays 330.
    const float x = std::fmod(std::fmod(rotEuler.x, 360.0f) + 360.0f, 360.0f);
    targetRot = trayek::Mathf::Euler(x, 0, 0);
    t.SetLocalRotation(targetRot);
}

void Vant_CopyWheel::Update() { Follow(); }
