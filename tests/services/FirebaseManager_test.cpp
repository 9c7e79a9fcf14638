/*
 * Drives the start-up chain that fetches the remote configuration, publishes its two values and
 * hands over to the install-source check, and then the offline panel of the same component. The
 * first and last tests use the shared scene, while the middle one builds a new engine, store and
 * scene for each failure. Results are read from FirebaseManager's statics and from the captured
 * log, where the order of the lines shows how far the chain came. The tests step the frames by
 * hand, so their waits are fixed numbers of frames.
 */
#include "ServicesFixture.h"

#include <functional>

using trayek::FetchTask;
using trayek::LastFetch;
using trayek::ServiceSettings;

namespace {

// GadsID is present and only AdsTime is missing. The two values count together, so the "m" must
// not reach FirebaseManager::GadsID either.
constexpr const char* kMissingAdsTime =
    R"({"version": 1, "referrer": "x", "remoteConfig": {"appId": "a", "projectId": "p", "values": {"GadsID": "m"}}})";
// AdsTime is usable here and only GadsID has the wrong type, yet AdsTime is expected to stay 0:
// both have to be checked before either is published.
constexpr const char* kWrongGadsId =
    R"({"version": 1, "referrer": "x", "remoteConfig": {"appId": "a", "projectId": "p", "values": {"AdsTime": 30, "GadsID": 5}}})";

TEST_F(ServicesTest, ASuccessfulFetchReadsBothValuesInOrderAndStartsTheClassificationOnce) {
    Build();
    // A second scene object with a manager of its own: the chain still runs once.
    trayek::GameObject::Create("More", scene).AddComponent<FirebaseManager>();
    // Ten frames of 0.02 s are enough for the fetch chain. The ad networks are checked after three
    // more seconds, since abc polls the device side first.
    Run(0.2f);
    const std::vector<std::string> chain = {"Sivvo Fetching data...",
                                            "Sivvo RemoteConfig configured and ready!",
                                            "SetAnalyticsCollectionEnabled",
                                            "Sivvo Fetch completed successfully!",
                                            "Check User",
                                            "Get Data"};
    std::vector<std::string> seen;
    // Matches are kept in log order with their repeats, so a second run of the chain would make
    // `seen` longer than the 6 + 1 lines expected.
    for (const std::string& l : log.Infos())
        if (std::find(chain.begin(), chain.end(), l) != chain.end() || l.rfind("Sivvo Remote data", 0) == 0)
            seen.push_back(l);
    // Has to stop the test on a mismatch: seen.end() - 1 and seen.back() below are undefined on an
    // empty vector.
    ASSERT_EQ(seen.size(), chain.size() + 1) << ::testing::PrintToString(seen);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.end() - 1), chain);
    // Only the start of the line is compared, because the fetch time in it differs from run to
    // run.
    EXPECT_EQ(seen.back().rfind("Sivvo Remote data loaded and ready (last fetch time 20", 0), 0u)
        << seen.back();
    EXPECT_TRUE(FirebaseManager::isRemoteDataGet);
    EXPECT_EQ(FirebaseManager::AdsTime, 45);
    EXPECT_EQ(std::string(FirebaseManager::GadsID), "utm_source=trayek_campaign");
    Run(3.0f);
    EXPECT_TRUE(Admanager::NetworksStarted());
    EXPECT_EQ(Count("Enter Init State"), 1);
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

