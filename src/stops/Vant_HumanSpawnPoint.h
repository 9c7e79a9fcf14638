#pragma once
// A standing spot at a bus stop, with the clip a passenger placed there starts in (0 is the plain
// idle pose; other poses keep the passenger facing straight at the road).
#include "platform/engine/Component.h"

class Vant_HumanSpawnPoint : public trayek::Component {
public:
    int defaultAnimation = 0;
};
