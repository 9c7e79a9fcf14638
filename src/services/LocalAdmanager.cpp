/*
 * While enabled, the component is the current ad orchestrator, and both kinds of request run
 * through one coroutine. Each run of it counts itself in, shows the panel, waits, counts itself
 * out and then reports its close. The reward kind is kept in a member shared by all runs, so the
 * first rewarded close takes it and empties it. Meanwhile the frame update turns the latest end
 * time into the countdown label.
 */
#include "services/LocalAdmanager.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

#include <cmath>
#include <utility>

REGISTER_COMPONENT(LocalAdmanager, trayek::Component)
    .Field("LoadingAds", &LocalAdmanager::LoadingAds)
    .Field("loadingLabel", &LocalAdmanager::loadingLabel)
    .Field("bigBanner", &LocalAdmanager::bigBanner)
    .Field("loadingSeconds", &LocalAdmanager::loadingSeconds)
    .Field("openapp", &LocalAdmanager::openapp)
    .Field("appOpenAdLoaded", &LocalAdmanager::appOpenAdLoaded)
    .Operation("ShowInterstitial", &LocalAdmanager::ShowInterstitial)
    .Operation("ShowBigBanner", &LocalAdmanager::ShowBigBanner)
    .Operation("HideBigBanner", &LocalAdmanager::HideBigBanner);

void LocalAdmanager::OnEnable() { AdOrchestration::Set(this); }

// A stopped Serve never reaches its decrement, so the count is zeroed here; left at 1, it would
// keep the panel up after the next request.
void LocalAdmanager::OnDisable() {
    AdOrchestration::Unset(this);
    // Sequences stop with the object; a request cut short grants nothing and shows nothing.
    waiting_ = 0;
    rewardType.clear();
    SetLoading(false);
}

void LocalAdmanager::ShowInterstitial() {
    if (trayek::GameTrace::Enabled()) trayek::GameTrace::Write("ad", {{"request", "interstitial"}});
    StartCoroutine(Serve(false));
}

void LocalAdmanager::ShowRewardAd(std::string_view kind) {
    // A second rewarded request made before the first closes replaces its kind.
    rewardType = std::string(kind);
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("ad", {{"request", "rewarded"}, {"reward", rewardType}});
    StartCoroutine(Serve(true));
}

trayek::Routine LocalAdmanager::Serve(bool rewarded) {
    ++waiting_;
    // An overlapping request moves the end on, so the label counts down to the latest one.
    loadingEnds_ = trayek::Time::timeAsDouble() + loadingSeconds;
    SetLoading(true);
    co_await trayek::Wait(loadingSeconds);
    // With requests at 0 s and 1 s and a wait of 2 s, the close at 2 s leaves the count at 1 and
    // the panel stays until 3 s.
    if (--waiting_ == 0) SetLoading(false);
    // The stand-in's ad closes as soon as it would be shown.
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("ad", {{"closed", rewarded ? "rewarded" : "interstitial"}});
    // Only the close of a rewarded request grants, and its kind only once: a later close (this
    // one's twin within two seconds, a plain interstitial) finds nothing to grant.
    if (rewarded && !rewardType.empty()) Dispatch(std::exchange(rewardType, std::string()));
}

void LocalAdmanager::SetLoading(bool shown) {
    if (trayek::GameObject* panel = LoadingAds.Get()) panel->SetActive(shown);
    // No countdown value is -1, so the next Update writes the label afresh.
    shownSeconds_ = -1;
}

void LocalAdmanager::Update() {
    if (waiting_ <= 0) return;
    trayek::Text* label = loadingLabel.Get();
    if (!label) return;
    // Rounded up: 1.2 s left reads 2, and 0 appears only once the time is up.
    int left = std::max(0, int(std::ceil(loadingEnds_ - trayek::Time::timeAsDouble())));
    if (left == shownSeconds_) return;
    shownSeconds_ = left;
    label->text = std::to_string(left);
}

void LocalAdmanager::ShowBigBanner() {
    if (trayek::GameObject* banner = bigBanner.Get()) banner->SetActive(true);
}

void LocalAdmanager::HideBigBanner() {
    if (trayek::GameObject* banner = bigBanner.Get()) banner->SetActive(false);
}

void LocalAdmanager::ShowAppOpenAd() {
    if (!appOpenAdLoaded) {
        trayek::Log::Info("Open ads not loaded");
        return;
    }
    trayek::Log::Info("LocalAdmanager: app-open ad shown and closed (stand-in)");
}
