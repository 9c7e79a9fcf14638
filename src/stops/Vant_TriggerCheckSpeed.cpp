/*
 * Polls the gear of the player's bus while it is in the volume: entry makes one check at once, and
 * a check that finds the gear too high schedules the next by name. The chain ends when the gear is
 * low enough, when no gear can be read, or when a check still finds it too high after the bus has
 * left. Entry and exit steer the loop through isInside. OfferDoor stands apart from the loop and
 * ties OnBusStop to the opening of the door instead of raising it itself.
 */
#include "stops/Vant_TriggerCheckSpeed.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/vehicle/VehicleController.h"
#include "ui/Vant_UIManager.h"

REGISTER_COMPONENT(Vant_TriggerCheckSpeed, Vant_PlayerDetector)
    .Field("OnBusStop", &Vant_TriggerCheckSpeed::OnBusStop)
    .Field("OnBusDrive", &Vant_TriggerCheckSpeed::OnBusDrive)
    .Field("speedThreshold", &Vant_TriggerCheckSpeed::speedThreshold)
    .Field("checkIteration", &Vant_TriggerCheckSpeed::checkIteration)
    .Operation("CheckBusSpeed", &Vant_TriggerCheckSpeed::CheckBusSpeed)
    .Operation("SpeedBelowThreshold", &Vant_TriggerCheckSpeed::SpeedBelowThreshold);

namespace {
// A zone with no positive interval re-checks in the next frame: a delayed call of 0 s made from a
// delayed call would run again in the same frame, for ever.
constexpr float kNextFrame = 1e-4f;
}  // namespace

void Vant_TriggerCheckSpeed::OnTriggerEnter(trayek::Collider& other) {
    Vant_PlayerDetector::OnTriggerEnter(other);
    if (!IsPlayer(other)) return;
    // Re-entering starts over: a check still pending from the last visit would run a second chain.
    CancelInvoke("CheckBusSpeed");
    // Must be set before the check, which schedules a follow-up only while this is true.
    isInside = true;
    CheckBusSpeed();
}

void Vant_TriggerCheckSpeed::OnTriggerExit(trayek::Collider& other) {
    Vant_PlayerDetector::OnTriggerExit(other);
    if (!IsPlayer(other)) return;
    // A pending check is left to run once more: a bus that halts just past the volume still counts.
    isInside = false;
    // CheckBusSpeed holds OnBusDrive back while this flag is set, so clearing it here lets later
    // checks raise the event again.
    Vant_UIManager::Removed = false;
}

std::optional<int> Vant_TriggerCheckSpeed::BusGear() const {
    trayek::VehicleController* vehicle = Vant_BusElementAssistant::Vehicle();
    if (!vehicle) return std::nullopt;
    return vehicle->currentGear();
}

void Vant_TriggerCheckSpeed::CheckBusSpeed() {
    std::optional<int> gear = BusGear();
    // Nothing is rescheduled on this path, so polling stops until the bus enters again.
    if (!gear) {
        trayek::Log::Error("{} on \"{}\": no player bus with a vehicle controller to check the gear of",
                           Type() ? Type()->name : std::string("Vant_TriggerCheckSpeed"), gameObject().name);
        return;
    }
    // With a threshold of 0, first gear (0) and reverse (-1) count as slow enough, while gear
    // index 1 gives 0 < 1 and keeps the loop going. The negated form also lets a NaN threshold
    // count as slow enough.
    if (!(speedThreshold < static_cast<float>(*gear))) {
        SpeedBelowThreshold();
        return;
    }
    // Tested after the gear, so the check left pending by an exit can still succeed; if the bus is
    // too fast, the chain ends here.
    if (!isInside) return;
    float delay = checkIteration;
    // The negation catches NaN as well as zero and negative intervals. intervalReported_ is not
    // reset, so the error is logged once per component and not at every check.
    if (!(delay > 0)) {
        if (!intervalReported_)
            trayek::Log::Error("{} on \"{}\": checkIteration is {}; the bus is checked every frame instead",
                               Type() ? Type()->name : std::string("Vant_TriggerCheckSpeed"),
                               gameObject().name, checkIteration);
        intervalReported_ = true;
        delay = kNextFrame;
    }
    Invoke("CheckBusSpeed", delay);
    if (OnBusDrive.IsSet() && !Vant_UIManager::Removed) OnBusDrive.Invoke();
}

void Vant_TriggerCheckSpeed::SpeedBelowThreshold() {
    if (Vant_UIManager* ui = Vant_UIManager::Instance.Get()) ui->HideAIRemoval();
    OnBusStop.Invoke();
}

void Vant_TriggerCheckSpeed::OfferDoor(const glm::vec3& reference) {
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    if (!bus) {
        trayek::Log::Error("{} on \"{}\": no player bus to offer the door to",
                           Type() ? Type()->name : std::string("Vant_TriggerCheckSpeed"), gameObject().name);
        return;
    }
    // Heading (0,0,1) with reference (1,0,0) gives 1*1 - 0*0 = 1 and passes; reference (-1,0,0)
    // gives -1 and is refused. Parallel directions give 0 and are refused too.
    if (!PointsRightOf(bus->transform().TransformDirection(trayek::Mathf::Forward), reference)) {
        trayek::Log::Debug("wrong side");
        return;
    }
    Vant_BusElementAssistant::ToggleDoorButton(true);
    // OnDoorOpen is shared by all zones, so a later offer overwrites this one.
    Vant_BusElementAssistant::OnDoorOpen = trayek::SceneEventRef(*this, OnBusStop);
}
