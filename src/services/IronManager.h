#pragma once
// The interstitial network: loads one full-screen ad at a time, shows it on request and reports
// its close, which runs the reward dispatch. On the desktop the network is local: its ads are
// house ads that close on a click or after a few seconds, and its callbacks come between frames.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"

#include <string>

class IronManager : public trayek::Component {
public:
    static trayek::Static<trayek::Ref<IronManager>> instance;

    static void InitIron();
    // Shows the loaded interstitial; false (with a load asked for) when none is ready.
    static bool ShowIronInterstitial();
    void OpenAppOn();
    // The network's side: the player left the ad (a click, or its time ran out).
    static void CloseInterstitial();

    static bool Initialized();
    static bool InterstitialReady();
    static bool InterstitialShowing();

    static void InterstitialOnAdReadyEvent(const std::string& adInfo);
    static void InterstitialOnAdLoadFailed(const std::string& error);
    static void InterstitialOnAdOpenedEvent(const std::string& adInfo);
    static void InterstitialOnAdClickedEvent(const std::string& adInfo);
    static void InterstitialOnAdShowSucceededEvent(const std::string& adInfo);
    static void InterstitialOnAdShowFailedEvent(const std::string& error, const std::string& adInfo);
    static void InterstitialOnAdClosedEvent(const std::string& adInfo);

protected:
    void Awake() override;

private:
    static void LoadInterstitial();
};
