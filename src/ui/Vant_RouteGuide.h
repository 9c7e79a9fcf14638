#pragma once
// Guidance along a city's route: the route's stops and terminals in driving order, and which of
// them the player's bus heads for. The next place is the first one ahead of the bus when it
// appears (or after it is moved far); once the bus has been within reach of it and leaves it
// again, the place after it is next. The HUD's guidance read-out shows what this one knows.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

class Vant_HalteBehaviour;

class Vant_RouteGuide : public trayek::Component {
public:
    std::vector<trayek::Ref<trayek::GameObject>> places;  // stops and terminals in driving order
    std::vector<std::string> names;                       // what the player reads, one per place
    bool loop = true;                                     // the place after the last is the first
    float reachRadius = 18;                               // m: the bus is at the place
    float leaveRadius = 24;                               // m: the bus has left it

    // The guide of the city the bus is in: the nearest one with places.
    static Vant_RouteGuide* ForBus();

    int nextIndex() const { return next_; }
    // The name of the next place; empty before the bus appeared or without places.
    std::string NextName() const;
    // The next place's object, or none.
    trayek::GameObject* NextPlace() const;
    // The bus is within reach of the next place.
    bool atPlace() const { return reached_; }
    // Horizontal distance in metres from the bus to the next place (0 without either).
    float NextDistance() const;
    // The next place's bearing from the bus's heading in degrees, -180..180, positive to the right.
    float NextBearing() const;
    // The stop of the next place when it is a stop, else none.
    Vant_HalteBehaviour* NextStop() const;

    // Moves on with the bus at `position` facing `forward` and with `right` to its right.
    void Follow(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& right);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    int FirstAhead() const;
    glm::vec3 PlaceAt(int i) const;

    int next_ = -1;
    bool reached_ = false;
    glm::vec3 bus_{0.0f}, forward_{0.0f, 0.0f, 1.0f}, right_{1.0f, 0.0f, 0.0f};
    bool haveBus_ = false;
};
