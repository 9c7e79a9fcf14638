#pragma once
// The banner and app-open network: one medium-rectangle banner (300 x 250, bottom-right) and
// app-open ads, with a growing pause between failed app-open loads. On the desktop the network is
// local: the banner is a small house-ad panel, the app-open ad a full-screen house ad.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"

#include <string>

class ApplovinManager : public trayek::Component {
public:
    static trayek::Static<trayek::Ref<ApplovinManager>> Instance;
    static trayek::Static<bool> isApplovinOpenAppAdLoaded;
    static trayek::Static<bool> isApplovinBigBannerReady;
    static trayek::Static<bool> isApplovinBigBannerShowing;
    static trayek::Static<int> retryAppLovinOpenappAttempt;

    static void InitAppLovin();
    static void RequestAppLovinBigBanner();
    static void LoadApplovinBigBanner();
    static void ShowAppLovinBigBanner();
    static void HideAppLovinBigBanner();
    static void DestroyApplovinBigBanner();
    static void RefreshApplovinBigBanner();
    static void StopApplovinBigBanner();
    static void RequestAppLovinAppopen();
    static void LoadAppLovinOpenAd();
    static void ShowApllovinOpenAd();
    // The network's side: the player dismissed the app-open ad (a click, or its time ran out).
    static void CloseAppOpenAd();

    static bool Initialized();
    static bool AppOpenReady();
    static bool AppOpenShowing();
    // App-open loads asked for in this run (each retry is one).
    static int AppOpenLoads();
    // Seconds of game time to wait before the retry after the `attempt`-th failure in a row.
    static float RetryDelay(int attempt);

    static void OnMRecAdLoadedEvent(const std::string& adUnit, const std::string& adInfo);
    static void OnMRecAdLoadFailedEvent(const std::string& adUnit, int code, const std::string& error);
    static void OnMRecAdClickedEvent(const std::string& adUnit);
    static void OnAppOpenLoadedEvent(const std::string& adUnit, const std::string& adInfo);
    static void OnAppOpenDismissedEvent(const std::string& adUnit, const std::string& adInfo);
    static void OnAppOpenFailedEvent(const std::string& adUnit, int code, const std::string& error);
    // The delayed retry of a failed app-open load.
    void RetryAppOpen() { LoadAppLovinOpenAd(); }

protected:
    void Awake() override;
};
