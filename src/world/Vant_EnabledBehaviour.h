#pragma once
// Fires its scene event each time its object becomes active.
#include "platform/engine/Component.h"
#include "platform/engine/SceneEvent.h"

class Vant_EnabledBehaviour : public trayek::Component {
public:
    trayek::SceneEvent onEnabled;

protected:
    void OnEnable() override;
};
