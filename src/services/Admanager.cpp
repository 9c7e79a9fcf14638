/*
 * Puts a loading delay in front of each interstitial or rewarded request and grants a reward when
 * the rewarded ad closes. A request raises the loading panel and schedules its second half by
 * name; that half asks IronManager for the ad, and HandleShowResult later dispatches the stored
 * kind. The pending kind and the flag for its ad are static, so they belong to the run and not to
 * one component. The networks draw back through DrawHouseAd and DrawBanner into the panels of the
 * current instance, and Update keeps both countdown labels current.
 */
#include "services/Admanager.h"

#include "engagement/Vant_LocalizationManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/services/LocalServices.h"
#include "services/ApplovinManager.h"
#include "services/IronManager.h"

#include <algorithm>
#include <cmath>
#include <utility>

using trayek::Log;

trayek::Static<trayek::Ref<Admanager>> Admanager::instance;
trayek::Static<bool> Admanager::openapp;
trayek::Static<trayek::Event<>> Admanager::videoFinish;

namespace {
// Serves as both the Invoke delay and the displayed countdown, so the two stay in step.
constexpr float kLoadingSeconds = 2.0f;
// The run's rewarded request: its kind, and whether its own interstitial is on the screen. Only
// that ad's close grants, and it grants once.
trayek::Static<std::string> rewardType;
trayek::Static<bool> rewardShowing;
trayek::Static<bool> networksStarted;
// Advanced by DrawHouseAd only; DrawBanner reads it without moving it, so the banner carries the
// text of the next full-screen house ad.
trayek::Static<int> houseAdIndex;
}  // namespace

std::string Admanager::BannerLines(std::string_view text, size_t perLine) {
    // The banner is a small box and its label draws one line per line break: the house ad's
    // sentence is broken at spaces into lines of at most `perLine` characters (a longer word
    // keeps a line of its own).
    auto characters = [](std::string_view s) {
        // Counts UTF-8 characters, not bytes, by skipping continuation bytes (10xxxxxx): a
        // two-byte accented letter counts as one.
        return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
    };
    std::string out, line;
    size_t at = 0;
    // The bound is inclusive so that empty text and text ending in a break still get one last pass
    // with an empty word; substr accepts a start equal to the size.
    while (at <= text.size()) {
        size_t end = std::min(text.find_first_of(" \n", at), text.size());
        std::string_view word = text.substr(at, end - at);
        if (!word.empty()) {
            // The added 1 is the joining space. With perLine 10, "Check your tyres" first makes 5
            // + 1 + 4 = 10, which fits; adding "tyres" would make 16, so the result is "Check
            // your" and "tyres" on two lines.
            if (!line.empty() && characters(line) + 1 + characters(word) > perLine) {
                out += line + "\n";
                line.clear();
            }
            if (!line.empty()) line += ' ';
            line += word;
        }
        // Line breaks already in the text are kept, even blank ones, while runs of spaces shrink
        // to one because empty words are skipped.
        if (end < text.size() && text[end] == '\n') {
            out += line + "\n";
            line.clear();
        }
        at = end + 1;
    }
    return out + line;
}

// Three of these operation names are also passed to Invoke as strings in this file, so a rename
// has to change both places.
REGISTER_COMPONENT(Admanager, trayek::Component)
    .Field("LoadingAds", &Admanager::LoadingAds)
    .Field("loadingLabel", &Admanager::loadingLabel)
    .Field("houseAd", &Admanager::houseAd)
    .Field("houseAdTitle", &Admanager::houseAdTitle)
    .Field("houseAdText", &Admanager::houseAdText)
    .Field("houseAdSeconds", &Admanager::houseAdSeconds)
    .Field("bigBanner", &Admanager::bigBanner)
    .Field("bigBannerText", &Admanager::bigBannerText)
    .Operation("ShowInterstitial", &Admanager::ShowInterstitial)
    .Operation("FinalInterstitialAdsShow", &Admanager::FinalInterstitialAdsShow)
    .Operation("FinalShowRewardAd", &Admanager::FinalShowRewardAd)
    .Operation("ShowBigBanner", &Admanager::ShowBigBanner)
    .Operation("ShowDelayBigBanner", &Admanager::ShowDelayBigBanner)
    .Operation("HideBigBanner", &Admanager::HideBigBanner)
    .Operation("OpenAppOn", &Admanager::OpenAppOn)
    .Operation("CloseHouseAd", &Admanager::CloseHouseAd);

void Admanager::Awake() {
    if (!instance.Get()) instance = this;
    Log::Info("Admanager Start");
}

