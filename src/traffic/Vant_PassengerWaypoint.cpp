/*
 * Draws a random live predecessor with the same Draw rule that Next applies to successors.
 */
#include "traffic/Vant_PassengerWaypoint.h"

#include "platform/data/ComponentRegistry.h"

REGISTER_COMPONENT(Vant_PassengerWaypoint, Vant_Waypoint)
    .Field("previousTarget", &Vant_PassengerWaypoint::previousTarget);

Vant_Waypoint* Vant_PassengerWaypoint::Prev() const { return Draw(previousTarget); }
