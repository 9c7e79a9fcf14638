#pragma once
// Switches groups of scene objects on or off to match the player's graphics quality (low,
// medium, high), and sets the engine's quality level the renderer follows (shadows, lights,
// level of detail) to match: when it becomes active, from the stored choice, and on every change
// the HUD announces while it stays active. The adaptive quality steps that level on from there.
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
    // The engine level for a choice in a table of `levels` levels: low the lowest, high the top,
    // medium the middle one; anything else is low.
    static int EngineLevelFor(int q, int levels);
    void ActivateLowOnly(bool value);
    void ActivateMedium(bool value);
    void ActivateHigh(bool value);

protected:
    void OnEnable() override;
    void OnDisable() override;
};
