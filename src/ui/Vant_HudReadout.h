#pragma once
// The driving HUD's live read-outs: the bus's speed, gear and fuel in litres, the trip's distance,
// the door button's caption, the engine-off sign and the power button's picture, kept up to date
// every frame from the player's bus. A label is rewritten only when what it shows changes.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Text.h"

#include <cstdint>
#include <string>

class Vant_HudReadout : public trayek::Component {
public:
    trayek::Ref<trayek::Text> speedLabel;         // km/h, a whole number
    trayek::Ref<trayek::Text> gearLabel;          // "R" in reverse, else "D" and the gear's number
    trayek::Ref<trayek::Text> fuelLabel;          // litres, "N2" and " L"
    trayek::Ref<trayek::Text> distanceLabel;      // the trip's distance as reported to the player, "N2"
    trayek::Ref<trayek::Text> doorLabel;          // the door button's caption
    std::string doorOpenText = "Open door";       // while the door is shut
    std::string doorCloseText = "Close door";     // while the door is open
    trayek::Ref<trayek::GameObject> engineOffGO;  // shown while the engine is stopped

    // Writes every read-out now, whether or not its value changed.
    void Refresh();

protected:
    void OnEnable() override;
    // After the frame's updates, so the bus has burnt this frame's fuel and counted its distance.
    void LateUpdate() override;

private:
    void UpdateLabels(bool force);

    // What the labels show now; the unlikely values mean "not written yet".
    int shownSpeed_ = INT32_MIN;
    int shownGear_ = INT32_MIN;          // -1 reverse, else the forward gear from 0
    int64_t shownFuel_ = INT64_MIN;      // hundredths of a litre
    int64_t shownDistance_ = INT64_MIN;  // hundredths
    int shownDoor_ = -1;                 // 0 shut, 1 open
    int shownEngine_ = -1;               // 0 stopped, 1 running
};
