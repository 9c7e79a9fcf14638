#pragma once
// Holds the waypoints of one authored chain together in a scene file; nothing happens at run time.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "traffic/Vant_Waypoint.h"

#include <vector>

class Vant_WaypointContainer : public trayek::Component {
public:
    std::vector<trayek::Ref<Vant_Waypoint>> waypoints;
    float offset = 0;
};
