#include "stops/Vant_PassengerBehaviour.h"

#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_GameManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "stops/Walking.h"
#include "traffic/Vant_ObjectPool.h"
#include "ui/Vant_UIManager.h"

REGISTER_COMPONENT(Vant_PassengerBehaviour, trayek::Component)
    .Field("isRandom", &Vant_PassengerBehaviour::isRandom)
    .Field("walkSpeed", &Vant_PassengerBehaviour::walkSpeed)
    .Field("stairSpeed", &Vant_PassengerBehaviour::stairSpeed)
    .Field("renderer", &Vant_PassengerBehaviour::renderer)
    .Field("mat", &Vant_PassengerBehaviour::mat)
    .Field("rayPos", &Vant_PassengerBehaviour::rayPos)
    .Field("tightRayLength", &Vant_PassengerBehaviour::tightRayLength)
    .Field("npcMask", &Vant_PassengerBehaviour::npcMask)
    .Operation("GetOnBus", &Vant_PassengerBehaviour::GetOnBus)
    .Operation("SitOnBus", &Vant_PassengerBehaviour::SitOnBus)
    .Operation("GetOffBus", &Vant_PassengerBehaviour::GetOffBus)
    .Operation("RecyclePassenger", &Vant_PassengerBehaviour::RecyclePassenger);

namespace {
constexpr int kClimbClip = 2;
constexpr int kSeatedClip = 3;
}  // namespace

void Vant_PassengerBehaviour::Awake() {
    // Looked up on this object, not copied: a pooled copy must not drive its template's parts.
    anim = GetComponent<Vant_NPCAnimation>();
    col = GetComponent<trayek::Collider>();
    animator_ = GetComponent<trayek::Animator>();
}

void Vant_PassengerBehaviour::OnEnable() {
    ++issue_;
    // Every life starts clean: a passenger recycled mid-walk keeps none of its last route.
    isWalk = false;
    isDrop = false;
    canWalk = false;
    target = nullptr;
    steps_ = 0;
    staysBehind_ = false;
    speed = walkSpeed;
    walkParam_ = -1;
    if (!mat.empty()) {
        const auto& outfit = mat[static_cast<size_t>(trayek::Random::Range(0, static_cast<int>(mat.size())))];
        if (trayek::SkinnedMeshRenderer* body = renderer.Get()) body->SetSharedMaterial(outfit);
    }
    gameObject().SetLayer(trayek::LayerMask::NameToLayer("Default"));
    if (trayek::Collider* c = col.Get()) c->SetEnabled(false);
    if (trayek::Animator* a = animator_.Get()) a->speed = trayek::Random::Range(0.8f, 1.0f);
}

void Vant_PassengerBehaviour::OnDisable() {
    Vant_UIManager::OnContinue.Remove(this, &Vant_PassengerBehaviour::RecyclePassenger);
}

void Vant_PassengerBehaviour::SetWalking(bool walking) {
    if (walkParam_ == int(walking)) return;
    walkParam_ = int(walking);
    if (trayek::Animator* a = animator_.Get()) a->SetBool("boolWalk", walking);
}

void Vant_PassengerBehaviour::Halt() {
    isWalk = false;
    SetWalking(false);
}

Vant_PassengerWaypoint* Vant_PassengerBehaviour::AsWalkingPoint(Vant_Waypoint* next, const char* what) {
    auto* point = dynamic_cast<Vant_PassengerWaypoint*>(next);
    if (!point) {
        trayek::Log::Error(
            "Vant_PassengerBehaviour on \"{}\": {} is {}; the passenger halts", gameObject().name, what,
            next ? "\"" + next->gameObject().name + "\", not a Vant_PassengerWaypoint" : std::string("none"));
        Halt();
    }
    return point;
}

void Vant_PassengerBehaviour::GetOnBus() {
    // The door opening again finds this one already on the way or aboard: it goes on as it was,
    // rather than turning back to the door (or deciding anew to stay, on the steps).
    if ((isWalk && !isDrop) || transform().parent()) return;
    isDrop = false;
    isWalk = true;
    staysBehind_ = false;
    if (isRandom && trayek::Random::Range(0, 100) < 30) {
        staysBehind_ = true;
        isWalk = false;
        SetWalking(false);
        return;
    }
    if (trayek::Collider* c = col.Get()) c->SetEnabled(true);
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    target = dynamic_cast<Vant_PassengerWaypoint*>(bus ? Vant_BusElementAssistant::Stair(0) : nullptr);
    steps_ = 0;
    speed = walkSpeed;
    SetWalking(true);
}

void Vant_PassengerBehaviour::FixedUpdate() {
    if (!isWalk || isDrop) return;
    const trayek::Transform* origin = rayPos.Get();
    const glm::vec3 from = origin ? origin->position() : transform().position();
    // The figures' bodies are trigger volumes, so that a passenger stepping into the bus never
    // pushes it: the ray sees triggers on the figures' layers (npcMask; zones keep to their own
    // layer). The nearest thing ahead decides.
    trayek::RaycastHit hit;
    bool blocked = trayek::Physics::Raycast(from, transform().forward(), hit, tightRayLength,
                                            static_cast<uint32_t>(npcMask), trayek::QueryTriggers::Collide) &&
                   hit.gameObject && !hit.gameObject->transform().IsChildOf(transform());
    // Another passenger on the same way is waited for only while it is further along: two who
    // meet face to face at the door would otherwise each wait for the other for good.
    if (blocked)
        if (const auto* other = hit.gameObject->GetComponent<Vant_PassengerBehaviour>())
            blocked = other->IsAheadOf(*this);
    SetWalking(!blocked);
    canWalk = !blocked;
}

