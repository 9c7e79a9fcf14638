#pragma once
// Keeps a city's AI buses on its roads. When the city starts, a bus from the AI manager's pool
// stands at each start point; afterwards, whenever fewer than `count` of the city's buses are out
// (one went back to the pool, far from the player or stuck), another comes on a free kerb-lane
// waypoint ahead of the player's bus, on a lane coming towards it. Each bus wears the next
// livery of the list on its body panels (the renderer whose material is named "AIBusLivery...")
// and the next destination of its list on its signs.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "traffic/Vant_Waypoint.h"

#include <cstdint>
#include <string>
#include <vector>

class Vant_AIBusSpawner : public trayek::Component {
public:
    int count = 2;                                        // buses this city keeps out
    std::vector<trayek::Ref<Vant_Waypoint>> startPoints;  // where the first buses stand
    // Where a bus may come again; the lanes (waypoint containers) among its children add theirs.
    std::vector<trayek::Ref<Vant_Waypoint>> wp;
    std::vector<trayek::Color> liveries;
    std::vector<std::string> destinations;  // empty: the signs keep the template's text
    float minDistance = 70;                 // m from the player's bus, at least, for a new bus
    float maxDistance = 150;                // m, at most
    float clearRadius = 7;                  // m around a spot that must be free of `mask` bodies
    int mask = 0;                           // layers that make a spot count as taken
    float checkInterval = 2;                // s between looks at how many buses are out

    // Puts one more bus out when fewer than `count` are.
    void Refill();
    // This city's buses out now.
    int Out();
    // Puts a bus from the pool on `w`, looking at its next waypoint; false when none was given.
    bool SpawnOn(Vant_Waypoint& w);

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Wear(trayek::GameObject& bus);

    struct Bus {
        trayek::Ref<trayek::GameObject> bus;
        uint64_t handOut = 0;  // the pool's hand-out of this life
    };
    std::vector<Bus> buses_;
    std::vector<Vant_Waypoint*> candidates_;  // scratch of Refill
    size_t livery_ = 0;
    size_t destination_ = 0;
    bool started_ = false;
};
