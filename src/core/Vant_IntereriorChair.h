#pragma once
// The bus's register of passenger seats: hands out free seats one at a time in random order and
// decides the capacity from the chosen body, holding some seats back so that the same cabin
// carries fewer passengers with one body than with another.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/engine/Transform.h"

#include <vector>

class Vant_IntereriorChair : public trayek::Component {
public:
    std::vector<trayek::Ref<trayek::Transform>> chairs;           // every seat of the bus
    std::vector<trayek::Ref<trayek::Transform>> availableChairs;  // the seats still free

    // Raised each time a passenger takes a seat, after the seat has left the free list; the HUD
    // refreshes its passenger label on it.
    static trayek::Static<trayek::Event<>> OnSeatTaken;

    // Seats held back: 11 with the SDD body, else 0 with the upgraded SHD body and 8 without.
    // Read from the stored choices at every use, so a change of body counts at once.
    int Limit() const;
    // The capacity; negative for a cabin with fewer seats than Limit.
    int Total() const;
    // Takes a random free seat, or none once only Limit seats are left.
    trayek::Transform* Chair();
    // Frees every seat; seats are never given back one by one.
    void Reset();

protected:
    void OnEnable() override;
};
