/*
 * Fills a bus stop with pooled passengers and calls them to the bus. Populate first returns the
 * previous group, then places a random number of people on distinct spots and subscribes each to
 * OnBusStop, whose call makes them board. Pooled objects are reused, so each passenger is
 * remembered with its issue number and ignored once that number has changed. The speed check
 * inherited from the base offers the door when the bus is slow enough, and leaving the trigger
 * withdraws it.
 */
#include "stops/Vant_HalteBehaviour.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_ObjectPool.h"

#include <algorithm>

REGISTER_COMPONENT(Vant_HalteBehaviour, Vant_TriggerCheckSpeed)
    .Field("spawnPoint", &Vant_HalteBehaviour::spawnPoint)
    .Field("maxNPC", &Vant_HalteBehaviour::maxNPC)
    .Operation("Populate", &Vant_HalteBehaviour::Populate)
    .Operation("RecycleNPC", &Vant_HalteBehaviour::RecycleNPC)
    .Operation("ToogleDoorButton", &Vant_HalteBehaviour::ToogleDoorButton);

// Null when the passenger is gone or its issue number differs from the one noted at placing, which
// means the same object now serves someone else.
Vant_PassengerBehaviour* Vant_HalteBehaviour::SpawnedNPC::Get() const {
    Vant_PassengerBehaviour* p = passenger.Get();
    return p && p->Issue() == issue ? p : nullptr;
}

void Vant_HalteBehaviour::OnEnable() {
    forward = transform().TransformDirection(glm::vec3(0.0f, -1.0f, 0.0f));
    forwardQ = trayek::Mathf::LookRotation(forward);
    // Keeps the limit within the number of spots, empty references included; Populate leaves those
    // out later.
    maxNPC = std::clamp(maxNPC, 0, static_cast<int>(spawnPoint.size()));
}

// A passenger that has a parent transform is skipped and only forgotten here, not returned to the
// pool.
void Vant_HalteBehaviour::RecycleNPC() {
    // Entries destroyed meanwhile, or recycled and since handed to another stop, are not ours.
    for (const SpawnedNPC& entry : spawnedNPC)
        if (Vant_PassengerBehaviour* p = entry.Get(); p && !p->transform().parent())
            Vant_ObjectPool::Recycle(*p);
    spawnedNPC.clear();
}

void Vant_HalteBehaviour::Populate() {
    RecycleNPC();
    // The upper bound is exclusive, as in the index draw below: a maxNPC of 6 gives 2 to 5 people.
    int n = trayek::Random::Range(2, maxNPC);
    availableSpawnPoint.clear();
    for (const auto& spot : spawnPoint)
        if (spot) availableSpawnPoint.push_back(spot);
    // A stop with fewer spots than drawn fills the spots it has.
    n = std::min(n, static_cast<int>(availableSpawnPoint.size()));
    // Drops the previous group's subscriptions, which would otherwise pile up with each refill.
    OnBusStop.RemoveAllListeners();
    const glm::vec3 yawAxis = transform().TransformDirection(trayek::Mathf::Forward);
    for (int i = 0; i < n; ++i) {
        const int k = trayek::Random::Range(0, static_cast<int>(availableSpawnPoint.size()));
        const Vant_HumanSpawnPoint& spot = *availableSpawnPoint[static_cast<size_t>(k)];
        const int defaultAnimation = spot.defaultAnimation;
        // True for 71 to 99, so for 29 draws in 100.
        const bool random = trayek::Random::Range(0, 100) > 70;
        glm::quat facing = forwardQ;
        // Only spots with animation 0 vary the facing, by -45 to 44 degrees; the others keep the
        // stop's exact direction.
        if (defaultAnimation == 0)
            facing = trayek::Mathf::AngleAxis(static_cast<float>(trayek::Random::Range(-45, 45)), yawAxis) *
                     forwardQ;

        trayek::GameObject* prefab = Vant_AIManager::Passenger();
        trayek::GameObject* copy =
            prefab ? Vant_ObjectPool::Spawn(*prefab, spot.transform().position(), facing) : nullptr;
        Vant_PassengerBehaviour* passenger = copy ? copy->GetComponent<Vant_PassengerBehaviour>() : nullptr;
        if (!passenger) {
            trayek::Log::Error("Vant_HalteBehaviour on \"{}\": {}; the stop is left with {} passengers",
                               gameObject().name,
                               !prefab ? "the AI manager has no passenger template"
                                       : "the passenger template has no Vant_PassengerBehaviour",
                               spawnedNPC.size());
            // The unusable copy goes back to the pool; passengers placed before it stay and remain
            // subscribed.
            if (copy) Vant_ObjectPool::Recycle(*copy);
            return;
        }
        passenger->isRandom = random;
        if (Vant_NPCAnimation* clips = passenger->anim.Get()) {
            clips->defaultClip = defaultAnimation;
            clips->Play(defaultAnimation);
        }
        // The issue number is read after Spawn, so it belongs to this placing.
        const SpawnedNPC entry{passenger, passenger->Issue()};
        spawnedNPC.push_back(entry);
        // Taking the spot out of the list keeps two passengers from sharing it.
        availableSpawnPoint.erase(availableSpawnPoint.begin() + k);
        // The call reaches this passenger only while it is still the one placed here, out of the pool.
        OnBusStop.AddListener(trayek::Delegate<>::Bind(this, entry.passenger.Key(), [entry] {
            if (Vant_PassengerBehaviour* p = entry.Get(); p && p->isActiveAndEnabled()) p->GetOnBus();
        }));
    }
}

void Vant_HalteBehaviour::ToogleDoorButton(bool b) { Vant_BusElementAssistant::ToggleDoorButton(b); }

void Vant_HalteBehaviour::SpeedBelowThreshold() {
    // A check still pending when the bus left may find it slow far away: that bus is not here.
    if (!isInside) return;
    OfferDoor(forward);
}

// The base handles every collider that leaves, but only the player's exit hides the door button.
void Vant_HalteBehaviour::OnTriggerExit(trayek::Collider& other) {
    Vant_TriggerCheckSpeed::OnTriggerExit(other);
    if (IsPlayer(other)) Vant_BusElementAssistant::ToggleDoorButton(false);
}
