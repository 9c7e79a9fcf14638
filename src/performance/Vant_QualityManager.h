#pragma once
// Switches groups of scene objects on or off to match the player's graphics quality (low,
// medium, high): when it becomes active, from the stored choice, and on every change the HUD
// announces while it stays active.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

#include <vector>

class Vant_QualityManager : public trayek::Component {
public:
    std::vector<trayek::Ref<trayek::GameObject>> mediumObjectContainer;  // on at medium and high
    std::vector<trayek::Ref<trayek::GameObject>> highObjectContainer;    // on at high only
    std::vector<trayek::Ref<trayek::GameObject>> lowOnly;                // switched on at low

    // 1 medium, 2 high, anything else low. The low-only group is never switched off here: a
    // scene that wants it off at medium and high starts with it inactive.
    void CheckQuality(int q);
    void ActivateLowOnly(bool value);
    void ActivateMedium(bool value);
    void ActivateHigh(bool value);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
