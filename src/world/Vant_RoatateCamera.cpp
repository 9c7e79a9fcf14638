#include "world/Vant_RoatateCamera.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

#include <vector>

namespace {
trayek::Static<std::vector<trayek::Ref<Vant_RoatateCamera>>> active;
trayek::Static<bool> shown;
trayek::Static<trayek::Ref<trayek::Camera>> hiddenMain;  // the camera the free look stands in for

void ShowCameras(bool on) {
    for (size_t i = 0; i < active.size(); ++i)
        if (Vant_RoatateCamera* c = active[i].Get())
            if (trayek::Camera* cam = c->GetComponent<trayek::Camera>()) cam->SetEnabled(on);
}

void RestoreMain() {
    if (trayek::Camera* m = hiddenMain.Get()) m->SetEnabled(true);
    hiddenMain.Reset();
    shown = false;
}
}  // namespace

REGISTER_COMPONENT(Vant_RoatateCamera, trayek::Component)
    .Field("senstivity", &Vant_RoatateCamera::senstivity);

void Vant_RoatateCamera::OnEnable() { active.emplace_back(this); }

void Vant_RoatateCamera::OnDisable() {
    std::erase_if(active,
                  [this](const trayek::Ref<Vant_RoatateCamera>& r) { return !r.Get() || r.Get() == this; });
    // The last free-look view going away (its map unloads) gives the view back.
    if (shown && active.empty()) RestoreMain();
}

bool Vant_RoatateCamera::FreeLookShown() { return shown; }

void Vant_RoatateCamera::ToggleFreeLook() {
    if (shown) {
        ShowCameras(false);
        RestoreMain();
        return;
    }
    bool any = false;
    for (size_t i = 0; i < active.size(); ++i)
        if (Vant_RoatateCamera* c = active[i].Get(); c && c->GetComponent<trayek::Camera>()) any = true;
    if (!any) return;
    // The main camera stops drawing meanwhile, so the free look costs no second picture.
    if (trayek::Camera* m = trayek::Camera::main()) {
        hiddenMain = trayek::Ref<trayek::Camera>(m);
        m->SetEnabled(false);
    }
    ShowCameras(true);
    shown = true;
}

void Vant_RoatateCamera::ApplyInputToAll(const trayek::InputState& in) {
    if (in.Pressed(trayek::InputControl::FreeLook)) ToggleFreeLook();
    for (size_t i = 0; i < active.size(); ++i)
        if (Vant_RoatateCamera* c = active[i].Get()) c->ApplyInput(in);
}

void Vant_RoatateCamera::ApplyInput(const trayek::InputState& in) {
    // The pointer axes: the frame's drag, a tenth of a pixel per unit as a mouse axis reads it.
    glm::vec2 axes = in.look * 0.1f;
    if (axes.x == 0 && axes.y == 0) return;
    glm::vec3 e = transform().eulerAngles();
    e.x -= axes.y * senstivity;
    e.y += axes.x * senstivity;
    transform().SetEulerAngles(e);
}