TEST(RemoteConfiguration, EveryFailedLinkOfTheChainEndsItWithoutValuesOrAds) {
    struct Case {
        const char* name;
        std::function<void(trayek::ServiceFaults&)> arrange;
        const char* settings;  // none: the shipped settings
        const char* last;      // the last line the chain writes (a prefix)
        // Fetches that fail, wait or are throttled end without an error; a failed activation or
        // unusable values must reach the error log as well.
        bool error;
    };
    const Case cases[] = {
        {"offline", [](trayek::ServiceFaults&) { ServiceSettings::SetReachable(false); }, nullptr,
         "Sivvo Fetch failed for unknown reason", false},
        {"cancelled", [](trayek::ServiceFaults& f) { f.fetchTask = FetchTask::Cancelled; }, nullptr,
         "Sivvo Fetch canceled.", false},
        {"faulted", [](trayek::ServiceFaults& f) { f.fetchTask = FetchTask::Faulted; }, nullptr,
         "Sivvo Fetch failed for unknown reason", false},
        {"throttled", [](trayek::ServiceFaults& f) { f.lastFetch = LastFetch::Throttled; }, nullptr,
         "Sivvo Fetch throttled until 20", false},
        {"pending", [](trayek::ServiceFaults& f) { f.lastFetch = LastFetch::Pending; }, nullptr,
         "Sivvo Latest Fetch call still pending.", false},
        {"pending for ever", [](trayek::ServiceFaults& f) { f.fetchTask = FetchTask::NeverAnswers; }, nullptr,
         "SetAnalyticsCollectionEnabled", false},
        {"activation false", [](trayek::ServiceFaults& f) { f.activationResult = false; }, nullptr,
         "Sivvo Fetch completed successfully!", true},
        {"missing key", [](trayek::ServiceFaults&) {}, kMissingAdsTime, "Sivvo Fetch completed successfully!",
         true},
        {"wrong type", [](trayek::ServiceFaults&) {}, kWrongGadsId, "Sivvo Fetch completed successfully!",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        trayek::StoreDatabase::OpenMemory();
        trayek::Engine fresh;  // statics back to their start, as a new run
        trayek::LogCapture lines;
        std::unique_ptr<SettingsFolder> folder;
        if (c.settings) folder = std::make_unique<SettingsFolder>(c.settings);
        // Comes after `fresh`, which puts statics back to their start, and before the first Step,
        // when the chain begins to depend on these settings.
        c.arrange(ServiceSettings::Faults());
        trayek::Scene s = trayek::SceneManager::CreateScene("Chain");
        trayek::GameObject& g = trayek::GameObject::Create("Services", s);
        g.AddComponent<abc>();
        g.AddComponent<FirebaseManager>();
        // 250 frames of 0.02 s are 5 s, far more than the 0.2 s a successful chain gets in the
        // first test, so a late value or a late ad start would be caught.
        for (int i = 0; i < 250; ++i) fresh.Step(0.02f);
        std::vector<std::string> infos = lines.Infos();
        ASSERT_FALSE(infos.empty());
        std::string last;
        // Other infos may follow, so only the chain's own lines count. If there is none, `last`
        // stays empty and the prefix check fails.
        for (const std::string& l : infos)
            if (l.rfind("Sivvo", 0) == 0 || l == "SetAnalyticsCollectionEnabled") last = l;
        EXPECT_EQ(last.rfind(c.last, 0), 0u) << last;
        EXPECT_FALSE(FirebaseManager::isRemoteDataGet);
        EXPECT_EQ(FirebaseManager::AdsTime, 0);
        EXPECT_TRUE(std::string(FirebaseManager::GadsID).empty());
        EXPECT_FALSE(lines.Contains("Check User"));
        EXPECT_FALSE(lines.Contains("Get Data"));
        EXPECT_FALSE(Admanager::NetworksStarted());
        EXPECT_EQ(!lines.Errors().empty(), c.error) << ::testing::PrintToString(lines.Errors());
        folder.reset();
        trayek::StoreDatabase::Close();
    }
}

TEST_F(ServicesTest, TenSecondsOfflineStopTheClockBehindThePanelAndTheScaleBeforeItComesBack) {
    struct Case {
        const char* name;
        float scale;  // in force as the connection goes
        bool panelUsed;
    };
    // The 0.01 case catches a panel that simply goes back to scale 1: the scale in force when the
    // connection went has to be remembered and restored.
    const Case cases[] = {{"driving", 1.0f, true},
                          {"paused from the pause menu", 0.01f, true},
                          {"a scene without the panel", 1.0f, false}};
    Build();
    // Lets the fetch chain finish while online, so the loss below meets a running game and not a
    // fetch in progress.
    Run(0.5f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        firebase->networkPanelReadyToOpen = c.panelUsed;
        trayek::Time::SetTimeScale(c.scale);
        ServiceSettings::SetReachable(false);
        // One frame lets the component notice the loss. `before` is read after it, so the time of
        // this frame does not count.
        Step();
        const double before = trayek::Time::timeAsDouble();
        Run(10.0f);
        EXPECT_EQ(networkPanel->activeSelf(), c.panelUsed);
        if (c.panelUsed) {
            // Compared exactly: over 500 frames, even one frame of game time at a tiny scale would
            // show.
            EXPECT_EQ(trayek::Time::timeAsDouble(), before) << "game time stands still";
            EXPECT_FALSE(FirebaseManager::GameTime);
        } else {
            EXPECT_GT(trayek::Time::timeAsDouble(), before);
        }
        ServiceSettings::SetReachable(true);
        Step(2);
        EXPECT_FALSE(networkPanel->activeSelf());
        EXPECT_FLOAT_EQ(trayek::Time::timeScale(), c.scale);
        trayek::Time::SetTimeScale(1);
    }
}

}  // namespace
