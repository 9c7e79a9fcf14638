#pragma once
// A light: the sun (directional), a lamp (point) or a beam (spot), with its colour, intensity,
// reach and shadows. renderMode lets the occlusion system demote hidden lights to cheap
// per-vertex lighting.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/render/RenderListed.h"

namespace trayek {

enum class LightType { Spot, Directional, Point };
enum class LightShadows { None, Hard, Soft };
enum class LightRenderMode { Auto, ForcePixel, ForceVertex };

class Light final : public RenderListed<Light> {
public:
    LightType type = LightType::Point;
    Color color = Color::white;
    float intensity = 1;
    float range = 10;      // metres; point and spot lights
    float spotAngle = 30;  // degrees, the full cone
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 1;
    LightRenderMode renderMode = LightRenderMode::Auto;
    int cullingMask = -1;  // layers lit; all by default

    Light() = default;
    Light(const Light&) = default;

    // The direction the light shines (its object's forward), for directional and spot lights.
    glm::vec3 direction() const;
    bool Lights(int layer) const { return (uint32_t(cullingMask) >> (layer & 31)) & 1u; }
};

}  // namespace trayek
