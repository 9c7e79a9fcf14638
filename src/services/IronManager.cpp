/*
 * Drives one interstitial at a time through a cycle of load, ready, show and close. The cycle
 * state is one run-wide struct, so it survives a change of scene, while the component serves
 * mainly to time OpenAppOn. InitIron comes first, since LoadInterstitial does nothing before it.
 * Network answers arrive through the service queue and feed the InterstitialOn handlers, and the
 * closed handler starts the next load.
 */
#include "services/IronManager.h"

#include "flow/Vant_LoadingManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/LocalServices.h"
#include "services/Admanager.h"

using trayek::Log;
using trayek::ServiceQueue;
using trayek::ServiceSettings;

trayek::Static<trayek::Ref<IronManager>> IronManager::instance;

namespace {
// The local network's state; it lives for the run, whichever scene's wrapper is current.
struct InterstitialNetwork {
    bool initialized = false;
    bool loading = false;
    bool ready = false;
    bool showing = false;
    int shows = 0;
};
trayek::Static<InterstitialNetwork> interstitialNet;
constexpr const char* kInterstitialInfo = "house ad";
}  // namespace

// The closed handler asks Invoke for this operation by its text name, so a rename must reach that
// string too.
REGISTER_COMPONENT(IronManager, trayek::Component).Operation("OpenAppOn", &IronManager::OpenAppOn);

void IronManager::Awake() {
    if (!instance.Get()) instance = this;
}

bool IronManager::Initialized() { return interstitialNet.initialized; }
bool IronManager::InterstitialReady() { return interstitialNet.ready; }
bool IronManager::InterstitialShowing() { return interstitialNet.showing; }

void IronManager::InitIron() {
    Log::Info("IronManager: integration validated");
    // The application key goes to the network; it is a setting and is never logged.
    if (ServiceSettings::InterstitialAppKey().empty())
        Log::Error("IronManager: the interstitial network has no application key in its settings");
    // Must come before the load, which returns at once while this is false. An empty key is only
    // logged and does not stop the start.
    interstitialNet.initialized = true;
    LoadInterstitial();
}

void IronManager::LoadInterstitial() {
    // Keeps at most one load in flight and one ad in hand, so callers may ask at any moment.
    if (!interstitialNet.initialized || interstitialNet.loading || interstitialNet.ready ||
        interstitialNet.showing)
        return;
    interstitialNet.loading = true;
    trayek::ServiceFaults& faults = ServiceSettings::Faults();
    ServiceQueue::PostAdLoad(faults.interstitialLoadFailures, [](bool failed) {
        if (failed)
            InterstitialOnAdLoadFailed("no fill");
        else
            InterstitialOnAdReadyEvent(kInterstitialInfo);
    });
}

bool IronManager::ShowIronInterstitial() {
    if (!interstitialNet.ready) {
        if (interstitialNet.initialized)
            Log::Error("IronManager: interstitial is not ready");
        else
            Log::Info("IronManager: the interstitial network is not started; no interstitial");
        // Asks for an ad for a later call; it does nothing if a load is already running or the
        // network is not started.
        LoadInterstitial();
        return false;
    }
    Admanager::openapp = false;
    // The ad is spent from here, so a second call before the next load finishes takes the
    // not-ready path and returns false.
    interstitialNet.ready = false;
    if (ServiceSettings::Faults().interstitialShowFails) {
        ServiceQueue::Post([] { InterstitialOnAdShowFailedEvent("show failed", kInterstitialInfo); });
        return true;
    }
    interstitialNet.showing = true;
    const int show = ++interstitialNet.shows;
    const float seconds = ServiceSettings::HouseAdSeconds();
    Admanager::DrawHouseAd(true, seconds);
    if (trayek::GameTrace::Enabled()) trayek::GameTrace::Write("ad", {{"shown", "interstitial"}});
    ServiceQueue::Post([] {
        InterstitialOnAdOpenedEvent(kInterstitialInfo);
        InterstitialOnAdShowSucceededEvent(kInterstitialInfo);
    });
    // The house ad closes by itself once its time is up, unless a click closed it before.
    ServiceQueue::Post(
        [show] {
            // The number check matters when a click closes show 1 and show 2 opens before the
            // first timer ends: shows is then 2, the captured show is 1, and the old timer leaves
            // the new ad open.
            if (interstitialNet.showing && interstitialNet.shows == show) CloseInterstitial();
        },
        seconds);
    return true;
}

void IronManager::CloseInterstitial() {
    // A click and the timer can both ask for the close; only the first gets past this, so the
    // closed event is posted once per show.
    if (!interstitialNet.showing) return;
    interstitialNet.showing = false;
    Admanager::DrawHouseAd(false, 0);
    ServiceQueue::Post([] { InterstitialOnAdClosedEvent(kInterstitialInfo); });
}

void IronManager::OpenAppOn() { Admanager::openapp = true; }

void IronManager::InterstitialOnAdReadyEvent(const std::string& adInfo) {
    interstitialNet.loading = false;
    interstitialNet.ready = true;
    Log::Info("IronManager: interstitial ready ({})", adInfo);
    // On the start-up loading screen the first ready interstitial lets it go on at once. The
    // loading manager may be gone by now (its scene replaced); then there is nothing to tell.
    if (trayek::SceneManager::GetActiveScene().buildIndex() == 0)
        if (Vant_LoadingManager* loading = Vant_LoadingManager::Instance.Get()) loading->hoy_invoke();
}

void IronManager::InterstitialOnAdLoadFailed(const std::string& error) {
    // Frees LoadInterstitial for another try. No retry is timed here; the next
    // ShowIronInterstitial call that finds no ad starts one.
    interstitialNet.loading = false;
    Log::Error("IronManager: interstitial failed to load: {}", error);
}

void IronManager::InterstitialOnAdOpenedEvent(const std::string& adInfo) {
    Log::Info("IronManager: interstitial opened ({})", adInfo);
}

void IronManager::InterstitialOnAdClickedEvent(const std::string& adInfo) {
    Log::Info("IronManager: interstitial clicked ({})", adInfo);
}

void IronManager::InterstitialOnAdShowSucceededEvent(const std::string& adInfo) {
    Log::Info("IronManager: interstitial shown ({})", adInfo);
}

void IronManager::InterstitialOnAdShowFailedEvent(const std::string& error, const std::string& adInfo) {
    Log::Info("IronManager: interstitial failed to show: {} ({})", error, adInfo);
}

void IronManager::InterstitialOnAdClosedEvent(const std::string& adInfo) {
    Log::Info("IronManager: interstitial closed ({})", adInfo);
    if (trayek::GameTrace::Enabled()) trayek::GameTrace::Write("ad", {{"closed", "interstitial"}});
    // App-open ads are allowed again 3 s of game time after the close, so the return from this
    // ad never shows one.
    if (IronManager* wrapper = instance.Get())
        wrapper->Invoke("OpenAppOn", 3.0f);
    else if (Admanager* ads = Admanager::instance.Get())
        ads->Invoke("OpenAppOn", 3.0f);
    Admanager::HandleShowResult();
    // Gets past its guard because CloseInterstitial has cleared showing and the show itself
    // cleared ready.
    LoadInterstitial();
}
