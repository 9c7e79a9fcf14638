#pragma once
// Keeps the roads around the player's bus filled: the waypoints that the bus's outer volume has
// just reached are the candidates (at most four, oldest dropped first), and in cycles of about
// three attempts a second apart the probe is set on one of them; the probe places a car there if
// nothing drives into it within half a second.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "traffic/Vant_Waypoint.h"

#include <vector>

class Vant_SpawnCheck;

class Vant_SpawnSphere : public trayek::Component {
public:
    static constexpr size_t MAX_CANDIDATES = 4;

    std::vector<trayek::Ref<Vant_Waypoint>> wp;  // candidates, oldest first
    int mask = 0;                                // not used
    trayek::Ref<Vant_SpawnCheck> checker;

    static trayek::Ref<Vant_SpawnSphere> Instance;

    void AddWaypoint(Vant_Waypoint* p);
    // Takes a waypoint out of the candidates; nothing happens when it is not one.
    void RemoveWaypoint(const Vant_Waypoint* p);
    // Starts a cycle of attempts; the next cycle follows 3 s after its last attempt.
    void Spawn();

    // Puts a car on a spot (a waypoint, a crowd point) looking at `next`, which becomes its first
    // target. Shared by the probe and the zone and queue spawners; for a waypoint, `next` is its
    // successor drawn once by the caller.
    static void PlaceCar(trayek::GameObject& car, const trayek::Transform& spot, Vant_Waypoint& next);

protected:
    void Awake() override;
    void Start() override;

private:
    trayek::Routine Cycle();
    void DropDead();
};
