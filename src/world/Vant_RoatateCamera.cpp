#include "world/Vant_RoatateCamera.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputState.h"

REGISTER_COMPONENT(Vant_RoatateCamera, trayek::Component)
    .Field("senstivity", &Vant_RoatateCamera::senstivity);

void Vant_RoatateCamera::Update() {
    // The pointer axes: the drag of this frame, in tenths of a pixel as a mouse axis reports it.
    glm::vec2 axes = trayek::InputState::Current().look * 0.1f;
    if (axes.x == 0 && axes.y == 0) return;
    glm::vec3 e = transform().eulerAngles();
    e.x -= axes.y * senstivity;
    e.y += axes.x * senstivity;
    transform().SetEulerAngles(e);
}
