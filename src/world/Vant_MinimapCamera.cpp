#include "world/Vant_MinimapCamera.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/vehicle/VehicleController.h"

REGISTER_COMPONENT(Vant_MinimapCamera, trayek::Component);

void Vant_MinimapCamera::MoveToBus() {
    trayek::VehicleController* bus = Vant_BusElementAssistant::Vehicle();
    if (!bus) return;
    glm::vec3 b = bus->transform().position(), p = transform().position();
    transform().SetPosition({b.x, p.y, b.z});
}

void Vant_MinimapCamera::OnEnable() { MoveToBus(); }
