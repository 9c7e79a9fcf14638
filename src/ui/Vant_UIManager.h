#pragma once
// The HUD manager of a driving scene: the on-screen driving controls, the passenger count, the
// in-game settings announced through static events, and the session dialogs (trip result, fine,
// empty fuel, toll, AI removal) with the entry points through which rewards are granted.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

#include <string>

class Vant_UIManager : public trayek::Component {
public:
    using TreeEventHandler = trayek::Delegate<>;
    using QualityEventHandler = trayek::Delegate<int>;
    using ControlEventHandler = trayek::Delegate<bool>;
    using MuteEventHandler = trayek::Delegate<bool>;
    using TerminalEventHandler = trayek::Delegate<>;

    static trayek::Ref<Vant_UIManager> Instance;
    static trayek::Event<> OnTreeToggle;
    static trayek::Event<int> OnQualitySet;
    static trayek::Event<bool> OnReverse;
    static trayek::Event<bool> OnMute;
    static trayek::Event<> OnContinue;
    // Set when a rewarded ad removed the queue ahead or a fuel pump's panel opened; cleared when
    // the traffic offer is hidden. The speed-checked zones read it.
    static bool Removed;

    // The AI-removal offer (queue or train ahead).
    virtual void ShowAIRemoval(std::string text);
    virtual void HideAIRemoval();

protected:
    void Awake() override;
};
