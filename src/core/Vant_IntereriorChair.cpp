/*
 * Keeps the full list of seats and a shrinking list of free ones, and deals from the second until
 * only the held-back number remains; enabling the component refills it.
 */
#include "core/Vant_IntereriorChair.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Random.h"

trayek::Static<trayek::Event<>> Vant_IntereriorChair::OnSeatTaken;

REGISTER_COMPONENT(Vant_IntereriorChair, trayek::Component)
    .Field("chairs", &Vant_IntereriorChair::chairs)
    .Operation("Reset", &Vant_IntereriorChair::Reset);

void Vant_IntereriorChair::OnEnable() { Reset(); }

int Vant_IntereriorChair::Limit() const {
    if (Vant_EasySaveManager::DrivesSDD()) return 11;
    return Vant_EasySaveManager::SHD_Upgraded() ? 0 : 8;
}

int Vant_IntereriorChair::Total() const { return static_cast<int>(chairs.size()) - Limit(); }

trayek::Transform* Vant_IntereriorChair::Chair() {
    // With 40 chairs and a limit of 8, seats go out while 40 down to 9 are free, which makes 32,
    // the figure Total() gives.
    if (Limit() >= static_cast<int>(availableChairs.size())) return nullptr;
    int index = trayek::Random::Range(0, static_cast<int>(availableChairs.size()));
    // Copied out first, because the erase destroys this element.
    trayek::Ref<trayek::Transform> seat = availableChairs[static_cast<size_t>(index)];
    availableChairs.erase(availableChairs.begin() + index);
    OnSeatTaken.Raise();
    return seat.Get();
}

void Vant_IntereriorChair::Reset() { availableChairs = chairs; }
