#pragma once
// The HUD manager of a driving scene: the on-screen driving controls, the passenger count, the
// in-game settings announced through static events, and the session dialogs (trip result, fine,
// empty fuel, toll, AI removal) with the entry points through which rewards are granted.
#include "platform/data/AssetRef.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <string>

class Vant_UIManager : public trayek::Component {
public:
    using TreeEventHandler = trayek::Delegate<>;
    using QualityEventHandler = trayek::Delegate<int>;
    using ControlEventHandler = trayek::Delegate<bool>;
    using MuteEventHandler = trayek::Delegate<bool>;
    using TerminalEventHandler = trayek::Delegate<>;

    // HUD.
    trayek::Ref<trayek::Text> passengerLabel;
    trayek::Ref<trayek::Text> passengerLabel2;
    trayek::Ref<trayek::Image> doorBtnImg;
    trayek::AssetRef doorClose;  // shown while the door is open
    trayek::AssetRef doorOpen;   // shown while the door is shut

    // Trip result dialog.
    trayek::Ref<trayek::GameObject> resultGO;
    trayek::Ref<trayek::Button> resultIklan;  // doubles the earnings through an ad
    trayek::Ref<trayek::Text> distanceResult;
    trayek::Ref<trayek::Text> distanceBonusResult;
    trayek::Ref<trayek::Text> passengerResult;
    trayek::Ref<trayek::Text> passengerBonusResult;
    trayek::Ref<trayek::Text> hoonkaResult;
    trayek::Ref<trayek::Text> hoonkaBonusResult;
    trayek::Ref<trayek::Text> totalLabel;

    static trayek::Ref<Vant_UIManager> Instance;
    static trayek::Event<> OnTreeToggle;
    static trayek::Event<int> OnQualitySet;
    static trayek::Event<bool> OnReverse;
    static trayek::Event<bool> OnMute;
    static trayek::Event<> OnContinue;
    // Set when a rewarded ad removed the queue ahead or a fuel pump's panel opened; cleared when
    // the traffic offer is hidden. The speed-checked zones read it.
    static bool Removed;

    // The HUD's door and wiper buttons.
    void ToggleBusDoor();
    void ToggleWiper();

    // Writes the bus's passenger count into both passenger labels.
    void UpdatePassengerLabel();

    // The trip result: shows the trip's distance, passengers and horn answers with their bonuses,
    // adds them to the lifetime totals and keeps their sum, which closing pays out.
    void ShowResult();
    // Credits the trip's earnings, lets the passengers still walking off go, closes the dialog and
    // starts the next trip.
    void CloseResult();
    // The trip's earnings as last shown.
    int Total() const { return total; }

    // The AI-removal offer (queue or train ahead).
    virtual void ShowAIRemoval(std::string text);
    // Also a listener of the hub's OnTrafficEnd, which passes the offer's text.
    virtual void HideAIRemoval(std::string text = {});

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    int total = 0;
};
