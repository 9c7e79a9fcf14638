#pragma once
// Marks a city map scene. When the map comes in it closes the loading screen, if one is still up.
#include "platform/engine/Component.h"

class Vant_Map : public trayek::Component {
protected:
    void OnEnable() override;
};
