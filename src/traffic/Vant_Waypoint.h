#pragma once
// A point of a chain that cars and people follow through the world, linked forward to the points
// that may come after it. Where a chain forks, each move on picks one of them at random.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <vector>

class Vant_Waypoint : public trayek::Component {
public:
    std::vector<trayek::Ref<Vant_Waypoint>> nextTargets;
    float targetAngularSpeed = 5;  // turning speed a ray-steered vehicle takes on here
    float gizmoRadius = 1;         // size of the editor marker only
    // A point of a turn across a junction (or just after it): a vehicle that stands still on its
    // way to it stands in the junction's way.
    bool crossing = false;

    // A successor drawn at random where there is a choice, the only one where there is not, or
    // none when there is none. Links into a map that has been unloaded are not drawn.
    Vant_Waypoint* Next() const;

protected:
    // Through its own trigger volume a waypoint tells the spawn sphere when the volumes that
    // travel with the bus ("AddWaypoint", "RemoveWaypoint") reach it or leave it.
    void OnTriggerEnter(trayek::Collider& other) override;
    void OnTriggerExit(trayek::Collider& other) override;

    // A member drawn uniformly from the links that still lead somewhere (a random number is drawn
    // only when there are two or more), or none.
    static Vant_Waypoint* Draw(const std::vector<trayek::Ref<Vant_Waypoint>>& links);
};
