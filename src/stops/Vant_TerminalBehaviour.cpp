#include "stops/Vant_TerminalBehaviour.h"

#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "core/Vant_GameManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/store/StoreDatabase.h"

REGISTER_COMPONENT(Vant_TerminalBehaviour, Vant_TriggerCheckSpeed)
    .Field("rendevouzPoint", &Vant_TerminalBehaviour::rendevouzPoint)
    .Field("map", &Vant_TerminalBehaviour::map)
    .Field("instruction", &Vant_TerminalBehaviour::instruction);

namespace {
// The trip's start terminal takes a trip only after this much reported distance.
constexpr float kSameTerminalDistance = 100;
}  // namespace

void Vant_TerminalBehaviour::OnEnable() {
    forward = transform().TransformDirection(trayek::Mathf::Right);
    forwardQ = trayek::Mathf::LookRotation(forward);
    // Decided once, when the terminal appears; a trip that ends here later leaves it shown.
    if (trayek::GameObject* marker = instruction.Get())
        marker->SetActive(map != Vant_EasySaveManager::Start_Location());
}

void Vant_TerminalBehaviour::OnTriggerEnter(trayek::Collider& other) {
    // The first check runs in here and may already offer the door.
    Vant_TriggerCheckSpeed::OnTriggerEnter(other);
    if (!IsPlayer(other)) return;
    Vant_GameManager::terminal = rendevouzPoint;
    OnBusStop.RemoveAllListeners();
    OnBusStop.AddListener(this, &Vant_TerminalBehaviour::EndTripHere);
}

void Vant_TerminalBehaviour::EndTripHere() {
    // The trip end deletes "startsession" with the other session keys; the new start comes after,
    // in the same transaction: a kill in between would leave no start, and the next trip could end
    // here at once.
    trayek::StoreTransaction together;
    Vant_GameManager::EndTrip();
    Vant_EasySaveManager::SetStart_Location(map);
}

void Vant_TerminalBehaviour::SpeedBelowThreshold() {
    // A check still pending when the bus left may find it slow far away: no trip ends there.
    if (!isInside) return;
    const std::string start = Vant_EasySaveManager::Start_Location();
    const float distance = Vant_BusElementAssistant::TotalDistance();
    trayek::Log::Debug("{} {} {}", map, start, distance);
    if (map == start && distance < kSameTerminalDistance) {
        trayek::Log::Info("drop di terminal yang sama dibawah 100");
        return;
    }
    OfferDoor(forward);
}

void Vant_TerminalBehaviour::OnTriggerExit(trayek::Collider& other) {
    Vant_TriggerCheckSpeed::OnTriggerExit(other);
    if (!IsPlayer(other)) return;
    Vant_BusElementAssistant::ToggleDoorButton(false);
    // The door may still raise this terminal's event (until another zone offers it): away from
    // here that must not end the trip.
    OnBusStop.RemoveListener(this, &Vant_TerminalBehaviour::EndTripHere);
}
