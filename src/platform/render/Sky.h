#pragma once
// The scene's sky: a time of day that places the sun (and a dim moon at night), and the weather
// values that tint the sky, dim the day light, grey the clouds and thicken the haze. Every frame
// it turns and colours its sun light and sets the ambient light and fog; the app draws the sky
// gradient from Current(). The game writes its values (weather presets, the HUD's time controls)
// on the static instance.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/render/Gradient.h"

#include <glm/glm.hpp>

namespace trayek {

class Light;

class Sky final : public Component {
public:
    static Static<Ref<Sky>> Instance;

    // Cycle: the hour (0 <= hour < 24); when progressTime is set it advances by itself, a whole day
    // lasting dayLengthMinutes of game time.
    float hour = 12;
    bool progressTime = false;
    float dayLengthMinutes = 24;
    // Atmosphere: strength of the blue of a clear sky (1 normal).
    float rayleighMultiplier = 1;
    // Day light: the sun's intensity at its highest and the darkness of its shadows.
    float dayLightIntensity = 1.1f;
    float dayShadowStrength = 1;
    // Clouds, each 0..1.
    float cloudSize = 0.4f;
    float cloudOpacity = 0.5f;
    float cloudCoverage = 0.2f;
    float cloudAttenuation = 0.5f;
    // Colour of the clear day sky overhead and of the day clouds, by the sun's height (0 at the
    // horizon, 1 overhead).
    Gradient daySkyColor = DefaultDaySky();
    Gradient dayCloudColor = DefaultDayClouds();
    // The light that plays the sun; none: RenderSettings::sun, else the brightest directional light.
    Ref<Light> sun;
    // Set by the game each frame: the lightning flash (0..1) and how wet the ground is (0..1).
    float flash = 0;
    float wetness = 0;

    struct Look {
        glm::vec3 top{0.0f}, horizon{0.0f}, ground{0.0f};
        glm::vec3 sunDirection{0, -1, 0};  // where the light shines, from the sun or the moon
        glm::vec3 sunColor{0.0f};          // colour times intensity
        glm::vec3 ambient{0.0f};
        glm::vec3 fogColor{0.0f};
        float fogDensity = 0;
        float daylight = 0;  // 0 night .. 1 full day
    };
    // What the sky looks like at `hour` with the current weather values.
    Look LookAt(float atHour) const;
    Look Current() const { return LookAt(hour); }
    // The sun's height at an hour: 0 at 6:00 and 18:00, 1 at noon, below 0 at night.
    static float SunHeight(float atHour);

    static Gradient DefaultDaySky();
    static Gradient DefaultDayClouds();

    Sky() = default;
    Sky(const Sky&) = default;

protected:
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;
};

}  // namespace trayek
