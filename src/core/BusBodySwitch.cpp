#include "core/BusBodySwitch.h"

#include "platform/data/ComponentRegistry.h"

REGISTER_COMPONENT(BusBodySwitch, trayek::Component)
    .Field("bodySHD", &BusBodySwitch::bodySHD)
    .Field("bodySDD", &BusBodySwitch::bodySDD);

void BusBodySwitch::Follow() {
    trayek::GameObject* shd = bodySHD.Get();
    trayek::GameObject* sdd = bodySDD.Get();
    if (!shd || !sdd) return;
    const bool show = !shd->activeSelf();
    if (sdd->activeSelf() != show) sdd->SetActive(show);
}
