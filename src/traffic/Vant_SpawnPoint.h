#pragma once
// Where the player's bus starts a new drive in a city: when its map comes in as the start city and
// no saved drive waits to be continued, it places the bus here and remembers the city as the
// trip's start. It places the bus once per drive, not again when a border brings its map back.
#include "platform/engine/Component.h"

#include <string>

class Vant_SpawnPoint : public trayek::Component {
public:
    std::string location = "BDG";  // the city map this start point belongs to
    float size = 2;                // editor marker only

protected:
    void OnEnable() override;
};
