/*
 * Puts the scene-wide light, fog, sky and sun back to their starting values, for the static reset
 * or a direct call.
 */
#include "platform/render/RenderSettings.h"

#include "platform/engine/Engine.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"

namespace trayek {

TRAYEK_STATIC_RESET(RenderSettings) { RenderSettings::ResetToDefaults(); }

// The values repeat the header's initialisers, so a default must change in both places.
void RenderSettings::ResetToDefaults() {
    ambientLight = {0.21f, 0.23f, 0.26f, 1};
    ambientIntensity = 1;
    fog = false;
    fogColor = {0.5f, 0.5f, 0.5f, 1};
    fogMode = FogMode::ExponentialSquared;
    fogDensity = 0.01f;
    fogStartDistance = 0;
    fogEndDistance = 300;
    skybox.reset();
    skyboxTint = {0.5f, 0.5f, 0.5f, 1};
    sun.Reset();
}

}  // namespace trayek
