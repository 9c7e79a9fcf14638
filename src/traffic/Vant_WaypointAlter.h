#pragma once
// A volume that sends the vehicles driving into it (bodies tagged "Bus") on to another waypoint,
// for instance into a side road or round a closed lane.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "traffic/Vant_Waypoint.h"

class Vant_WaypointAlter : public trayek::Component {
public:
    trayek::Ref<Vant_Waypoint> alterWaypoint;

protected:
    void OnTriggerEnter(trayek::Collider& other) override;
};
