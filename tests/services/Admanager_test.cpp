/*
 * Follows an ad from its request to its close. A request raises the loading panel, a house ad
 * replaces it after 2 s of game time, and closing that ad grants a pending reward once. An ad can
 * be found only after StartNetworks, so a test that leaves it out exercises the empty case.
 * Further tests cover the banner, app-open ads with their retries, and the timer that requests
 * interstitials. Preferences, the time scale and the network counters are shared static state, so
 * the looping tests restore or re-read them between cases.
 */
#include "ServicesFixture.h"

#include "services/TimeAds.h"

#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Text.h"

#include <algorithm>

using trayek::ServiceSettings;

namespace {

struct AdsTest : ServicesTest {
    void SetUp() override {
        Build(false);
        Step();
    }
    // Past the loading panel and into the house ad.
    void ToTheAd() {
        // The panel lasts 2 s, so 2.1 s is just past it. A failed ASSERT returns from this helper
        // only, and the calling test goes on.
        Run(2.1f);
        ASSERT_TRUE(houseAd->activeSelf());
    }
    void CloseByClick() {
        // The close is requested first, and two frames then let it take effect before a test looks
        // at the result.
        ads->CloseHouseAd();
        Step(2);
    }
};

TEST_F(AdsTest, ARewardedOfferIsGrantedOnceOnItsOwnCloseAndNeverByALaterOne) {
    StartNetworks();
    struct Case {
        const char* name;
        const char* kind;
        // A kind that matches nothing still logs one grant line, with a not-found line beside it.
        // The grant line therefore counts dispatches, not rewards paid out.
        int granted;   // "Reward Granted" lines
        int notFound;  // "Reward Not Found" lines
    };
    // With no HUD in this scene every receiver is absent: the dispatch still runs once and
    // skips it.
    const Case cases[] = {{"a known kind", "RewardFuel", 1, 0},
                          {"the kind in lower case", "rewardfuel", 1, 1},
                          {"an offer text that is no kind", "REMOVE THE TRAIN && REMOVE THE QUEUE ", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case makes the counts below start from zero.
        trayek::LogCapture lines;
        ads->ShowRewardAd(c.kind);
        EXPECT_TRUE(loadingAds->activeSelf());
        EXPECT_EQ(ads->PendingReward(), c.kind);
        ToTheAd();
        EXPECT_FALSE(loadingAds->activeSelf());
        EXPECT_FALSE(lines.Contains("Reward Granted")) << "nothing before the close";
        CloseByClick();
        EXPECT_FALSE(houseAd->activeSelf());
        EXPECT_TRUE(ads->PendingReward().empty());
        // A plain interstitial after it grants nothing again.
        Run(1.0f);
        ads->ShowInterstitial();
        ToTheAd();
        // The second ad is left to time out, so a repeated grant would be caught on this way of
        // closing too.
        Run(ServiceSettings::HouseAdSeconds() + 0.2f);
        EXPECT_FALSE(houseAd->activeSelf()) << "a house ad closes by itself";
        auto infos = lines.Infos();
        EXPECT_EQ(std::count(infos.begin(), infos.end(), "Reward Granted"), c.granted);
        EXPECT_EQ(std::count(infos.begin(), infos.end(), "Reward Not Found"), c.notFound);
        Run(1.0f);
    }
}

TEST_F(AdsTest, HouseAdsSpeakThePlayersLanguage) {
    StartNetworks();
    trayek::Text& title = trayek::GameObject::Create("HouseAdTitle", scene).AddComponent<trayek::Text>();
    trayek::Text& text = trayek::GameObject::Create("HouseAdText", scene).AddComponent<trayek::Text>();
    ads->houseAdTitle = &title;
    ads->houseAdText = &text;
    const auto& shipped = ServiceSettings::HouseAds();
    ASSERT_FALSE(shipped.empty());
    struct Case {
        int language;
        const char* name;
    } cases[] = {{0, "English"}, {1, "Indonesian"}, {5, "a stored language out of range: English"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value 5 has no language behind it and must fall back to the first text instead of
        // reading past the list.
        trayek::PlayerPrefs::SetInt("Localization", c.language);
        ads->ShowInterstitial();
        ToTheAd();
        const size_t index = c.language == 1 ? 1 : 0;
        const bool known =
            std::any_of(shipped.begin(), shipped.end(), [&](const ServiceSettings::HouseAd& ad) {
                // The title and the text must come from the same ad in the same language,
                // whichever ad was picked. The size is tested first so that the index stays within
                // the list.
                return ad.title.size() == 2 && ad.title[index] == title.text && ad.text[index] == text.text;
            });
        EXPECT_TRUE(known) << title.text << " / " << text.text;
        CloseByClick();
        Run(1.0f);
    }
}

TEST_F(AdsTest, WithNoInterstitialReadyTheOfferGrantsNothingAndItsKindIsDropped) {
    // The networks are not started: the request finds nothing, and no later close grants it.
    ads->ShowRewardAd("RewardToll");
    Run(2.1f);
    EXPECT_FALSE(houseAd->activeSelf());
    EXPECT_TRUE(ads->PendingReward().empty());
    StartNetworks();
    ads->ShowInterstitial();
    ToTheAd();
    CloseByClick();
    EXPECT_FALSE(log.Contains("Reward Granted"));
    // Having no ad to show is a normal outcome, so it must not be logged as an error.
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

TEST_F(AdsTest, TheLoadingDelayRunsOnTheGameClock) {
    StartNetworks();
    struct Case {
        const char* name;
        float scale;
        float realSeconds;
        bool shown;
    };
    // At a scale of 0.01, 199 s of real time is 1.99 s of game time and 201 s is 2.01 s, on either
    // side of the 2 s delay. At scale 0 the delay never runs out.
    const Case cases[] = {{"paused, 199 s", 0.01f, 199.0f, false},
                          {"paused, 201 s", 0.01f, 201.0f, true},
                          {"stopped clock, 300 s", 0.0f, 300.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trayek::Time::SetTimeScale(c.scale);
        ads->ShowInterstitial();
        Run(c.realSeconds, 0.1f);
        EXPECT_EQ(houseAd->activeSelf(), c.shown);
        EXPECT_EQ(loadingAds->activeSelf(), !c.shown);
        // Back at normal speed, a panel that is still waiting gets time to turn into its ad, and
        // the ad is then closed, so the next case starts with neither on screen.
        trayek::Time::SetTimeScale(1);
        Run(2.1f);
        CloseByClick();
        Run(1.0f);
    }
}

TEST_F(AdsTest, ABannerAskedForDuringTheLoadingPanelFollowsTwoSecondsLaterAndAReloadHidesIt) {
    StartNetworks();
    ads->ShowBigBanner();
    EXPECT_TRUE(bigBanner->activeSelf());
    ads->HideBigBanner();
    EXPECT_FALSE(bigBanner->activeSelf());
    ads->ShowInterstitial();
    // While the loading panel is up the request is only remembered, and the banner appears once
    // the 2 s have passed.
    ads->ShowBigBanner();
    EXPECT_FALSE(bigBanner->activeSelf());
    Run(2.1f);
    EXPECT_TRUE(bigBanner->activeSelf());
    ApplovinManager::LoadApplovinBigBanner();  // the network reloads it by itself
    Run(1.0f);
    EXPECT_FALSE(bigBanner->activeSelf());
    EXPECT_FALSE(ApplovinManager::isApplovinBigBannerShowing);
}

TEST_F(AdsTest, AnAppOpenAdFollowsAResumeOnlyThreeSecondsAfterAnInterstitialClosed) {
    StartNetworks();
    struct Case {
        const char* name;
        float after;  // seconds of game time between the close and the resume
        bool shown;
    };
    // The two times lie on either side of the 3 s limit.
    const Case cases[] = {{"1 s after", 1.0f, false}, {"5 s after", 5.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trayek::LogCapture lines;
        ads->ShowInterstitial();
        ToTheAd();
        EXPECT_FALSE(Admanager::openapp);
        CloseByClick();
        Run(c.after);
        // Pausing and unpausing at once plays the part of the player leaving the app and coming
        // back.
        engine.SetPaused(true);
        engine.SetPaused(false);
        Step();
        EXPECT_EQ(ApplovinManager::AppOpenShowing(), c.shown);
        EXPECT_EQ(lines.Contains("Open App Is = False"), !c.shown);
        if (c.shown) {
            CloseByClick();
            Run(1.0f);
            EXPECT_TRUE(ApplovinManager::AppOpenReady()) << "a dismissed app-open ad loads the next";
        }
    }
}

TEST_F(AdsTest, FailedAppOpenLoadsWaitTwoFourEightUpToSixtyFourSecondsAndASuccessResets) {
    // Seven failures give seven waits. The sixth doubling reaches 64, and the seventh would be 128
    // but stays at 64.
    Faults().appOpenLoadFailures = 7;
    Admanager::AllAdnetworkLoad();
    Step(2);
    const float load = ServiceSettings::AdLoadSeconds();
    const float expected[] = {2, 4, 8, 16, 32, 64, 64};
    double last = trayek::Time::timeAsDouble();
    int loads = ApplovinManager::AppOpenLoads();
    for (float wait : expected) {
        while (ApplovinManager::AppOpenLoads() == loads) Step(1, 0.05f);
        const double now = trayek::Time::timeAsDouble();
        // Loads are counted when they start, so the gap between two of them is the load time plus
        // the wait. The tolerance is about two of the 0.05 s frames used while waiting.
        EXPECT_NEAR(now - last, load + wait, 0.11) << "retry after " << wait << " s";
        last = now;
        loads = ApplovinManager::AppOpenLoads();
    }
    Run(1.0f);
    EXPECT_TRUE(ApplovinManager::AppOpenReady());
    EXPECT_EQ(ApplovinManager::retryAppLovinOpenappAttempt, 0);
    // The next failure starts again at 2 s.
    Faults().appOpenLoadFailures = 1;
    // Showing and closing the ad uses it up and starts a new load, the one set to fail. The
    // counter is read after that load has begun, so the loop waits for the retry.
    ApplovinManager::ShowApllovinOpenAd();
    CloseByClick();
    last = trayek::Time::timeAsDouble();
    loads = ApplovinManager::AppOpenLoads();
    while (ApplovinManager::AppOpenLoads() == loads) Step(1, 0.05f);
    EXPECT_NEAR(trayek::Time::timeAsDouble() - last, load + 2, 0.11);
}

TEST_F(AdsTest, TimedInterstitialsComeEveryIntervalForCampaignInstallsOnly) {
    StartNetworks();
    struct Case {
        const char* name;
        int64_t adsTime;
        int adUser;
        float seconds;
        int requests;
    };
    // With 30 s, a run of 65 s holds two requests. A setting of 75 gives none even in 160 s,
    // because it is matched against the seconds within a minute, which stay below 60.
    const Case cases[] = {{"30 s, campaign install", 30, 1, 65, 2},
                          {"off", 0, 1, 65, 0},
                          {"75 s never matches a second", 75, 1, 160, 0},
                          {"negative", -5, 1, 65, 0},
                          {"30 s, other install", 30, 2, 65, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trayek::LogCapture lines;
        FirebaseManager::AdsTime = c.adsTime;
        trayek::PlayerPrefs::SetInt(abc::AD_USER, c.adUser);
        trayek::GameObject& g = trayek::GameObject::Create("Timer", scene);
        TimeAds& timer = g.AddComponent<TimeAds>();
        Run(c.seconds, 0.1f);
        auto infos = lines.Infos();
        EXPECT_EQ(std::count(infos.begin(), infos.end(), "Show Ads"), c.requests);
        // The timer is on for any non-zero setting on a campaign install, so it also runs for 75
        // and -5 although neither ever makes a request.
        EXPECT_EQ(timer.play, c.adsTime != 0 && c.adUser == 1);
        // A timer left alive would go on requesting ads and add to the next case's count.
        trayek::Destroy(&g);
        Step();
        ads->CloseHouseAd();
        Run(1.0f);
    }
}

TEST_F(AdsTest, AFrameThatJumpsOverTheMatchingSecondWaitsAMinute) {
    FirebaseManager::AdsTime = 10;
    trayek::PlayerPrefs::SetInt(abc::AD_USER, 1);
    TimeAds& timer = trayek::GameObject::Create("Timer", scene).AddComponent<TimeAds>();
    Step();
    timer._notime = 9.9f;
    trayek::Time::SetTimeScale(4);
    // No frame sees the value 10, so the request is missed and must not be made late.
    Step(1, 0.3f);  // 1.2 s of game time: from 9.9 to 11.1
    trayek::Time::SetTimeScale(1);
    EXPECT_FALSE(log.Contains("Show Ads"));
    // From 69.5 the clock reaches 70.1, and 70 is second 10 of the next minute, so the setting
    // matches again.
    timer._notime = 69.5f;
    Run(0.6f);
    EXPECT_TRUE(log.Contains("Show Ads"));
}

}  // namespace

// The banner's label draws one line per line break, so the house ad's sentence is broken to fit.
TEST(AdmanagerBannerLines, BreaksAtSpacesWithinTheLineLength) {
    struct Case {
        const char* name;
        const char* text;
        // A line breaks when the next word would pass this limit. "Paint your bus in the" has 21
        // letters, and " garage." would make 29, over 24. A word longer than the limit is not cut.
        size_t perLine;
        const char* lines;
    };
    const Case cases[] = {
        {"short text stays", "Tip: halt gently", 24, "Tip: halt gently"},
        {"a sentence", "Paint your bus in the garage. Every livery shows on the road at once.", 24,
         "Paint your bus in the\ngarage. Every livery\nshows on the road at\nonce."},
        {"a long word keeps its own line", "a enthusiastically b", 5, "a\nenthusiastically\nb"},
        {"its own breaks are kept", "one\ntwo three", 24, "one\ntwo three"},
        {"spaces collapse", "  one   two  ", 24, "one two"},
        {"letters, not bytes", "Sopir b\xc3\xa9 hebat", 9, "Sopir b\xc3\xa9\nhebat"},
        {"empty", "", 24, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(Admanager::BannerLines(c.text, c.perLine), c.lines) << c.name;
}
