#pragma once
// A self-contained day-night cycle: turns the sun light with the hour and fades it at night, turns
// the cloud and star domes, lets the stars twinkle at night, and keeps the domes on the viewer.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Sky.h"

#include <string>
#include <vector>

class Vant_DayNightController : public trayek::Component {
public:
    static trayek::Static<trayek::Ref<Vant_DayNightController>> Instance;

    float daySpeedMultiplier = 0.1f;  // hours of cycle per second of game time
    trayek::Ref<trayek::Light> sunLight;
    bool controlIntensity = true;
    float startTime = 12;
    float currentTime = 0;
    std::string timeString = "00:00 AM";
    float xValueOfSun = 90;
    std::vector<trayek::Ref<trayek::GameObject>> cloudSpheres;
    float cloudRotationSpeed = 1;
    std::vector<trayek::Ref<trayek::GameObject>> starSpheres;
    float twinkleFrequency = 5;
    float twinkleCounter = 0;
    float starRotationSpeed = 0.15f;
    trayek::Ref<trayek::Camera> cameraToFollow;
    // When set, the cycle keeps the hour of this sky (the hour the weather and the HUD set)
    // instead of running its own clock; the domes then fade and twinkle with the game's hour.
    trayek::Ref<trayek::Sky> followSky;

    void ControlLight();
    void ControlClouds();
    void StarSphere();
    void ControlCamera();
    void CalculateTime();
    // 18:00 to 5:30, both ends included.
    static bool IsNight(float hour) { return hour >= 18 || hour <= 5.5f; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
};
