/*
 * Turns its own object each frame and sets the light on that object from the direction it then
 * faces. The turn comes first, so the intensity fits the new angle.
 */
#include "world/Vant_DayNightCycleManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/render/RenderSettings.h"

#include <algorithm>

using namespace trayek;

REGISTER_COMPONENT(Vant_DayNightCycleManager, Component)
    .Field("daySpeed", &Vant_DayNightCycleManager::daySpeed)
    .Field("minIntensity", &Vant_DayNightCycleManager::minIntensity)
    .Field("maxIntensity", &Vant_DayNightCycleManager::maxIntensity)
    .Field("minPoint", &Vant_DayNightCycleManager::minPoint)
    .Field("minAmbient", &Vant_DayNightCycleManager::minAmbient)
    .Field("maxAmbient", &Vant_DayNightCycleManager::maxAmbient)
    .Field("sky", &Vant_DayNightCycleManager::sky)
    .Field("invokeNight", &Vant_DayNightCycleManager::invokeNight)
    .Operation("SetAtmosphereThickness", &Vant_DayNightCycleManager::SetAtmosphereThickness);

void Vant_DayNightCycleManager::Awake() {
    sun = Ref<Light>(GetComponent<Light>());
    // A sky assigned beforehand wins over the scene's skybox.
    if (!sky) sky = RenderSettings::skybox;
}

void Vant_DayNightCycleManager::Update() {
    transform().Rotate(daySpeed);
    Light* light = sun.Get();
    if (!light) return;
    // A minPoint of 1 leaves no range above it: the sun is then either fully up or not at all.
    float range = 1.0f - minPoint;
    // 1 when the light shines straight down, 0 when it is level and negative when it points
    // upwards.
    float height = glm::dot(transform().forward(), glm::vec3(0, -1, 0));
    // With minPoint 0.2, a height of 0.6 gives 0.4 / 0.8 = 0.5, halfway between the two
    // intensities; heights below minPoint clamp to 0.
    float h = range > 1e-6f ? std::clamp((height - minPoint) / range, 0.0f, 1.0f)
                            : (height >= minPoint ? 1.0f : 0.0f);
    light->intensity = minIntensity + h * (maxIntensity - minIntensity);
}

void Vant_DayNightCycleManager::SetAtmosphereThickness(float value) {
    if (sky) sky->SetFloat("_AtmosphereThickness", value);
}
