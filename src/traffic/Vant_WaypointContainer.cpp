/*
 * Registers the waypoint list and the offset as fields under those names.
 */
#include "traffic/Vant_WaypointContainer.h"

#include "platform/data/ComponentRegistry.h"

REGISTER_COMPONENT(Vant_WaypointContainer, trayek::Component)
    .Field("waypoints", &Vant_WaypointContainer::waypoints)
    .Field("offset", &Vant_WaypointContainer::offset);
