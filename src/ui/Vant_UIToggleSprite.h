#pragma once
// Cycles a button's picture through a list on each click (the HUD's strobe and light toggles).
// The first click shows the second picture; the first is the one the button starts with.
#include "platform/data/AssetRef.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

#include <vector>

class Vant_UIToggleSprite : public trayek::Component {
public:
    trayek::Ref<trayek::Image> img;   // on the same object
    trayek::Ref<trayek::Button> btn;  // on the same object
    std::vector<trayek::AssetRef> sprites;
    bool canToggle = true;

    // Shows the next picture.
    void Toggle();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Clicked();
    int index = 0;
};
