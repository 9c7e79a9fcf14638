#pragma once
// One set of traffic-light heads at a junction: alternates between red and green on a one-second
// tick, lights the yellow lamps shortly before each change, and keeps its red-phase object on
// exactly while it is red, so that waiting traffic and the fine detectors can react to it.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

#include <vector>

class Vant_TrafficLamp : public trayek::Component {
public:
    trayek::Ref<trayek::GameObject> redPhaseObject;
    // Index i of each list belongs to the same signal head; the red list decides how many heads.
    std::vector<trayek::Ref<trayek::GameObject>> redLights;
    std::vector<trayek::Ref<trayek::GameObject>> yellowLights;
    std::vector<trayek::Ref<trayek::GameObject>> greenLights;
    float redLightDuration = 0;
    float greenLightDuration = 0;
    float lightDuration = 0;   // seconds left in the current phase
    float startCountDown = 0;  // > 0: the first phase lasts this long instead
    bool isRed = false;        // its scene value is the first phase
    bool isCountDown = false;  // the light cycles by itself
    bool canCount = true;
    trayek::Ref<trayek::Text> debugLabel;  // optional: "Merah" while red, "Hijau" while green

    void SetTrafficLight();
    void SetRedPhaseObject(bool b);
    void CountDown();
    void ToggleLight();
    void SetLight();

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    float PhaseDuration() const { return isRed ? redLightDuration : greenLightDuration; }
};
