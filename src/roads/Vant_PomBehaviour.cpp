/*
 * Follows the bus through a pump lane. Entry hooks EngineOff to the station's engine button and
 * takes the HUD's handler off the traffic-end event; exit undoes both. In between, a slow bus on
 * the right side gets the warning, and a stopped engine opens the refuel panel. That stop arrives
 * as a button click or is noticed by Update, and both paths share engineWasRunning_ so that a stop
 * already seen is not handled twice.
 */
#include "roads/Vant_PomBehaviour.h"

#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_GameManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"
#include "roads/Vant_SPBUManager.h"
#include "ui/Vant_UIManager.h"

REGISTER_COMPONENT(Vant_PomBehaviour, Vant_TriggerCheckSpeed)
    .Field("OnEngineOff", &Vant_PomBehaviour::OnEngineOff)
    .Field("forward", &Vant_PomBehaviour::forward)
    .Field("isRefilling", &Vant_PomBehaviour::isRefilling)
    .Operation("EngineOff", &Vant_PomBehaviour::EngineOff);

void Vant_PomBehaviour::OnEnable() {
    // Read when the zone is enabled; turning the zone later does not change the direction used by
    // the side test.
    forward = transform().TransformDirection(trayek::Mathf::Down);
    forwardQ = trayek::Mathf::LookRotation(forward);
}

void Vant_PomBehaviour::OnTriggerEnter(trayek::Collider& other) {
    if (!IsPlayer(other)) {
        Vant_TriggerCheckSpeed::OnTriggerEnter(other);
        return;
    }
    if (Vant_UIManager* ui = Vant_UIManager::Instance.Get()) {
        // The handler count before and after shows whether Remove took anything off. The flag is
        // only ever raised here, so a second entry that finds nothing to remove does not forget
        // the first, and the exit still restores the handler.
        const size_t before = Vant_GameManager::OnTrafficEnd.Count();
        Vant_GameManager::OnTrafficEnd.Remove(ui, &Vant_UIManager::HideAIRemoval);
        detachedHideAIRemoval_ = detachedHideAIRemoval_ || Vant_GameManager::OnTrafficEnd.Count() < before;
    }
    trayek::Log::Info("Player Enter PetrolPump!!");
    trayek::Log::Info("{} {}", other.gameObject().name, other.gameObject().tag());
    Vant_TriggerCheckSpeed::OnTriggerEnter(other);
    if (trayek::Button* b = Vant_SPBUManager::EngineButton()) {
        b->onClick.AddListener(this, &Vant_PomBehaviour::EngineOff);
        handlerAttached_ = true;
        trayek::VehicleController* v = Vant_BusElementAssistant::Vehicle();
        // Starting from the real state keeps a bus that rolls in with its engine off from counting
        // as a stop.
        engineWasRunning_ = v && v->engineRunning();
    } else
        trayek::Log::Error("Vant_PomBehaviour \"{}\": no fuel station manager with an engine button",
                           gameObject().name);
}

void Vant_PomBehaviour::SpeedBelowThreshold() {
    trayek::Log::Info("masuk pom");
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    if (!bus) return;
    const glm::vec3 f = bus->transform().forward();
    // This is the vertical part of the cross product of the bus's heading and `forward`, so its
    // sign tells the side. Heading (0,0,1) with forward (1,0,0) gives 1 and passes; forward
    // (-1,0,0) gives -1 and fails, and parallel directions give 0 and fail too.
    if (f.z * forward.x - f.x * forward.z > 0) {
        Vant_SPBUManager::ShowWarning(true);
        Vant_TriggerCheckSpeed::SpeedBelowThreshold();
    } else {
        trayek::Log::Debug("wrong side");
    }
}

void Vant_PomBehaviour::EngineOff() {
    trayek::VehicleController* v = Vant_BusElementAssistant::Vehicle();
    // Stored first, so Update does not report the same stop again after a click.
    if (v) engineWasRunning_ = v->engineRunning();
    if (v && v->engineStarting()) return;  // the click switched the engine on
    trayek::Log::Info("Player Engine Off!!");
    // With no vehicle to ask, the code still gets here and opens the panel.
    OnEngineOff.Invoke();
    Vant_SPBUManager::ShowAmount();
    Vant_SPBUManager::ShowWarning(false);
}

void Vant_PomBehaviour::OnTriggerExit(trayek::Collider& other) {
    Vant_TriggerCheckSpeed::OnTriggerExit(other);
    if (!IsPlayer(other)) return;
    if (trayek::Button* b = Vant_SPBUManager::EngineButton()) b->onClick.RemoveAllListeners();
    handlerAttached_ = false;
    Vant_SPBUManager::ShowWarning(false);
    // Taken off on entry so the offer stays as the lane left it; the HUD listens again outside.
    if (detachedHideAIRemoval_) {
        // Cleared even when the HUD is gone, and the handler goes back only if it was taken off,
        // so it is not added twice.
        detachedHideAIRemoval_ = false;
        if (Vant_UIManager* ui = Vant_UIManager::Instance.Get())
            Vant_GameManager::OnTrafficEnd.Add(ui, &Vant_UIManager::HideAIRemoval);
    }
}

void Vant_PomBehaviour::Update() {
    if (!handlerAttached_) return;
    trayek::Button* b = Vant_SPBUManager::EngineButton();
    trayek::VehicleController* v = Vant_BusElementAssistant::Vehicle();
    // A purchase took every run-time handler off the button.
    if (!b || !v || b->onClick.ListenerCount() == 0) {
        // The lane stops watching, so stopping the engine after a purchase does not reopen the
        // panel until the bus enters again.
        handlerAttached_ = false;
        return;
    }
    const bool running = v->engineRunning();
    // Only the change from running to stopped counts, not an engine that stays off.
    if (engineWasRunning_ && !running) EngineOff();
    engineWasRunning_ = running;
}
