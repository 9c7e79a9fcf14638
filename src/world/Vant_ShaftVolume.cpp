/*
 * Sets the alpha of a material's tint from the distance to the main camera, which Start looks up
 * once along with the material and its original colour.
 */
#include "world/Vant_ShaftVolume.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"

using namespace trayek;

REGISTER_COMPONENT(Vant_ShaftVolume, Component)
    .Field("multiplier", &Vant_ShaftVolume::multiplier)
    .Field("MaxDistance", &Vant_ShaftVolume::MaxDistance);

void Vant_ShaftVolume::Start() {
    if (Camera* c = Camera::main()) target = Ref<Transform>(&c->transform());
    if (Renderer* r = GetComponent<Renderer>()) mat = r->sharedMaterial();
    if (mat) mainColor = mat->GetColor("_TintColor");
}

void Vant_ShaftVolume::Update() {
    Transform* t = target.Get();
    if (!t || !mat || !canCompute) return;
    distance = glm::length(transform().position() - t->position());
    // Red, green and blue stay as read at Start; only alpha changes. With a multiplier of 100, a
    // camera 25 m away gives 0.25.
    mat->SetColor("_TintColor", trayek::Color(mainColor.r, mainColor.g, mainColor.b, distance / multiplier));
}
