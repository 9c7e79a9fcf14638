/*
 * Walks a figure along linked waypoints when the bus door opens or closes. The door events pick a
 * first point and a direction through WalkFrom, and Update then moves the figure step by step,
 * following Prev links on the way down and Next links on the way up. canMove gates the whole walk:
 * it drops at the end of the chain or when a point is missing or of the wrong kind.
 */
#include "stops/Vant_KernekBehaviour.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "stops/Walking.h"

REGISTER_COMPONENT(Vant_KernekBehaviour, trayek::Component)
    .Field("anim", &Vant_KernekBehaviour::anim)
    .Field("stairWaypoint", &Vant_KernekBehaviour::stairWaypoint)
    .Field("doorWaypoint", &Vant_KernekBehaviour::doorWaypoint)
    .Field("speed", &Vant_KernekBehaviour::speed)
    .Field("canMove", &Vant_KernekBehaviour::canMove)
    .Field("isDown", &Vant_KernekBehaviour::isDown)
    .Operation("SetKernekTurun", &Vant_KernekBehaviour::SetKernekTurun)
    .Operation("SetKernekNaik", &Vant_KernekBehaviour::SetKernekNaik)
    .Operation("StopMoving", &Vant_KernekBehaviour::StopMoving);

namespace {
constexpr int kWalkClip = 1;
constexpr int kDownClip = 3;
constexpr int kUpClip = 4;
}  // namespace

void Vant_KernekBehaviour::OnEnable() {
    // Both handlers are removed again in OnDisable, so a disabled conductor does not react to the
    // door.
    Vant_BusElementAssistant::OnBusDoorOpen.Add(this, &Vant_KernekBehaviour::SetKernekTurun);
    Vant_BusElementAssistant::OnBusDoorClose.Add(this, &Vant_KernekBehaviour::SetKernekNaik);
}

void Vant_KernekBehaviour::OnDisable() {
    Vant_BusElementAssistant::OnBusDoorOpen.Remove(this, &Vant_KernekBehaviour::SetKernekTurun);
    Vant_BusElementAssistant::OnBusDoorClose.Remove(this, &Vant_KernekBehaviour::SetKernekNaik);
}

// A door event in mid-walk replaces the target and direction at once, so the figure heads for the
// other chain's first point from wherever it stands.
void Vant_KernekBehaviour::WalkFrom(const trayek::Ref<Vant_PassengerWaypoint>& first, bool down,
                                    const char* field) {
    if (!first) {
        // Nowhere to walk: the conductor stays where it is.
        trayek::Log::Error("Vant_KernekBehaviour on \"{}\": {} is not set; the conductor stays where it is",
                           gameObject().name, field);
        canMove = false;
        return;
    }
    targetWaypoint = first;
    canMove = true;
    isDown = down;
    if (Vant_NPCAnimation* clips = anim.Get()) clips->Play(kWalkClip);
}

void Vant_KernekBehaviour::SetKernekTurun() { WalkFrom(stairWaypoint, true, "stairWaypoint"); }

void Vant_KernekBehaviour::SetKernekNaik() { WalkFrom(doorWaypoint, false, "doorWaypoint"); }

void Vant_KernekBehaviour::StopMoving() { canMove = false; }

void Vant_KernekBehaviour::Stop(int clip) {
    canMove = false;
    if (Vant_NPCAnimation* clips = anim.Get()) clips->Play(clip);
}

void Vant_KernekBehaviour::Update() {
    if (!canMove) return;
    Vant_PassengerWaypoint* goal = targetWaypoint.Get();
    // canMove is a registered field but targetWaypoint is not, so the flag can be set with no
    // target chosen.
    if (!goal) {
        canMove = false;
        return;
    }
    trayek::Transform& self = transform();
    const glm::vec3 goalPosition = goal->transform().position();
    const glm::vec3 position = WalkStep(self, goalPosition, speed);
    // Until the point is within kWalkArrived the target stays; after that, the next point is
    // walked to from the following Update.
    if (trayek::Mathf::Distance(position, goalPosition) >= kWalkArrived) return;

    // With points A, B, C linked by Next, going up from A visits B and C, then ends with clip 4;
    // going down from C ends at A with clip 3.
    Vant_Waypoint* next = isDown ? goal->Prev() : goal->Next();
    if (!next) {
        Stop(isDown ? kDownClip : kUpClip);
        return;
    }
    auto* point = dynamic_cast<Vant_PassengerWaypoint*>(next);
    if (!point) {
        trayek::Log::Error(
            "Vant_KernekBehaviour on \"{}\": \"{}\" is not a Vant_PassengerWaypoint; the conductor stops",
            gameObject().name, next->gameObject().name);
        canMove = false;
        return;
    }
    targetWaypoint = point;
}