// Takes over without a check, unlike Awake: the orchestrator enabled last receives both the
// requests and the networks' drawing.
void Admanager::OnEnable() {
    instance = this;
    AdOrchestration::Set(this);
}

// Unset leaves a successor in place. The count is dropped together with the panel so that
// re-enabling doesn't resume an old countdown; the static pending reward is not touched.
void Admanager::OnDisable() {
    AdOrchestration::Unset(this);
    waiting_ = 0;
    if (trayek::GameObject* panel = LoadingAds.Get()) panel->SetActive(false);
}

void Admanager::AllAdnetworkLoad() {
    // Once per run, however many orchestrators and classifications there are: a second start
    // would register every callback twice.
    if (networksStarted) return;
    networksStarted = true;
    Log::Info("Enter Init State");
    ApplovinManager::InitAppLovin();
    IronManager::InitIron();
}

bool Admanager::NetworksStarted() { return networksStarted; }

// Requests may overlap, so they are counted and the panel stays until the last one ends. With
// requests at 10.0 and 11.0 seconds, the first ends at 12.0 and leaves the count at 1, and the
// panel closes at 13.0. The -1 can't equal a displayed value, so the next Update writes the label.
void Admanager::BeginLoading() {
    ++waiting_;
    loadingEnds_ = trayek::Time::timeAsDouble() + kLoadingSeconds;
    shownSeconds_ = -1;
    if (trayek::GameObject* panel = LoadingAds.Get()) panel->SetActive(true);
}

void Admanager::EndLoading() {
    // Clamped because OnDisable may already have zeroed the count; a negative one would make the
    // next request's panel close wrongly.
    waiting_ = std::max(0, waiting_ - 1);
    if (waiting_ == 0)
        if (trayek::GameObject* panel = LoadingAds.Get()) panel->SetActive(false);
}

void Admanager::ShowInterstitial() {
    if (trayek::GameTrace::Enabled()) trayek::GameTrace::Write("ad", {{"request", "interstitial"}});
    BeginLoading();
    // Each request has its own delayed half, on the game clock: a paused game stretches it and a
    // stopped clock holds it.
    Invoke("FinalInterstitialAdsShow", kLoadingSeconds);
}

void Admanager::FinalInterstitialAdsShow() {
    EndLoading();
    // A plain interstitial grants nothing when it closes.
    if (IronManager::ShowIronInterstitial()) rewardShowing = false;
}

// There is one slot for the run: a newer request replaces the kind of an older one still waiting.
// The kind is copied into a string because the view may not outlive the delay.
void Admanager::ShowRewardAd(std::string_view rt) {
    rewardType = std::string(rt);
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("ad", {{"request", "rewarded"}, {"reward", std::string(rt)}});
    BeginLoading();
    Invoke("FinalShowRewardAd", kLoadingSeconds);
}

void Admanager::FinalShowRewardAd() {
    EndLoading();
    if (rewardType.empty()) {
        // A twin request whose kind was already served: the offer waits for nothing.
        IronManager::ShowIronInterstitial();
        return;
    }
    // If no ad could be shown while an earlier rewarded ad is still up, the kind is kept, since
    // that ad's close needs it. Only with no rewarded ad showing is it dropped.
    if (IronManager::ShowIronInterstitial())
        rewardShowing = true;
    else if (!rewardShowing)
        rewardType = std::string();  // no ad, no reward: the dialog stays open to be asked again
}

// Both the flag and the kind are cleared before Dispatch runs, so a receiver that asks for another
// ad starts from a clean slot. The string moved out by exchange lives until the Dispatch call
// ends, which keeps the view passed to it valid.
void Admanager::HandleShowResult() {
    if (!rewardShowing) return;  // a plain interstitial closed: nothing to grant
    rewardShowing = false;
    // The kind is cleared before its receiver runs: no later close can grant it again.
    AdOrchestration::Dispatch(std::exchange(static_cast<std::string&>(rewardType), std::string()));
}

const std::string& Admanager::PendingReward() const { return rewardType; }

// Keeps the banner from appearing beside the loading panel. The wait is a full two seconds from
// this call, not the rest of the countdown: with 0.5 seconds left, the banner follows 1.5 seconds
// after the panel closes.
void Admanager::ShowBigBanner() {
    trayek::GameObject* loading = LoadingAds.Get();
    if (loading && loading->activeInHierarchy())
        Invoke("ShowDelayBigBanner", kLoadingSeconds);
    else
        ApplovinManager::ShowAppLovinBigBanner();
}

