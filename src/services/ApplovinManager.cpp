/*
 * Plays the banner and app-open ad network inside the game, using house ads and a service queue in
 * place of remote calls. InitAppLovin posts the start, which requests both ad types; each load
 * ends in a loaded or failed event that sets the ready flags the Show methods test. Drawing goes
 * through Admanager. App-open ads run in a cycle: showing one uses it up, its dismissal loads the
 * next, and a failed load is retried after a growing delay. The state is static, and the component
 * itself is needed only to run the delayed retry.
 */
#include "services/ApplovinManager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/services/LocalServices.h"
#include "services/Admanager.h"

#include <algorithm>

using trayek::Log;
using trayek::ServiceQueue;
using trayek::ServiceSettings;

trayek::Static<trayek::Ref<ApplovinManager>> ApplovinManager::Instance;
trayek::Static<bool> ApplovinManager::isApplovinOpenAppAdLoaded;
trayek::Static<bool> ApplovinManager::isApplovinBigBannerReady;
trayek::Static<bool> ApplovinManager::isApplovinBigBannerShowing;
trayek::Static<int> ApplovinManager::retryAppLovinOpenappAttempt;

namespace {
// One copy for the whole run. Loads are posted only once initialized is true, appOpenShows numbers
// each show so that a timer can recognise its own, and appOpenLoads counts requests, including
// those made before the network has started.
struct BannerNetwork {
    bool initialized = false;
    bool bannerCreated = false;
    bool appOpenReady = false;
    bool appOpenShowing = false;
    int appOpenShows = 0;
    int appOpenLoads = 0;
};
trayek::Static<BannerNetwork> bannerNet;
constexpr const char* kBannerInfo = "house ad";
}  // namespace

REGISTER_COMPONENT(ApplovinManager, trayek::Component)
    .Operation("RetryAppOpen", &ApplovinManager::RetryAppOpen);

void ApplovinManager::Awake() {
    // The first live wrapper keeps the place; another can take it only once that reference is
    // empty.
    if (!Instance.Get()) Instance = this;
}

bool ApplovinManager::Initialized() { return bannerNet.initialized; }
bool ApplovinManager::AppOpenReady() { return bannerNet.appOpenReady; }
bool ApplovinManager::AppOpenShowing() { return bannerNet.appOpenShowing; }
int ApplovinManager::AppOpenLoads() { return bannerNet.appOpenLoads; }

// Doubles with each attempt and stops at 64 seconds: attempt 1 waits 2, attempt 3 waits 8, attempt
// 6 and beyond 64. The clamp also keeps the shift within the range of an int.
float ApplovinManager::RetryDelay(int attempt) { return float(1 << std::clamp(attempt, 0, 6)); }

void ApplovinManager::InitAppLovin() {
    // The SDK key and the ad units are settings, handed to the network and never logged.
    if (ServiceSettings::BannerSdkKey().empty())
        Log::Error("ApplovinManager: the banner network has no SDK key in its settings");
    ServiceQueue::Post([] {
        // Must be set before the two requests below, which would otherwise return without posting
        // a load.
        bannerNet.initialized = true;
        Log::Info("ApplovinManager: initialised");
        RequestAppLovinBigBanner();
        RequestAppLovinAppopen();
    });
}

void ApplovinManager::RequestAppLovinBigBanner() {
    // Set first, because LoadApplovinBigBanner refuses to load a banner that hasn't been created.
    bannerNet.bannerCreated = true;
    LoadApplovinBigBanner();
}

void ApplovinManager::LoadApplovinBigBanner() {
    Log::Info("ApplovinManager: loading the big banner");
    if (!bannerNet.initialized || !bannerNet.bannerCreated) return;
    ServiceQueue::PostAdLoad(ServiceSettings::Faults().bannerLoadFailures, [](bool failed) {
        const std::string& unit = ServiceSettings::BigBannerUnit();
        if (failed)
            OnMRecAdLoadFailedEvent(unit, 204, "no fill");
        else
            OnMRecAdLoadedEvent(unit, kBannerInfo);
    });
}

