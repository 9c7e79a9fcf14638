#pragma once
// The ad orchestrator: every ad the game shows is asked for here, never from a network. An
// interstitial (also every rewarded offer, which is served as one) follows a two-second loading
// panel; a rewarded offer's kind is granted once, when its own ad closes. It shows and hides the
// medium-rectangle banner, and decides whether an app-open ad may follow a resume. The ads
// themselves are the game's house ads, drawn in this scene's ad panel.
//
// One orchestrator stands in each scene that shows ads; what must hold for the whole run (the
// permission for app-open ads, the waiting reward, the networks started once) is static.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/ui/Text.h"
#include "services/AdOrchestration.h"

#include <string>
#include <string_view>

class Admanager : public trayek::Component, public AdOrchestration {
public:
    static trayek::Static<trayek::Ref<Admanager>> instance;
    static trayek::Static<bool> openapp;
    static trayek::Static<trayek::Event<>> videoFinish;

    trayek::Ref<trayek::GameObject> LoadingAds;
    trayek::Ref<trayek::Text> loadingLabel;  // optional: the seconds left
    // The house-ad panel the networks draw their full-screen ads in, and the banner view.
    trayek::Ref<trayek::GameObject> houseAd;
    trayek::Ref<trayek::Text> houseAdTitle;
    trayek::Ref<trayek::Text> houseAdText;
    trayek::Ref<trayek::Text> houseAdSeconds;
    trayek::Ref<trayek::GameObject> bigBanner;
    trayek::Ref<trayek::Text> bigBannerText;

    // Starts both ad networks, the banner and app-open network first; once per run.
    static void AllAdnetworkLoad();
    static bool NetworksStarted();

    void ShowInterstitial() override;
    void FinalInterstitialAdsShow();
    void ShowRewardAd(std::string_view rt) override;
    void FinalShowRewardAd();
    // The reward dispatch, run by the interstitial network as an ad closes.
    static void HandleShowResult();
    void ShowBigBanner() override;
    void ShowDelayBigBanner();
    void HideBigBanner() override;
    void OnVideoFinish();
    void OpenAppOn();
    // Closes the house ad on the screen (its button, a click anywhere on it).
    void CloseHouseAd();

    bool AppOpenAllowed() const override { return openapp; }
    bool AppOpenAdLoaded() const override;
    void ShowAppOpenAd() override;
    const std::string& PendingReward() const override;

    // The networks' drawing: a full-screen house ad (the next of the game's own tips and garage
    // items) and the banner, in the current orchestrator's panels.
    static void DrawHouseAd(bool shown, float seconds);
    static void DrawBanner(bool shown);
    // `text` broken at spaces into lines of at most `perLine` characters, for the banner's box.
    static std::string BannerLines(std::string_view text, size_t perLine);
    // What the banner's 270-pixel label holds of its 20-point text on one line.
    static constexpr size_t kBannerLineCharacters = 24;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

private:
    void BeginLoading();
    void EndLoading();

    int waiting_ = 0;
    double loadingEnds_ = 0;
    int shownSeconds_ = -1;
    double houseAdEnds_ = 0;
    int houseShownSeconds_ = -1;
};
