#pragma once
// Fires its scene event each time its object becomes inactive.
#include "platform/engine/Component.h"
#include "platform/engine/SceneEvent.h"

class Vant_DisabledBehaviour : public trayek::Component {
public:
    trayek::SceneEvent onDisabled;

protected:
    void OnDisable() override;
};
