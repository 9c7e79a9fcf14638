/*
 * Replaces the timed wait of Vant_StopGate with a payment when the sensed vehicle is on the
 * "Player" layer. ProcessGate sorts the hits: other vehicles take the base path, while the bus is
 * held and PlayerProcess subscribes OpenGate to the end of the payment. Closing behind the bus
 * takes two stages, with playerExit set by ClosingGate and turned into hasPassed by CheckingGate.
 * OpenGate and CloseGate add the arm animation to the base movement.
 */
#include "roads/Vant_TollGate.h"

#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_GameManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/vehicle/VehicleController.h"

REGISTER_COMPONENT(Vant_TollGate, Vant_StopGate)
    .Field("plang", &Vant_TollGate::plang)
    .Field("playerExit", &Vant_TollGate::playerExit)
    .Operation("PlayerProcess", &Vant_TollGate::PlayerProcess);

bool Vant_TollGate::IsPlayer(const trayek::RaycastHit& hit) {
    return hit.layer == trayek::LayerMask::NameToLayer("Player");
}

void Vant_TollGate::ProcessGate(const trayek::RaycastHit& hit) {
    if (!IsPlayer(hit)) {
        Vant_StopGate::ProcessGate(hit);
        return;
    }
    PlayerProcess();
    if (trayek::VehicleController* v = Vant_BusElementAssistant::Vehicle()) {
        v->SetBrakeInput(1);
        v->SetGasCut(true);
        v->SetCanControl(false);
    }
}

void Vant_TollGate::ClosingGate(const trayek::RaycastHit& hit) {
    // Another vehicle closes the gate in this same step, but the bus is just noted here, and the
    // gate stays open until ray A misses too.
    if (IsPlayer(hit))
        playerExit = true;
    else
        hasPassed = true;
}

void Vant_TollGate::CheckingGate() {
    if (!playerExit) return;
    // Ends the subscription made in PlayerProcess; left in place, it would open this gate when a
    // later toll is paid elsewhere.
    Vant_GameManager::OnTollPaymentEnd.Remove(this, &Vant_TollGate::OpenGate);
    playerExit = false;
    // FixedUpdate reads this flag right after the call, so the gate closes in the same step.
    hasPassed = true;
}

void Vant_TollGate::PlayerProcess() {
    isProcess = true;
    holdingBus_ = true;
    // Once per hold: a gate already waiting for the payment does not wait twice.
    Vant_GameManager::OnTollPaymentEnd.Remove(this, &Vant_TollGate::OpenGate);
    Vant_GameManager::OnTollPaymentEnd.Add(this, &Vant_TollGate::OpenGate);
    trayek::Log::Info("Add open gate");
    Vant_GameManager::StartTollPayment();
}

void Vant_TollGate::OpenGate() {
    Vant_StopGate::OpenGate();
    // A gate opened for another vehicle never frees the bus: it may be held by a fine, an empty
    // tank or another toll.
    if (holdingBus_) {
        holdingBus_ = false;
        if (trayek::VehicleController* v = Vant_BusElementAssistant::Vehicle()) {
            v->SetCanControl(true);
            v->SetGasCut(false);
        }
    }
    if (trayek::Animator* a = plang.Get()) {
        a->SetFloat("multiplier", 1);
        a->Play("Gate", 0, 0.1f);
    }
}

void Vant_TollGate::CloseGate() {
    Vant_StopGate::CloseGate();
    if (trayek::Animator* a = plang.Get()) {
        // Mirrors OpenGate: multiplier -1 starting from 1, where opening uses multiplier 1
        // starting from 0.1.
        a->SetFloat("multiplier", -1);
        a->Play("Gate", 0, 1);
    }
}
