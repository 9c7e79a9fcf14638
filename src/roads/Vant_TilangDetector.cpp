/*
 * Fines the player's bus through pairs of trigger volumes that share state outside themselves. An
 * entry detector sets Vant_GameManager::masukTilangArea, and an exit detector acts on it. The exit
 * path stops the bus, waits, then runs Tilang, which moves the bus and starts the fine sequence.
 * finePending spans that whole path for all detectors and is released by FineEnded through
 * OnTilangEnd.
 */
#include "roads/Vant_TilangDetector.h"

#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_GameManager.h"
#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/VehicleController.h"

trayek::Static<bool> Vant_TilangDetector::finePending = false;

REGISTER_COMPONENT(Vant_TilangDetector, Vant_PlayerDetector)
    .Field("tilangSpot", &Vant_TilangDetector::tilangSpot)
    .Field("forward", &Vant_TilangDetector::forward)
    .Field("policeSpot", &Vant_TilangDetector::policeSpot)
    .Field("isEnter", &Vant_TilangDetector::isEnter)
    .Field("canChangeStatus", &Vant_TilangDetector::canChangeStatus)
    .Operation("Tilang", &Vant_TilangDetector::Tilang)
    .Operation("SetPlayerVehicle", &Vant_TilangDetector::SetPlayerVehicle);

namespace {
constexpr float kTilangDelay = 3.0f;
}

void Vant_TilangDetector::Start() {
    // The heading is read once, so turning the spot after Start does not change how a fined bus
    // will face. A missing spot is logged for exit detectors alone, as entry detectors do not
    // schedule Tilang.
    if (trayek::Transform* spot = tilangSpot.Get())
        forward = spot->TransformDirection(trayek::Mathf::Up);
    else if (!isEnter)
        trayek::Log::Error(
            "Vant_TilangDetector \"{}\": tilangSpot is not set; a fined bus stays where it stops",
            gameObject().name);
}

void Vant_TilangDetector::OnDisable() {
    // Only the detector that registered may withdraw the registration.
    if (isEnter && canChangeStatus) {
        // With the registration withdrawn, a bus leaving through an exit detector afterwards is
        // stopped by the masukTilangArea test and is not fined.
        Vant_GameManager::masukTilangArea = false;
        canChangeStatus = false;
    }
}

namespace {
// The fine's end releases the pending flag; it unsubscribes itself so it runs once per fine.
void FineEnded() {
    // Being a free function, this needs no detector, so the flag is released even if the one that
    // raised it has been destroyed.
    Vant_TilangDetector::finePending = false;
    Vant_GameManager::OnTilangEnd.Remove(trayek::Delegate<>(&FineEnded));
}
}  // namespace

void Vant_TilangDetector::OnTriggerEnter(trayek::Collider& other) {
    if (!isEnter) return;
    // The base handler runs before the tag test, so it receives each body that enters, tagged or
    // not.
    Vant_PlayerDetector::OnTriggerEnter(other);
    if (!other.CompareTag("TrafficLamp")) return;
    canChangeStatus = true;
    Vant_GameManager::masukTilangArea = true;
    trayek::Log::Info("register player");
}

void Vant_TilangDetector::OnTriggerExit(trayek::Collider& other) {
    if (isEnter) return;
    Vant_PlayerDetector::OnTriggerExit(other);
    if (!other.CompareTag("TrafficLamp") || !Vant_GameManager::masukTilangArea) return;
    if (finePending) return;
    trayek::VehicleController* vehicle = Vant_BusElementAssistant::Vehicle();
    // This check comes before finePending is set: returning with the flag raised would leave no
    // fine to clear it, and later offences would be ignored.
    if (!vehicle) {
        trayek::Log::Error("Vant_TilangDetector \"{}\": no player bus with a vehicle controller to stop",
                           gameObject().name);
        return;
    }
    finePending = true;
    // Removing before adding keeps one subscription even if an earlier one was left behind.
    Vant_GameManager::OnTilangEnd.Remove(trayek::Delegate<>(&FineEnded));
    Vant_GameManager::OnTilangEnd.Add(trayek::Delegate<>(&FineEnded));
    // Brake, gas cut and loss of control go together to hold the bus during the delay; this class
    // undoes none of them.
    vehicle->SetBrakeInput(1);
    vehicle->SetGasCut(true);
    vehicle->SetCanControl(false);
    trayek::AudioManager::Play("Police_Peluit");
    Invoke("Tilang", kTilangDelay);
}

void Vant_TilangDetector::Tilang() {
    // The bus is moved before the fine sequence starts. A missing spot or bus skips just the move,
    // and StartTilang still runs.
    SetPlayerVehicle();
    Vant_GameManager::StartTilang();
}

void Vant_TilangDetector::SetPlayerVehicle() {
    trayek::Transform* spot = tilangSpot.Get();
    if (!spot) {
        trayek::Log::Error(
            "Vant_TilangDetector \"{}\": tilangSpot is not set; the bus is fined where it stands",
            gameObject().name);
        return;
    }
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    if (!bus) {
        trayek::Log::Error("Vant_TilangDetector \"{}\": no player bus to put on the fine spot",
                           gameObject().name);
        return;
    }
    // The heading comes from the stored forward and not from the spot's rotation, because the
    // spot's up axis is what marks the direction.
    bus->transform().SetPositionAndRotation(spot->position(), trayek::Mathf::LookRotation(forward));
    // The bus stood braking when it was moved: it arrives standing.
    if (trayek::Rigidbody* body = bus->GetComponent<trayek::Rigidbody>()) {
        body->SetVelocity(glm::vec3(0.0f));
        body->SetAngularVelocity(glm::vec3(0.0f));
    }
}
