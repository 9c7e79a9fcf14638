/*
 * Gives lights their data form: the enum tables pair each constant with a name, and the component
 * entry pairs each field name with a member of Light. The one method here takes the light's
 * direction from its transform, so turning the object turns the light.
 */
#include "platform/render/Light.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"
#include "platform/render/RenderWorld.h"

namespace trayek {

REGISTER_ENUM(LightType, {{"Spot", LightType::Spot},
                          {"Directional", LightType::Directional},
                          {"Point", LightType::Point}});
REGISTER_ENUM(LightShadows,
              {{"None", LightShadows::None}, {"Hard", LightShadows::Hard}, {"Soft", LightShadows::Soft}});
REGISTER_ENUM(LightRenderMode, {{"Auto", LightRenderMode::Auto},
                                {"ForcePixel", LightRenderMode::ForcePixel},
                                {"ForceVertex", LightRenderMode::ForceVertex}});

REGISTER_COMPONENT(Light, Component)
    .Field("type", &Light::type)
    .Field("color", &Light::color)
    .Field("intensity", &Light::intensity)
    .Field("range", &Light::range)
    .Field("spotAngle", &Light::spotAngle)
    .Field("shadows", &Light::shadows)
    .Field("shadowStrength", &Light::shadowStrength)
    .Field("renderMode", &Light::renderMode)
    .Field("cullingMask", &Light::cullingMask);

// Worked out on each call, so there is no stored direction to refresh after the object turns.
glm::vec3 Light::direction() const { return transform().forward(); }

}  // namespace trayek