float Vant_PassengerBehaviour::DistanceToGoal() const {
    const Vant_PassengerWaypoint* goal = target.Get();
    return goal ? trayek::Mathf::Distance(transform().position(), goal->transform().position()) : 0.0f;
}

bool Vant_PassengerBehaviour::IsAheadOf(const Vant_PassengerBehaviour& other) const {
    // One standing still (halted, or at the end of the aisle) stays in the way.
    if (!isWalk || isDrop != other.isDrop) return true;
    if (steps_ != other.steps_) return steps_ > other.steps_;
    const float mine = DistanceToGoal(), theirs = other.DistanceToGoal();
    if (mine != theirs) return mine < theirs;
    return this < &other;
}

void Vant_PassengerBehaviour::Update() {
    if (!isWalk) return;
    if (!canWalk) {
        SetWalking(false);
        return;
    }
    Vant_PassengerWaypoint* goal = target.Get();
    if (!goal) {
        trayek::Log::Error(
            "Vant_PassengerBehaviour on \"{}\": nowhere to walk (no target); the passenger halts",
            gameObject().name);
        Halt();
        return;
    }
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    trayek::Transform& self = transform();
    const glm::vec3 goalPosition = goal->transform().position();
    const glm::vec3 position = WalkStep(self, goalPosition, speed);

    const bool onBus = bus && self.parent() == &bus->transform();
    if (!onBus && !isDrop &&
        !(bus && Vant_BusElementAssistant::ChairAvailable() && Vant_BusElementAssistant::DoorOpen())) {
        // The door closed or the last seat went: this passenger stays on the pavement.
        Halt();
        return;
    }
    if (trayek::Mathf::Distance(position, goalPosition) >= kWalkArrived) {
        if (speed == walkSpeed) SetWalking(true);
        return;
    }
    if (!isDrop) {
        Vant_Waypoint* next = goal->Next();
        if (!next) {
            Halt();
            SitOnBus();
            return;
        }
        Vant_PassengerWaypoint* point = AsWalkingPoint(next, "the next point of the boarding chain");
        if (!point) return;
        if (anim) anim->Play(kClimbClip);
        target = point;
        ++steps_;
        speed = stairSpeed;
        // From the first step on the passenger rides along with the bus.
        if (bus) self.SetParent(&bus->transform(), true);
        return;
    }
    if (Vant_Waypoint* previous = goal->Prev()) {
        if (Vant_PassengerWaypoint* point =
                AsWalkingPoint(previous, "the previous point of the leaving chain")) {
            target = point;
            ++steps_;
        }
        return;
    }
    SetWalking(true);
    speed = walkSpeed;
    Vant_PassengerWaypoint* meeting = Vant_GameManager::terminal.Get();
    if (meeting && goal == meeting) {
        trayek::Destroy(&gameObject());
        return;
    }
    if (!meeting) {
        trayek::Log::Error(
            "Vant_PassengerBehaviour on \"{}\": no terminal meeting point to walk to; the passenger halts",
            gameObject().name);
        Halt();
        return;
    }
    target = meeting;
    ++steps_;
}

void Vant_PassengerBehaviour::SitOnBus() {
    trayek::Transform* seat =
        Vant_BusElementAssistant::_Instance ? Vant_BusElementAssistant::Chair() : nullptr;
    if (!seat) {
        // Two passengers climbed for the last seat: this one stands at the end of the aisle, is not
        // counted, and gets off with the others at the terminal. Its body goes as a seated one's
        // does: it rides with the bus and must not walk off later as part of it.
        if (trayek::Collider* c = col.Get()) c->SetEnabled(false);
        gameObject().SetLayer(trayek::LayerMask::NameToLayer("Passenger"));
        return;
    }
    trayek::Transform& self = transform();
    self.SetPosition(seat->position());
    if (anim) anim->Play(kSeatedClip);
    self.SetRotation(trayek::Mathf::LookRotation(seat->forward()));
    self.SetParent(seat, true);
    if (trayek::Collider* c = col.Get()) c->SetEnabled(false);
    gameObject().SetLayer(trayek::LayerMask::NameToLayer("Passenger"));
}

void Vant_PassengerBehaviour::GetOffBus() {
    Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
    target = dynamic_cast<Vant_PassengerWaypoint*>(bus ? Vant_BusElementAssistant::Stair(2) : nullptr);
    steps_ = 0;
    gameObject().SetLayer(trayek::LayerMask::NameToLayer("Default"));
    isDrop = true;
    speed = stairSpeed;
    isWalk = true;
    canWalk = true;
    SetWalking(true);
    Vant_UIManager::OnContinue.Add(this, &Vant_PassengerBehaviour::RecyclePassenger);
}

void Vant_PassengerBehaviour::RecyclePassenger() { Vant_ObjectPool::Recycle(*this); }
