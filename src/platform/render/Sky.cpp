/*
 * Turns an hour and the weather values into colours, a light direction and fog, then applies them
 * to the scene. LookAt only calculates and leaves the component unchanged. LateUpdate first
 * advances the clock, then takes the look of the new hour and writes it to one light and to the
 * shared RenderSettings, replacing whatever was set there before.
 */
#include "platform/render/Sky.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

#include <algorithm>
#include <cmath>

namespace trayek {

Static<Ref<Sky>> Sky::Instance;

REGISTER_COMPONENT(Sky, Component)
    .Field("hour", &Sky::hour)
    .Field("progressTime", &Sky::progressTime)
    .Field("dayLengthMinutes", &Sky::dayLengthMinutes)
    .Field("rayleighMultiplier", &Sky::rayleighMultiplier)
    .Field("dayLightIntensity", &Sky::dayLightIntensity)
    .Field("dayShadowStrength", &Sky::dayShadowStrength)
    .Field("cloudSize", &Sky::cloudSize)
    .Field("cloudOpacity", &Sky::cloudOpacity)
    .Field("cloudCoverage", &Sky::cloudCoverage)
    .Field("cloudAttenuation", &Sky::cloudAttenuation)
    .Field("daySkyColor", &Sky::daySkyColor)
    .Field("dayCloudColor", &Sky::dayCloudColor)
    .Field("sun", &Sky::sun);

namespace {

glm::vec3 Rgb(const Color& c) { return {c.r, c.g, c.b}; }
// Smoothstep: 0 up to a, 1 from b on, and level at both ends so blends start and stop without a
// kink. a and b must differ, because their difference is the divisor.
float Smooth(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}
glm::vec3 Mix(const glm::vec3& a, const glm::vec3& b, float t) { return a + (b - a) * t; }

}  // namespace

Gradient Sky::DefaultDaySky() {
    Gradient g;
    g.SetKeys({{Color(0.85f, 0.55f, 0.40f, 1), 0.0f},
               {Color(0.38f, 0.56f, 0.84f, 1), 0.35f},
               {Color(0.26f, 0.48f, 0.86f, 1), 1.0f}},
              {{1, 0}, {1, 1}});
    return g;
}

Gradient Sky::DefaultDayClouds() {
    Gradient g;
    g.SetKeys({{Color(0.95f, 0.75f, 0.62f, 1), 0.0f}, {Color(0.92f, 0.93f, 0.95f, 1), 0.4f}},
              {{1, 0}, {1, 1}});
    return g;
}

// Half a sine wave spans 12 hours: 9:00 gives sin(pi/4), about 0.71, and midnight gives -1.
float Sky::SunHeight(float atHour) { return std::sin((atHour - 6.0f) / 12.0f * 3.14159265f); }

Sky::Look Sky::LookAt(float atHour) const {
    Look c;
    float h = SunHeight(atHour);
    // The blend starts below the horizon, so sunrise is not black: at h = 0, t is 0.12 / 0.34 =
    // 0.35 and day is about 0.29.
    float day = Smooth(-0.12f, 0.22f, h);                    // night 0 .. day 1
    float dusk = 1.0f - std::min(std::abs(h) / 0.3f, 1.0f);  // near sunrise and sunset
    // Coverage counts at 40% even when opacity is 0. The defaults give 0.2 * (0.4 + 0.6 * 0.5) =
    // 0.14.
    float clouds = std::clamp(cloudCoverage * (0.4f + 0.6f * cloudOpacity), 0.0f, 1.0f);

    // Clear sky overhead and at the horizon, then greyed by the clouds.
    float at = std::clamp(h, 0.0f, 1.0f);
    glm::vec3 dayTop = Rgb(daySkyColor.Evaluate(at));
    // Scales the colour's distance from its own grey: a multiplier of 0 leaves plain grey, 1
    // changes nothing, and more than 1 can push a channel out of range, hence the clamp.
    float grey = (dayTop.x + dayTop.y + dayTop.z) / 3.0f;
    dayTop = glm::clamp(glm::vec3(grey) + (dayTop - glm::vec3(grey)) * rayleighMultiplier, 0.0f, 1.0f);
    glm::vec3 cloud = Rgb(dayCloudColor.Evaluate(at));
    glm::vec3 dayHorizon = Mix(glm::vec3(0.74f, 0.82f, 0.90f), glm::vec3(0.98f, 0.62f, 0.38f), dusk * 0.8f);
    dayTop = Mix(dayTop, cloud * 0.85f, clouds);
    dayHorizon = Mix(dayHorizon, cloud, clouds);
    glm::vec3 nightTop(0.012f, 0.018f, 0.05f), nightHorizon(0.05f, 0.06f, 0.11f);
    c.top = Mix(nightTop, dayTop, day);
    c.horizon = Mix(nightHorizon, dayHorizon, day);
    c.ground = c.horizon * 0.45f;

    // The sun crosses from east (+x) to west, a little to the south; the moon takes over at night.
    float angle = (atHour - 6.0f) / 12.0f * 3.14159265f;
    glm::vec3 toSun = glm::normalize(glm::vec3(std::cos(angle), std::sin(angle), -0.35f));
    float attenuation = 1.0f - 0.35f * cloudAttenuation * clouds;
    if (h > -0.05f) {
        c.sunDirection = -toSun;
        // Near the horizon the sunlight would run level or even upward; y is held at about -0.08
        // so that it still falls on the ground.
        if (c.sunDirection.y > -0.08f)
            c.sunDirection = glm::normalize(glm::vec3(c.sunDirection.x, -0.08f, c.sunDirection.z));
        glm::vec3 tint =
            Mix(glm::vec3(1.0f, 0.55f, 0.32f), glm::vec3(1.0f, 0.96f, 0.88f), Smooth(0.0f, 0.45f, h));
        // The fade begins at the same -0.05 that opens this branch, so the sun comes in from zero
        // instead of popping on.
        c.sunColor = tint * dayLightIntensity * Smooth(-0.05f, 0.2f, h) * attenuation;
    }
    if (day < 1.0f) {
        glm::vec3 moonDir = glm::normalize(glm::vec3(0.3f, -0.8f, 0.5f));
        glm::vec3 moon = glm::vec3(0.42f, 0.5f, 0.78f) * 0.22f * (1.0f - day) * attenuation;
        // One light plays both bodies, so the brighter one gets it. Once h is at or below -0.05
        // the sun's colour is still zero here and the moon takes over.
        if (glm::length(moon) > glm::length(c.sunColor)) {
            c.sunDirection = moonDir;
            c.sunColor = moon;
        }
    }
    c.ambient = Mix(glm::vec3(0.035f, 0.045f, 0.08f), c.horizon * 0.42f + glm::vec3(0.04f), day) *
                (1.0f - 0.3f * clouds * day);
    c.fogColor = c.horizon;
    c.fogDensity = 0.0012f + 0.006f * clouds + 0.002f * (1.0f - day);
    c.daylight = day;

    // Applied last, over the finished colours. Fog and ground were taken from the horizon earlier,
    // so a flash leaves them as they are.
    if (flash > 0) {
        float f = std::clamp(flash, 0.0f, 1.0f);
        c.top = Mix(c.top, glm::vec3(0.85f, 0.88f, 1.0f), f * 0.8f);
        c.horizon = Mix(c.horizon, glm::vec3(0.9f, 0.92f, 1.0f), f * 0.8f);
        c.ambient += glm::vec3(0.9f, 0.92f, 1.0f) * f * 0.8f;
    }
    return c;
}

void Sky::Awake() { Instance = Ref<Sky>(this); }

void Sky::OnDestroy() {
    // A sky that awoke later has replaced this one in Instance, and its entry must survive this
    // one's end.
    if (Instance.Get() == this) Instance.Reset();
}

void Sky::LateUpdate() {
    if (progressTime && dayLengthMinutes > 0) {
        // With a 24-minute day each second adds 24 / 1440 of an hour, which is one minute on the
        // sky's clock. The check above keeps a zero length out of the divisor.
        hour += Time::deltaTime() * 24.0f / (dayLengthMinutes * 60.0f);
        hour = std::fmod(hour, 24.0f);
        // fmod keeps the sign of its input, so an hour of -1 stays -1 and becomes 23 here.
        if (hour < 0) hour += 24.0f;
    }
    Look c = Current();
    Light* light = sun.Get();
    if (!light) light = RenderSettings::sun.Get();
    // The light found here is not stored, so the search repeats each frame while neither sun
    // reference is set.
    if (!light)
        if (RenderWorld* world = RenderWorld::Find())
            for (Light* l : world->lights())
                if (l->type == LightType::Directional && (!light || l->intensity > light->intensity))
                    light = l;
    if (light) {
        light->transform().SetRotation(Mathf::LookRotation(c.sunDirection));
        // The largest channel becomes the intensity and the colour is divided by it, so their
        // product is still sunColor: (0.5, 0.4, 0.2) gives 0.5 and (1, 0.8, 0.4). At zero the old
        // colour stays, which avoids dividing by zero.
        float intensity = std::max({c.sunColor.x, c.sunColor.y, c.sunColor.z});
        light->intensity = intensity;
        if (intensity > 0)
            light->color =
                Color(c.sunColor.x / intensity, c.sunColor.y / intensity, c.sunColor.z / intensity, 1);
        light->shadowStrength = dayShadowStrength;
    }
    RenderSettings::ambientLight = Color(c.ambient.x, c.ambient.y, c.ambient.z, 1);
    RenderSettings::ambientIntensity = 1;
    RenderSettings::fog = true;
    RenderSettings::fogMode = FogMode::Exponential;
    RenderSettings::fogDensity = c.fogDensity;
    RenderSettings::fogColor = Color(c.fogColor.x, c.fogColor.y, c.fogColor.z, 1);
}

}  // namespace trayek
