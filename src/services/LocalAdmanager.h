#pragma once
// The desktop's stand-in for the ad orchestrator while no ad network is connected. A request
// covers the screen with a visible loading panel for two seconds of game time; then the "ad"
// closes at once, and a rewarded request is always granted, so an empty purse never leaves the
// player without a way on. The large banner is a plain panel in the bottom-right corner. No
// network asks for an app-open ad, so none may be shown (a scene can allow one to try the path).
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/Text.h"
#include "services/AdOrchestration.h"

#include <string>

class LocalAdmanager : public trayek::Component, public AdOrchestration {
public:
    trayek::Ref<trayek::GameObject> LoadingAds;  // shown while a request waits
    trayek::Ref<trayek::Text> loadingLabel;      // optional: the seconds left
    trayek::Ref<trayek::GameObject> bigBanner;   // the medium-rectangle banner
    float loadingSeconds = 2.0f;
    bool openapp = false;
    bool appOpenAdLoaded = false;

    void ShowInterstitial() override;
    void ShowRewardAd(std::string_view kind) override;
    void ShowBigBanner() override;
    void HideBigBanner() override;
    bool AppOpenAllowed() const override { return openapp; }
    bool AppOpenAdLoaded() const override { return appOpenAdLoaded; }
    void ShowAppOpenAd() override;
    const std::string& PendingReward() const override { return rewardType; }

    // A request is showing its loading panel.
    bool Loading() const { return waiting_ > 0; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    trayek::Routine Serve(bool rewarded);
    void SetLoading(bool shown);

    std::string rewardType;
    int waiting_ = 0;
    double loadingEnds_ = 0;
    int shownSeconds_ = -1;
};
