#pragma once
// The ad orchestration as the game asks for it: interstitials and the large banner. No ad network
// is connected on this platform, so a request shows nothing; each one is counted and traced, so the
// moments the game asks for ads can be followed.
#include <string>
#include <vector>

class Admanager {
public:
    static void ShowInterstitial();
    static void ShowBigBanner();
    static void HideBigBanner();

    // Interstitials asked for in this run.
    static int InterstitialRequests();
    // Whether the large banner was last asked to show.
    static bool BigBannerShown();
};
