/*
 * Keeps one shared button as the target of the back key and clicks it on a press. Awake and
 * ResetButton set that button to the handler's default, and panels replace it while they are open.
 * BackKeyDown admits one press per frame and passes it to PressActionButton, which
 * OnBackButtonPressed calls without that limit.
 */
#include "flow/AndroidBackButtonHandler.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "services/AdOrchestration.h"

#include <array>
#include <string_view>

using namespace trayek;

REGISTER_COMPONENT(AndroidBackButtonHandler, trayek::Component)
    .Field("defaultButton", &AndroidBackButtonHandler::defaultButton)
    .Operation("RegisterActionButton", &AndroidBackButtonHandler::RegisterActionButton)
    .Operation("ResetButton", &AndroidBackButtonHandler::ResetButton)
    .Operation("show_inter", &AndroidBackButtonHandler::show_inter)
    .Operation("OnBackButtonPressed", &AndroidBackButtonHandler::OnBackButtonPressed);

trayek::Static<Ref<Button>> AndroidBackButtonHandler::ActionButton;
trayek::Static<Ref<AndroidBackButtonHandler>> AndroidBackButtonHandler::Instance;

namespace {
// The frame whose back press was dispatched (0: none yet; frames count from 1).
Static<uint64_t> dispatchedFrame(uint64_t(0));
}  // namespace

void AndroidBackButtonHandler::Awake() {
    Instance = Ref<AndroidBackButtonHandler>(this);
    // A handler that awakes later takes over both shared slots, replacing a button that a panel
    // had registered.
    ActionButton = defaultButton;
}

void AndroidBackButtonHandler::RegisterActionButton(Button* btn) { ActionButton = Ref<Button>(btn); }

void AndroidBackButtonHandler::ResetButton() {
    ActionButton = defaultButton;
    static constexpr std::array<std::string_view, 6> kDialogs = {"EmptyFuel", "Map",    "Pertanyaan",
                                                                 "Result",    "Tilang", "Toll Payment"};
    const std::string& name = gameObject().name;
    bool dialog = false;
    // The name only chooses which line is logged; the default button is already restored for every
    // handler.
    for (std::string_view d : kDialogs) dialog = dialog || name == d;
    Log::Info(dialog ? "ResetButton Return" : "ResetButton Return else");
}

void AndroidBackButtonHandler::show_inter() {
    AdOrchestration& ads = AdOrchestration::Current();
    ads.ShowInterstitial();
    ads.ShowBigBanner();
}

void AndroidBackButtonHandler::OnBackButtonPressed() { PressActionButton(); }

bool AndroidBackButtonHandler::PressActionButton() {
    Button* b = ActionButton.Get();
    if (!b || !b->IsUsable()) return false;  // a hidden or disabled button: the press is dropped
    b->Click();
    return true;
}

bool AndroidBackButtonHandler::BackKeyDown() {
    // One press, one action: a button that the press opens or shows must not take it as well.
    const uint64_t frame = Time::frameCount() + 1;
    if (uint64_t(dispatchedFrame) == frame) return false;
    // Recorded before the press and even if the press is dropped, so a button that becomes usable
    // later in the same frame does not receive it.
    dispatchedFrame = frame;
    return PressActionButton();
}
