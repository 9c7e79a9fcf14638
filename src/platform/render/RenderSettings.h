#pragma once
// Scene-wide lighting and atmosphere: ambient light, fog, the sky and the sun. The app reads
// these every frame; weather and day-night code change them.
#include "platform/engine/Color.h"
#include "platform/engine/Object.h"

#include <memory>

namespace trayek {

class Light;
class Material;

enum class FogMode { Linear, Exponential, ExponentialSquared };

class RenderSettings {
public:
    static inline Color ambientLight{0.21f, 0.23f, 0.26f, 1};
    static inline float ambientIntensity = 1;
    static inline bool fog = false;
    static inline Color fogColor{0.5f, 0.5f, 0.5f, 1};
    static inline FogMode fogMode = FogMode::ExponentialSquared;
    static inline float fogDensity = 0.01f;    // Exponential modes
    static inline float fogStartDistance = 0;  // Linear mode, metres from the camera
    static inline float fogEndDistance = 300;
    static inline std::shared_ptr<Material> skybox;  // none: the camera's clear colour
    static inline Color skyboxTint{0.5f, 0.5f, 0.5f, 1};
    static inline Ref<Light> sun;  // the directional light that plays the sun; none: the brightest one

    static void ResetToDefaults();
};

}  // namespace trayek
