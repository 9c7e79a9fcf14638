#include "core/BusBodySwitch.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/ui/RefSetters.h"

REGISTER_COMPONENT(BusBodySwitch, trayek::Component)
    .Field("bodySHD", &BusBodySwitch::bodySHD)
    .Field("bodySDD", &BusBodySwitch::bodySDD);

void BusBodySwitch::Follow() {
    if (const trayek::GameObject* shd = bodySHD.Get()) trayek::SetActive(bodySDD, !shd->activeSelf());
}
