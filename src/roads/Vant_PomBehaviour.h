#pragma once
// One pump lane of a fuel station: once the bus has halted in it on the correct side it shows the
// prompt to switch the engine off, and switching the engine off in the lane opens the refuel panel.
#include "platform/engine/SceneEvent.h"
#include "stops/Vant_TriggerCheckSpeed.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

class Vant_PomBehaviour : public Vant_TriggerCheckSpeed {
public:
    trayek::SceneEvent OnEngineOff;
    glm::vec3 forward{0.0f};  // along the lane: the zone's local down axis in the world
    glm::quat forwardQ{1, 0, 0, 0};
    bool isRefilling = false;  // not used

    void SpeedBelowThreshold() override;
    // The engine button's click while the bus is in the lane.
    void EngineOff();

protected:
    void OnEnable() override;
    void OnTriggerEnter(trayek::Collider& other) override;
    void OnTriggerExit(trayek::Collider& other) override;
    void Update() override;

private:
    // The HUD's offer-hiding handler was taken off the traffic-end event on entry: it goes back on
    // when the bus leaves.
    bool detachedHideAIRemoval_ = false;
    // The engine key and the gamepad switch the engine through the vehicle's controls, not the
    // HUD's button: while the handler is attached, the engine stopping counts as the button.
    bool handlerAttached_ = false;
    bool engineWasRunning_ = false;
};
