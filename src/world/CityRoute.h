#pragma once
// A route through a city map that a bus can follow lap after lap: the lane waypoints in driving
// order, from the map generator's description. The self-driving demo bus follows it.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "traffic/Vant_Waypoint.h"

#include <glm/glm.hpp>

#include <vector>

class CityRoute : public trayek::Component {
public:
    std::vector<trayek::Ref<Vant_Waypoint>> waypoints;
    bool loop = true;  // after the last waypoint comes the first again

    // The index of the waypoint nearest to `position` (-1 for an empty route).
    int Nearest(const glm::vec3& position) const;
};
