#pragma once
// One spot of a queue of AI cars: the queue spawner places a car here, heading for `target`.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "traffic/Vant_Waypoint.h"

class Vant_CrowdPoint : public trayek::Component {
public:
    trayek::Ref<Vant_Waypoint> target;  // the waypoint a car placed here drives to first
};
