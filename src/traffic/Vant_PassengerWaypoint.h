#pragma once
// A walking point of people (boarding and leaving chains, a terminal's meeting point, the
// conductor's steps), linked backwards as well so the same chain can be walked in reverse.
#include "traffic/Vant_Waypoint.h"

class Vant_PassengerWaypoint : public Vant_Waypoint {
public:
    std::vector<trayek::Ref<Vant_Waypoint>> previousTarget;

    // A predecessor drawn at random on every read, or none when there is none.
    Vant_Waypoint* Prev() const;
};
