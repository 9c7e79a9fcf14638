#pragma once
// A simple sun cycle: turns the sun by a fixed angle every frame and sets its intensity from how
// high it stands.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"

#include <glm/glm.hpp>

#include <memory>

class Vant_DayNightCycleManager : public trayek::Component {
public:
    trayek::Ref<trayek::Light> sun;  // the light on the same object
    glm::vec3 daySpeed{0.0f};        // Euler degrees per frame
    float minIntensity = 0;
    float maxIntensity = 1;
    float minPoint = 0;  // sun height (cosine to straight down) below which the intensity is minIntensity
    float minAmbient = 0;
    float maxAmbient = 1;
    std::shared_ptr<trayek::Material> sky;  // the scene's sky material
    bool invokeNight = false;

    void SetAtmosphereThickness(float value);

protected:
    void Awake() override;
    void Update() override;
};
