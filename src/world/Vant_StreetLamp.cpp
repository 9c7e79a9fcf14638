#include "world/Vant_StreetLamp.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "world/Vant_WeatherManager.h"

REGISTER_COMPONENT(Vant_StreetLamp, trayek::Component).Field("lamp", &Vant_StreetLamp::lamp);

void Vant_StreetLamp::Start() {
    // Lamps that start in the same frame as the weather manager may come first in the start
    // order; the preset is applied before the flag is read, whichever starts first.
    if (Vant_WeatherManager* weather = Vant_WeatherManager::Instance.Get();
        weather && weather->isActiveAndEnabled() && !weather->PresetApplied())
        weather->ApplyPreset();
    if (trayek::GameObject* g = lamp.Get()) g->SetActive(Vant_WeatherManager::SLight);
}
