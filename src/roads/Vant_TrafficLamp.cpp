/*
 * Runs a red and green cycle from a repeating CountDown. isRed holds the phase and lightDuration
 * its remaining seconds; SetTrafficLight passes the phase to the lamps and SetRedPhaseObject
 * passes it to the object and label, so both must follow a change of isRed. OnEnable starts the
 * tick, while Start sets the lamps and the first duration.
 */
#include "roads/Vant_TrafficLamp.h"

#include "platform/data/ComponentRegistry.h"

REGISTER_COMPONENT(Vant_TrafficLamp, trayek::Component)
    .Field("redPhaseObject", &Vant_TrafficLamp::redPhaseObject)
    .Field("redLights", &Vant_TrafficLamp::redLights)
    .Field("yellowLights", &Vant_TrafficLamp::yellowLights)
    .Field("greenLights", &Vant_TrafficLamp::greenLights)
    .Field("redLightDuration", &Vant_TrafficLamp::redLightDuration)
    .Field("greenLightDuration", &Vant_TrafficLamp::greenLightDuration)
    .Field("lightDuration", &Vant_TrafficLamp::lightDuration)
    .Field("startCountDown", &Vant_TrafficLamp::startCountDown)
    .Field("isRed", &Vant_TrafficLamp::isRed)
    .Field("isCountDown", &Vant_TrafficLamp::isCountDown)
    .Field("canCount", &Vant_TrafficLamp::canCount)
    .Field("debugLabel", &Vant_TrafficLamp::debugLabel)
    .Operation("SetTrafficLight", &Vant_TrafficLamp::SetTrafficLight)
    .Operation("SetRedPhaseObject", &Vant_TrafficLamp::SetRedPhaseObject)
    .Operation("CountDown", &Vant_TrafficLamp::CountDown)
    .Operation("ToggleLight", &Vant_TrafficLamp::ToggleLight)
    .Operation("SetLight", &Vant_TrafficLamp::SetLight);

namespace {
// A lamp list may be shorter than the red list or hold empty entries: those heads are skipped.
void SetLamp(const std::vector<trayek::Ref<trayek::GameObject>>& lamps, size_t i, bool on) {
    if (i >= lamps.size()) return;
    if (trayek::GameObject* lamp = lamps[i].Get()) lamp->SetActive(on);
}
}  // namespace

void Vant_TrafficLamp::OnEnable() {
    SetRedPhaseObject(isRed);
    InvokeRepeating("CountDown", 1.0f, 1.0f);
}

void Vant_TrafficLamp::OnDisable() {
    // The phase pauses with its time left kept; becoming active again resumes it.
    CancelInvoke("CountDown");
}

void Vant_TrafficLamp::Start() {
    lightDuration = PhaseDuration();
    SetTrafficLight();
    // With a red time of 30 and a startCountDown of 8, a light that starts red changes after 8
    // ticks, and its later red phases last 30.
    if (startCountDown > 0) lightDuration = startCountDown;
}

void Vant_TrafficLamp::SetTrafficLight() {
    for (size_t i = 0; i < redLights.size(); ++i) {
        SetLamp(redLights, i, isRed);
        SetLamp(greenLights, i, !isRed);
        // Yellow goes out at each phase change, which ends the warning lit by CountDown.
        SetLamp(yellowLights, i, false);
    }
}

void Vant_TrafficLamp::SetRedPhaseObject(bool b) {
    if (trayek::GameObject* g = redPhaseObject.Get()) g->SetActive(b);
    if (trayek::Text* label = debugLabel.Get()) label->text = b ? "Merah" : "Hijau";
}

void Vant_TrafficLamp::CountDown() {
    // Either flag being off freezes the time left, although the tick itself keeps coming.
    if (!canCount || !isCountDown) return;
    lightDuration -= 1;
    if (lightDuration <= 0) {
        // The phase flips first because PhaseDuration reads isRed to choose the next length.
        isRed = !isRed;
        SetTrafficLight();
        SetRedPhaseObject(isRed);
        lightDuration = PhaseDuration();
        return;
    }
    // For a phase of 10, the ninth tick leaves 1 and lights yellow, and the tenth changes the
    // phase. The red or green lamp stays on beside it.
    if (lightDuration < 2 && !yellowLights.empty()) {
        trayek::GameObject* first = yellowLights.front().Get();
        // The first yellow lamp stands for the whole list: if it is on, the warning has been
        // given.
        if (first && first->activeSelf()) return;
        for (size_t i = 0; i < yellowLights.size(); ++i) SetLamp(yellowLights, i, true);
    }
}

void Vant_TrafficLamp::ToggleLight() {
    // The time left is not touched, so the new phase runs for what remained of the old one unless
    // SetLight is called too.
    isRed = !isRed;
    SetTrafficLight();
    SetRedPhaseObject(isRed);
}

void Vant_TrafficLamp::SetLight() { lightDuration = PhaseDuration(); }
