#pragma once
// A dense patch of traffic the scene releases in front of the bus (a market queue, a jam before a
// crossing): a burst of AI cars placed one after the other at a waypoint, 1.5 s apart.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "traffic/Vant_Waypoint.h"

class Vant_CrowdArea : public trayek::Component {
public:
    trayek::Ref<Vant_Waypoint> spawnPoint;  // where the cars appear; they head for its next points
    int totalAI = 5;                        // cars per burst

    // Starts one burst; bursts started while one runs run side by side.
    void Populate();

private:
    trayek::Routine Burst();
};
