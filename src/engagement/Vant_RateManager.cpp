/*
 * Counts occasions down to a rating popup and stores the player's answer as a preference.
 * CountingDown and the static Check both lead to Ask, which shows the popup and points the shared
 * back action at noButton. Agree, Never and Later end in Close, which stores the answer, hides the
 * popup and gives the back action up again. Check works through Instance, so it does nothing until
 * Awake has run.
 */
#include "engagement/Vant_RateManager.h"

#include "flow/AndroidBackButtonHandler.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "services/Vant_DeviceServices.h"

using namespace trayek;

REGISTER_COMPONENT(Vant_RateManager, trayek::Component)
    .Field("ratePopup", &Vant_RateManager::ratePopup)
    .Field("rateCounter", &Vant_RateManager::rateCounter)
    .Field("noButton", &Vant_RateManager::noButton)
    .Field("storePageAddress", &Vant_RateManager::storePageAddress)
    .Field("appIdentifier", &Vant_RateManager::appIdentifier)
    .Operation("CountingDown", &Vant_RateManager::CountingDown)
    .Operation("Ask", &Vant_RateManager::Ask)
    .Operation("Agree", &Vant_RateManager::Agree)
    .Operation("Never", &Vant_RateManager::Never)
    .Operation("Later", &Vant_RateManager::Later);

trayek::Static<Ref<Vant_RateManager>> Vant_RateManager::Instance;

void Vant_RateManager::Awake() { Instance = Ref<Vant_RateManager>(this); }

void Vant_RateManager::Check() {
    if (PlayerPrefs::GetString(kRateKey) == "Already") return;
    if (Vant_RateManager* m = Instance.Get()) m->Ask();
}

void Vant_RateManager::CountingDown(int) {
    rateCounter -= 1;
    Log::Info("counting {}", rateCounter);
    if (rateCounter <= 0) Ask();
}

void Vant_RateManager::Ask() {
    if (GameObject* popup = ratePopup.Get()) popup->SetActive(true);
    // The shared slot holds one button: the one registered before is replaced, not stacked, so
    // Close can only go back to the handler's default.
    AndroidBackButtonHandler::ActionButton = noButton;
    GameTrace::Write("dialog", {{"name", "Rate"}, {"shown", true}});
}

void Vant_RateManager::Close(const char* answer) {
    PlayerPrefs::SetString(kRateKey, answer);
    if (GameObject* popup = ratePopup.Get()) popup->SetActive(false);
    // The back key goes back to the screen's own button rather than the hidden "no".
    if (AndroidBackButtonHandler* handler = AndroidBackButtonHandler::Instance.Get())
        handler->ResetButton();
    else
        AndroidBackButtonHandler::ActionButton = Ref<Button>();
    GameTrace::Write("dialog", {{"name", "Rate"}, {"answer", answer}});
}

void Vant_RateManager::Agree() {
    Vant_DeviceServices::OpenURL(storePageAddress + appIdentifier);
    Close("Already");
}

void Vant_RateManager::Never() { Close("Never"); }

void Vant_RateManager::Later() {
    Close("Later");
    // Starting from 5, the next four calls of CountingDown leave 4, 3, 2 and 1, and the fifth
    // reaches 0 and asks.
    rateCounter = rateLimit;
}
