/*
 * Each Update first settles the hour, from the followed sky or from its own clock, and then hands
 * it on through currentTime to the sun, the star domes and the time text. That order matters,
 * since those steps only read the hour. The cloud and star domes turn by frame time instead, and
 * the object itself moves to the camera. The steps are also registered as operations.
 */
#include "world/Vant_DayNightController.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"

#include <algorithm>
#include <cmath>

using namespace trayek;

trayek::Static<Ref<Vant_DayNightController>> Vant_DayNightController::Instance;

REGISTER_COMPONENT(Vant_DayNightController, Component)
    .Field("daySpeedMultiplier", &Vant_DayNightController::daySpeedMultiplier)
    .Field("sunLight", &Vant_DayNightController::sunLight)
    .Field("controlIntensity", &Vant_DayNightController::controlIntensity)
    .Field("startTime", &Vant_DayNightController::startTime)
    .Field("cloudSpheres", &Vant_DayNightController::cloudSpheres)
    .Field("cloudRotationSpeed", &Vant_DayNightController::cloudRotationSpeed)
    .Field("starSpheres", &Vant_DayNightController::starSpheres)
    .Field("twinkleFrequency", &Vant_DayNightController::twinkleFrequency)
    .Field("starRotationSpeed", &Vant_DayNightController::starRotationSpeed)
    .Field("cameraToFollow", &Vant_DayNightController::cameraToFollow)
    .Field("followSky", &Vant_DayNightController::followSky)
    .Operation("ControlLight", &Vant_DayNightController::ControlLight)
    .Operation("ControlClouds", &Vant_DayNightController::ControlClouds)
    .Operation("StarSphere", &Vant_DayNightController::StarSphere)
    .Operation("ControlCamera", &Vant_DayNightController::ControlCamera)
    .Operation("CalculateTime", &Vant_DayNightController::CalculateTime);

void Vant_DayNightController::Awake() { Instance = Ref<Vant_DayNightController>(this); }

void Vant_DayNightController::OnDestroy() {
    // Cleared only while it still points here, so a controller that goes away late does not wipe
    // the entry of one that woke after it.
    if (Instance.Get() == this) Instance.Reset();
}

void Vant_DayNightController::Start() {
    currentTime = startTime;
    // A followed sky overrides startTime. Negative hours become 0 and later ones wrap: 24 gives 0
    // and 25.5 gives 1.5.
    if (Sky* sky = followSky.Get()) currentTime = std::fmod(std::max(sky->hour, 0.0f), 24.0f);
}

void Vant_DayNightController::Update() {
    if (Sky* sky = followSky.Get()) {
        currentTime = std::fmod(std::max(sky->hour, 0.0f), 24.0f);
    } else {
        // At the default 0.1 a full cycle of 24 hours takes 240 seconds.
        currentTime += Time::deltaTime() * daySpeedMultiplier;
        if (currentTime >= 24) currentTime = std::fmod(currentTime, 24.0f);
    }
    if (sunLight) ControlLight();
    if (!cloudSpheres.empty()) ControlClouds();
    if (!starSpheres.empty()) StarSphere();
    ControlCamera();
    CalculateTime();
}

void Vant_DayNightController::ControlLight() {
    Light* sun = sunLight.Get();
    if (!sun) return;
    // The sun turns 15 degrees an hour, so 24 hours make a full circle: hour 0 gives -90, hour 6
    // gives -180 and hour 12 gives -270.
    xValueOfSun = -(currentTime * 15.0f + 90.0f);
    sun->transform().SetEulerAngles(sun->transform().right() * xValueOfSun);
    if (controlIntensity) {
        float target = IsNight(currentTime) ? 0.0f : 1.0f;
        // The fade lasts a tenth of a cycle hour between 0 and 1. At the default speed that is 0.1
        // * 10 = 1 unit of intensity a second.
        float step = Time::deltaTime() * daySpeedMultiplier * 10.0f;
        sun->intensity = Mathf::MoveTowards(sun->intensity, target, step);
    }
}

void Vant_DayNightController::ControlClouds() {
    // Speeds are in degrees per cycle hour: 1 at the default multiplier of 0.1 turns a dome by 0.1
    // degrees a second.
    float degrees = cloudRotationSpeed * daySpeedMultiplier * Time::deltaTime();
    for (const auto& c : cloudSpheres)
        if (GameObject* g = c.Get()) g->transform().Rotate(g->transform().forward() * degrees, Space::World);
}

void Vant_DayNightController::StarSphere() {
    float dt = Time::deltaTime();
    float degrees = starRotationSpeed * daySpeedMultiplier * dt;
    for (const auto& s : starSpheres)
        if (GameObject* g = s.Get()) g->transform().Rotate(g->transform().forward() * degrees, Space::World);
    // Exactly the hours IsNight leaves out: 5.5 and 18 themselves count as night.
    bool day = currentTime > 5.5f && currentTime < 18;
    if (day) {
        // The share of the remaining alpha taken off this frame: 0.02 s * 50 * 0.1 takes a tenth.
        // The clamp keeps a long frame from pushing alpha below 0.
        float k = std::clamp(dt * 50.0f * daySpeedMultiplier, 0.0f, 1.0f);
        for (const auto& s : starSpheres) {
            GameObject* g = s.Get();
            Renderer* r = g ? g->GetComponent<Renderer>() : nullptr;
            if (!r || !r->material()) continue;
            Color c = r->material()->color;
            c.a += (0.0f - c.a) * k;
            r->material()->color = c;
        }
    }
    // The list must hold at least one entry here, which Update checks before it calls.
    int index = Random::Range(0, int(starSpheres.size()));
    GameObject* g = starSpheres[size_t(index)].Get();
    Renderer* r = g ? g->GetComponent<Renderer>() : nullptr;
    if (g && twinkleCounter <= 0 && IsNight(currentTime) && r && r->material()) {
        // Holds off the next twinkle until the counter is back at 0. By default it falls by 0.1 *
        // 5 = 0.5 a second, so twinkles come about 2 seconds apart.
        twinkleCounter = 1;
        r->material()->color.a = Random::Range(0.01f, 0.5f);
    }
    if (twinkleCounter > 0) twinkleCounter -= dt * daySpeedMultiplier * twinkleFrequency;
}

void Vant_DayNightController::ControlCamera() {
    Camera* cam = cameraToFollow.Get();
    if (!cam) {
        // Takes up the main camera when none is set or the old one is gone; the move to it waits
        // for the next call.
        cameraToFollow = Ref<Camera>(Camera::main());
        return;
    }
    transform().SetPosition(cam->transform().position());
}

void Vant_DayNightController::CalculateTime() {
    int whole = int(currentTime);
    // The fraction of the hour becomes minutes: 6.25 gives "6 : 15 AM".
    int minutes = int(std::lround((currentTime - float(whole)) * 60.0f));
    timeString =
        std::to_string(whole) + " : " + std::to_string(minutes) + " " + (currentTime <= 12 ? "AM" : "PM");
}
