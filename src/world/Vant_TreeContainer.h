#pragma once
// Holds a group of trees that the HUD's tree setting shows and hides.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

class Vant_TreeContainer : public trayek::Component {
public:
    trayek::Ref<trayek::GameObject> container;

    void Toggle();

protected:
    void OnEnable() override;
    void OnDisable() override;
};
