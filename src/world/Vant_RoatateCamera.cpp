#include "world/Vant_RoatateCamera.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"

#include <vector>

namespace {
trayek::Static<std::vector<trayek::Ref<Vant_RoatateCamera>>> active;
}

REGISTER_COMPONENT(Vant_RoatateCamera, trayek::Component)
    .Field("senstivity", &Vant_RoatateCamera::senstivity);

void Vant_RoatateCamera::OnEnable() { active.emplace_back(this); }

void Vant_RoatateCamera::OnDisable() {
    std::erase_if(active,
                  [this](const trayek::Ref<Vant_RoatateCamera>& r) { return !r.Get() || r.Get() == this; });
}

void Vant_RoatateCamera::ApplyInputToAll(const trayek::InputState& in) {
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