void Admanager::ShowDelayBigBanner() { ApplovinManager::ShowAppLovinBigBanner(); }

void Admanager::HideBigBanner() { ApplovinManager::HideAppLovinBigBanner(); }

void Admanager::OnVideoFinish() { videoFinish.Raise(); }

void Admanager::OpenAppOn() { openapp = true; }

// Both networks draw in the same panel, so the button can't tell whose ad is up and both are asked
// to close.
void Admanager::CloseHouseAd() {
    IronManager::CloseInterstitial();
    ApplovinManager::CloseAppOpenAd();
}

bool Admanager::AppOpenAdLoaded() const { return ApplovinManager::isApplovinOpenAppAdLoaded; }

void Admanager::ShowAppOpenAd() { ApplovinManager::ShowApllovinOpenAd(); }

// Acts on resume only. The permission is tested before the ad, so the logged error names the first
// condition that failed.
void Admanager::OnApplicationPause(bool paused) {
    if (paused) return;
    if (!openapp)
        Log::Error("Open App Is = False");
    else if (ApplovinManager::isApplovinOpenAppAdLoaded)
        ApplovinManager::ShowApllovinOpenAd();
    else
        Log::Error("Open ads not loaded");
}

void Admanager::DrawHouseAd(bool shown, float seconds) {
    Admanager* ads = instance.Get();
    if (!ads) return;
    trayek::GameObject* panel = ads->houseAd.Get();
    if (shown) {
        const auto& houseAds = trayek::ServiceSettings::HouseAds();
        if (!houseAds.empty()) {
            // The index keeps growing and wraps only here: with 5 house ads, index 7 picks number
            // 2, counted from 0. An empty list leaves the panel's texts as they were.
            const auto& ad = houseAds[size_t(houseAdIndex) % houseAds.size()];
            houseAdIndex = houseAdIndex + 1;
            const int language = Vant_LocalizationManager::Localization();
            if (trayek::Text* t = ads->houseAdTitle.Get())
                t->text = Vant_LocalizationManager::Pick(ad.title, language);
            if (trayek::Text* t = ads->houseAdText.Get())
                t->text = Vant_LocalizationManager::Pick(ad.text, language);
        }
        // Real time, unlike the loading countdown, so a paused game doesn't hold up the seconds
        // shown on the ad.
        ads->houseAdEnds_ = trayek::Time::unscaledTimeAsDouble() + seconds;
        ads->houseShownSeconds_ = -1;
        if (trayek::GameTrace::Enabled())
            trayek::GameTrace::Write("ad", {{"panel", "house"}, {"shown", true}});
    } else if (panel && panel->activeSelf() && trayek::GameTrace::Enabled()) {
        trayek::GameTrace::Write("ad", {{"panel", "house"}, {"shown", false}});
    }
    // Comes after the trace above, which reads activeSelf to record a hide only when the panel was
    // really up.
    if (panel) panel->SetActive(shown);
}

void Admanager::DrawBanner(bool shown) {
    Admanager* ads = instance.Get();
    if (!ads) return;
    if (shown)
        if (trayek::Text* t = ads->bigBannerText.Get()) {
            const auto& houseAds = trayek::ServiceSettings::HouseAds();
            if (!houseAds.empty())
                t->text = BannerLines(
                    Vant_LocalizationManager::Pick(houseAds[size_t(houseAdIndex) % houseAds.size()].text,
                                                   Vant_LocalizationManager::Localization()),
                    kBannerLineCharacters);
        }
    if (trayek::GameObject* b = ads->bigBanner.Get()) b->SetActive(shown);
}

void Admanager::Update() {
    if (waiting_ > 0)
        if (trayek::Text* label = loadingLabel.Get()) {
            // Rounded up and held at 0: 1.2 seconds left shows 2, and a late frame never shows a
            // negative number. The text is rebuilt only when that number changes.
            const int left = std::max(0, int(std::ceil(loadingEnds_ - trayek::Time::timeAsDouble())));
            if (left != shownSeconds_) {
                shownSeconds_ = left;
                label->text = std::to_string(left);
            }
        }
    trayek::GameObject* panel = houseAd.Get();
    if (panel && panel->activeSelf())
        if (trayek::Text* label = houseAdSeconds.Get()) {
            const int left = std::max(0, int(std::ceil(houseAdEnds_ - trayek::Time::unscaledTimeAsDouble())));
            if (left != houseShownSeconds_) {
                houseShownSeconds_ = left;
                label->text = std::to_string(left);
            }
        }
}