void ApplovinManager::ShowAppLovinBigBanner() {
    if (!isApplovinBigBannerReady) {
        // Before the start-up chain has started the network, no banner is an ordinary state.
        if (bannerNet.initialized)
            Log::Error("ApplovinManager: no big banner is ready");
        else
            Log::Info("ApplovinManager: the banner network is not started; no big banner");
        // The finished load only marks the banner ready and doesn't show it, so the caller has to
        // ask again.
        LoadApplovinBigBanner();
        return;
    }
    if (!isApplovinBigBannerShowing && trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("ad", {{"shown", "banner"}});
    // Drawn even if the banner is already up, which refreshes its text; only the change from
    // hidden to shown is traced.
    Admanager::DrawBanner(true);
    isApplovinBigBannerShowing = true;
    Log::Info("ApplovinManager: big banner shown");
}

void ApplovinManager::HideAppLovinBigBanner() {
    // Makes repeated hides harmless, which matters because each completed load and
    // DestroyApplovinBigBanner also call this.
    if (!isApplovinBigBannerShowing) return;
    Admanager::DrawBanner(false);
    isApplovinBigBannerShowing = false;
    if (trayek::GameTrace::Enabled()) trayek::GameTrace::Write("ad", {{"hidden", "banner"}});
    Log::Info("ApplovinManager: big banner hidden");
}

void ApplovinManager::DestroyApplovinBigBanner() {
    HideAppLovinBigBanner();
    // Blocks further loads until RequestAppLovinBigBanner creates the banner again.
    bannerNet.bannerCreated = false;
    isApplovinBigBannerReady = false;
    Log::Info("ApplovinManager: big banner destroyed");
}

void ApplovinManager::RefreshApplovinBigBanner() { Log::Info("ApplovinManager: big banner refresh started"); }

void ApplovinManager::StopApplovinBigBanner() { Log::Info("ApplovinManager: big banner refresh stopped"); }

void ApplovinManager::RequestAppLovinAppopen() { LoadAppLovinOpenAd(); }

// Admanager's permission and the loaded flag turn true as soon as a load is requested, ahead of
// its result. The result itself sets bannerNet.appOpenReady, and that is what ShowApllovinOpenAd
// tests.
void ApplovinManager::LoadAppLovinOpenAd() {
    Admanager::openapp = true;
    isApplovinOpenAppAdLoaded = true;
    ++bannerNet.appOpenLoads;
    Log::Info("ApplovinManager: loading an app-open ad");
    if (!bannerNet.initialized) return;
    ServiceQueue::PostAdLoad(ServiceSettings::Faults().appOpenLoadFailures, [](bool failed) {
        const std::string& unit = ServiceSettings::AppOpenUnit();
        if (failed)
            OnAppOpenFailedEvent(unit, 204, "no fill");
        else
            OnAppOpenLoadedEvent(unit, kBannerInfo);
    });
}

void ApplovinManager::ShowApllovinOpenAd() {
    if (!bannerNet.appOpenReady) {
        if (bannerNet.initialized)
            Log::Error("ApplovinManager: no app-open ad is ready");
        else
            Log::Info("ApplovinManager: the banner network is not started; no app-open ad");
        LoadAppLovinOpenAd();
        return;
    }
    // A loaded ad is good for one show; the next becomes ready through the load that follows its
    // dismissal.
    bannerNet.appOpenReady = false;
    bannerNet.appOpenShowing = true;
    const int show = ++bannerNet.appOpenShows;
    const float seconds = ServiceSettings::HouseAdSeconds();
    Admanager::DrawHouseAd(true, seconds);
    if (trayek::GameTrace::Enabled()) trayek::GameTrace::Write("ad", {{"shown", "app-open"}});
    Log::Info("ApplovinManager: app-open ad shown");
    ServiceQueue::Post(
        [show] {
            // The timer closes only the show it was started for. If show 1 is closed by hand and
            // show 2 opens before the first timer fires, the count is 2, not 1, and show 2 keeps
            // its full time.
            if (bannerNet.appOpenShowing && bannerNet.appOpenShows == show) CloseAppOpenAd();
        },
        seconds);
}

void ApplovinManager::CloseAppOpenAd() {
    // Admanager::CloseHouseAd calls this for whichever ad is up, and the timer may also arrive, so
    // only the first close of a showing app-open ad has an effect.
    if (!bannerNet.appOpenShowing) return;
    bannerNet.appOpenShowing = false;
    Admanager::DrawHouseAd(false, 0);
    ServiceQueue::Post([] { OnAppOpenDismissedEvent(ServiceSettings::AppOpenUnit(), kBannerInfo); });
}

void ApplovinManager::OnMRecAdLoadedEvent(const std::string&, const std::string& adInfo) {
    // Stays true when the line below hides the banner, so the next ShowAppLovinBigBanner draws at
    // once.
    isApplovinBigBannerReady = true;
    // A completed load, also one the network makes by itself, hides a shown bannerNet.
    HideAppLovinBigBanner();
    Log::Info("ApplovinManager: big banner loaded ({})", adInfo);
}

// Schedules no retry, unlike the app-open failure: the next ShowAppLovinBigBanner finds nothing
// ready and starts a new load.
void ApplovinManager::OnMRecAdLoadFailedEvent(const std::string&, int code, const std::string& error) {
    isApplovinBigBannerReady = false;
    Log::Error("ApplovinManager: big banner failed to load: {}", error);
    Log::Error("ApplovinManager: error code {}", code == 204 ? "NoFill" : "Unspecified");
}

void ApplovinManager::OnMRecAdClickedEvent(const std::string&) {
    Log::Info("ApplovinManager: big banner clicked");
}

void ApplovinManager::OnAppOpenLoadedEvent(const std::string&, const std::string& adInfo) {
    // A success ends the run of failures, so the next one waits 2 seconds again.
    retryAppLovinOpenappAttempt = 0;
    bannerNet.appOpenReady = true;
    Log::Info("ApplovinManager: app-open ad loaded ({})", adInfo);
}

void ApplovinManager::OnAppOpenDismissedEvent(const std::string&, const std::string&) {
    if (trayek::GameTrace::Enabled()) trayek::GameTrace::Write("ad", {{"closed", "app-open"}});
    LoadAppLovinOpenAd();
    Log::Info("ApplovinManager: app-open ad dismissed");
}

void ApplovinManager::OnAppOpenFailedEvent(const std::string&, int code, const std::string& error) {
    // Raised before the delay is computed, so successive failures wait 2, 4, then 8 seconds.
    retryAppLovinOpenappAttempt = retryAppLovinOpenappAttempt + 1;
    const float delay = RetryDelay(retryAppLovinOpenappAttempt);
    // Invoke needs a live component. Without one nothing is scheduled, and a later
    // ShowApllovinOpenAd that finds no ad ready starts the load instead.
    if (ApplovinManager* wrapper = Instance.Get())
        wrapper->Invoke("RetryAppOpen", delay);
    else
        Log::Error("ApplovinManager: no wrapper in this scene to retry the app-open load");
    Log::Error("ApplovinManager: app-open ad failed to load: {}", error);
    Log::Error("ApplovinManager: error code {}", code == 204 ? "NoFill" : "Unspecified");
}
