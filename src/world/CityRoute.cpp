/*
 * Finds the place on a route closest to a position by comparing squared ground distances, which
 * sort like real ones without a square root.
 */
#include "world/CityRoute.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Transform.h"

#include <glm/glm.hpp>

REGISTER_COMPONENT(CityRoute, trayek::Component)
    .Field("waypoints", &CityRoute::waypoints)
    .Field("loop", &CityRoute::loop);

int CityRoute::Nearest(const glm::vec3& position) const {
    int best = -1;
    float bestDistance = 0;
    for (size_t i = 0; i < waypoints.size(); ++i) {
        Vant_Waypoint* w = waypoints[i].Get();
        // Empty references are skipped but keep their index, so a route holding nothing else also
        // gives -1. On a tie the earlier waypoint wins.
        if (!w) continue;
        glm::vec3 d = w->transform().position() - position;
        d.y = 0;
        float distance = glm::dot(d, d);
        if (best < 0 || distance < bestDistance) {
            best = int(i);
            bestDistance = distance;
        }
    }
    return best;
}
