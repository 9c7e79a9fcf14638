#pragma once
// The back key (Esc, the gamepad's back button) never acts on its own: it presses the on-screen
// button registered as the back action. Each screen's handler registers its default button as
// it is created; a panel that opens registers its close button and gives the registration back
// to the default when it closes.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/ui/Button.h"

#include <cstdint>

class AndroidBackButtonHandler : public trayek::Component {
public:
    trayek::Ref<trayek::Button> defaultButton;

    // The button the back key presses; shared by all handlers. A button of an unloaded scene
    // reads as none.
    static trayek::Static<trayek::Ref<trayek::Button>> ActionButton;
    // The handler created last.
    static trayek::Static<trayek::Ref<AndroidBackButtonHandler>> Instance;

    void RegisterActionButton(trayek::Button* btn);
    void ResetButton();
    void show_inter();
    void OnBackButtonPressed();

    // The back key went down in this frame and no shown panel took it: presses `ActionButton`
    // once, however many handlers stand in the loaded scenes and however often it is called in
    // one frame. True when a button was pressed.
    static bool BackKeyDown();

protected:
    void Awake() override;

private:
    static bool PressActionButton();
};
