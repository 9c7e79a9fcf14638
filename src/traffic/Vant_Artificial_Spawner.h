#pragma once
// A zone spawner: when its scene event fires (the bus driving into its volume, say) it fills a
// stretch of road with cars, a few of its waypoints drawn without repetition, skipping spots that
// are already taken.
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "stops/Vant_PlayerDetector.h"
#include "traffic/Vant_Waypoint.h"

#include <vector>

class Vant_Artificial_Spawner : public Vant_PlayerDetector {
public:
    std::vector<trayek::Ref<Vant_Waypoint>> wp;
    std::vector<trayek::Ref<Vant_Waypoint>> wpBackup;  // drawn from without repetition
    int mask = 0;                                      // layers that make a spot count as taken
    int maxCar = 2;                                    // not used

    // Draws a waypoint from `wpBackup` and takes it out; none when it is empty.
    Vant_Waypoint* _wp();
    void Spawn();

private:
    trayek::Routine Fill();
};
