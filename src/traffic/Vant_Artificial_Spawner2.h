#pragma once
// A queue spawner: when its scene event fires it puts one car on each of its crowd points, all at
// once, each heading for its point's target. Its cars are not counted against the AI cap.
#include "platform/engine/Object.h"
#include "stops/Vant_CrowdPoint.h"
#include "stops/Vant_PlayerDetector.h"

#include <vector>

class Vant_Artificial_Spawner2 : public Vant_PlayerDetector {
public:
    std::vector<trayek::Ref<Vant_CrowdPoint>> cp;

    void Populate();
};
