/*
 * Checks when the games service signs in, what it stores about the answer and what it accepts
 * while signed out. GamesRun stands for one run of the game: it builds an engine, a scene and the
 * service, and steps past the sign-in at start. The answer outlives a run in PlayerPrefs, so the
 * store is opened first, and a test that wants to begin signed out sets NOGPGS before it builds
 * the run. A sign-in is answered in a later frame, which is why the tests step the engine after
 * asking for one.
 */
#include "services/GooglePlayGameServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/services/LocalServices.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/StoreDatabase.h"
#include "platform/ui/Text.h"
#include "services/Vant_GPGSIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using trayek::PlayerPrefs;

namespace {

// Members are built in the order declared, so the engine exists before CreateScene runs and is
// destroyed after the rest. The store must already be open, because the service reads the stored
// answer at start.
struct GamesRun {
    trayek::Engine engine;
    trayek::Scene scene = trayek::SceneManager::CreateScene("Home");
    trayek::GameObject* screen = nullptr;
    GooglePlayGameServices* service = nullptr;
    // The outcome is set before the service is created, since the service tries to sign in by
    // itself in its first frames unless NOGPGS is stored.
    explicit GamesRun(bool signInWorks) {
        trayek::ServiceSettings::Faults().signInSucceeds = signInWorks;
        screen = &trayek::GameObject::Create("GamesScreen", scene);
        screen->SetActive(false);
        service = &trayek::GameObject::Create("Games Service", scene).AddComponent<GooglePlayGameServices>();
        // One inactive object plays both screens, so activeSelf() turning true shows that the
        // service opened one.
        service->achievementsScreen = screen;
        service->leaderboardScreen = screen;
        Steps(3);
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02f);
    }
};

// Each device is a list of runs over the same preferences. The inner GamesRun ends with its scope
// while the store stays open, as when a player closes the game and starts it again.
TEST(GamesService, TheStoredAnswerDecidesTheSignInAtStartAcrossRuns) {
    trayek::StoreDatabase::OpenMemory();
    struct Step {
        const char* name;
        bool works;     // what the service answers this run
        bool signedIn;  // after the start
        bool yes, no;   // the stored answers afterwards
    };
    // On the first device the second run could succeed (`works` is true) but stays signed out,
    // which shows that NOGPGS stopped the attempt. On the second, a failure after a success leaves
    // YESGPGS alone and writes no NOGPGS, so the third run tries again.
    const std::vector<std::vector<Step>> devices = {
        {{"first start, cancelled", false, false, false, true},
         {"next start does not try", true, false, false, true}},
        {{"first start succeeds", true, true, true, false},
         {"a later failure keeps NOGPGS away", false, false, true, false},
         {"so the start after that tries again", true, true, true, false}},
    };
    for (const auto& device : devices) {
        // Wiped once per device and not per run, or the later runs would have no earlier answer to
        // follow.
        PlayerPrefs::DeleteAll();
        for (const Step& s : device) {
            SCOPED_TRACE(s.name);
            GamesRun run(s.works);
            EXPECT_EQ(GooglePlayGameServices::LoggedIn(), s.signedIn);
            EXPECT_EQ(PlayerPrefs::HasKey(GooglePlayGameServices::YESGPGS), s.yes);
            EXPECT_EQ(PlayerPrefs::HasKey(GooglePlayGameServices::NOGPGS), s.no);
        }
    }
    // A declined player signs in from the achievements control: NOGPGS goes.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt(GooglePlayGameServices::NOGPGS, 1);
    // The service would accept a sign-in here, so LoggedIn() being false before the tap means that
    // none was tried at start.
    GamesRun run(true);
    EXPECT_FALSE(GooglePlayGameServices::LoggedIn());
    run.service->ShowAchievements();
    run.Steps(2);
    EXPECT_TRUE(GooglePlayGameServices::LoggedIn());
    EXPECT_FALSE(PlayerPrefs::HasKey(GooglePlayGameServices::NOGPGS));
    trayek::StoreDatabase::Close();
}

TEST(GamesService, TapsWhileSignedOutOpenTheScreenOnceAfterTheSignInAndNeverAgain) {
    trayek::StoreDatabase::OpenMemory();
    PlayerPrefs::SetInt(GooglePlayGameServices::NOGPGS, 1);
    GamesRun run(true);
    // Created after the run, so lines from the start are not in the count below.
    trayek::LogCapture log;
    run.service->ShowAchievements();
    run.service->ShowAchievements();  // a second tap while the first sign-in runs
    // Not open yet: the sign-in begun by the first tap is answered in a later frame, and until
    // then the taps are only remembered.
    EXPECT_FALSE(run.screen->activeSelf());
    run.Steps(2);
    EXPECT_TRUE(run.screen->activeSelf());
    auto infos = log.Infos();
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "Cloud Achivments Are Displayed!!"), 1);
    run.service->CloseScreens();
    // The first opening has to use up the request made by the taps. If it were still remembered,
    // this sign-in would open the screen again.
    GooglePlayGameServices::SignIn();  // a later sign-in in the same run
    run.Steps(2);
    EXPECT_FALSE(run.screen->activeSelf());
    trayek::StoreDatabase::Close();
}

TEST(GamesService, UnlocksAndProgressAreKeptOnlyWhileSignedIn) {
    trayek::StoreDatabase::OpenMemory();
    PlayerPrefs::SetInt(GooglePlayGameServices::NOGPGS, 1);
    GamesRun run(true);
    // Calls made while signed out are dropped, not queued. After the sign-in the increments 1 and
    // 2 give 3; a queued first increment would make it 4.
    GooglePlayGameServices::UnlockAchievement(Vant_GPGSIds::achievement_big_spender);
    GooglePlayGameServices::IncrementAchievement(Vant_GPGSIds::achievement_bus_mania, 1);
    EXPECT_EQ(GooglePlayGameServices::Progress(Vant_GPGSIds::achievement_big_spender), 0);
    EXPECT_EQ(GooglePlayGameServices::Progress(Vant_GPGSIds::achievement_bus_mania), 0);
    GooglePlayGameServices::SignIn();
    run.Steps(2);
    GooglePlayGameServices::UnlockAchievement(Vant_GPGSIds::achievement_big_spender);
    GooglePlayGameServices::IncrementAchievement(Vant_GPGSIds::achievement_bus_mania, 1);
    GooglePlayGameServices::IncrementAchievement(Vant_GPGSIds::achievement_bus_mania, 2);
    EXPECT_EQ(GooglePlayGameServices::Progress(Vant_GPGSIds::achievement_big_spender), 1);
    EXPECT_EQ(GooglePlayGameServices::Progress(Vant_GPGSIds::achievement_bus_mania), 3);
    trayek::StoreDatabase::Close();
}

TEST(GamesService, EveryAchievementAndLeaderboardChangeReachesTheTrace) {
    trayek::StoreDatabase::OpenMemory();
    PlayerPrefs::SetInt(GooglePlayGameServices::NOGPGS, 1);
    GamesRun run(true);
    // The sink lambda captures nothing and gets a null context, so the list is static to be within
    // its reach. A static outlives the test, hence the clear().
    static std::vector<nlohmann::json> traced;
    traced.clear();
    trayek::GameTrace::SetSink(
        [](std::string_view kind, const nlohmann::json& data, void*) {
            // Sign-in entries are left out so that a step with an expected line can demand exactly
            // one entry.
            if (kind == "service" && !data.contains("signIn")) traced.push_back(data);
        },
        nullptr);
    const std::string mania(Vant_GPGSIds::achievement_bus_mania),
        spender(Vant_GPGSIds::achievement_big_spender), distance(Vant_GPGSIds::leaderboard_distance_leader);
    struct Step {
        const char* name;
        std::function<void()> act;
        nlohmann::json line;
    };
    // The steps build on each other, so their order matters. The refused increment of 1 leaves the
    // progress at 0, and the later 2 therefore gives 2, not 3. The score of 80 is still sent, but
    // `best` stays at the larger 120.
    const Step steps[] = {
        {"an increment while signed out is traced as not sent",
         [] { GooglePlayGameServices::IncrementAchievement(Vant_GPGSIds::achievement_bus_mania, 1); },
         {{"achievement", mania}, {"increment", 1}, {"progress", 0}, {"sent", false}}},
        {"signing in",
         [&run] {
             GooglePlayGameServices::SignIn();
             run.Steps(2);
         },
         nullptr},
        {"an increment",
         [] { GooglePlayGameServices::IncrementAchievement(Vant_GPGSIds::achievement_bus_mania, 2); },
         {{"achievement", mania}, {"increment", 2}, {"progress", 2}, {"sent", true}}},
        {"an unlock",
         [] { GooglePlayGameServices::UnlockAchievement(Vant_GPGSIds::achievement_big_spender); },
         {{"achievement", spender}, {"unlock", true}, {"progress", 1}, {"sent", true}}},
        {"a best score",
         [] { GooglePlayGameServices::ReportScore(Vant_GPGSIds::leaderboard_distance_leader, 120); },
         {{"leaderboard", distance}, {"score", 120}, {"best", 120}, {"sent", true}}},
        {"a lower score keeps the best",
         [] { GooglePlayGameServices::ReportScore(Vant_GPGSIds::leaderboard_distance_leader, 80); },
         {{"leaderboard", distance}, {"score", 80}, {"best", 120}, {"sent", true}}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        traced.clear();
        s.act();
        // A null `line` marks a step that only prepares the ones after it, here the sign-in.
        if (s.line.is_null()) continue;
        ASSERT_EQ(traced.size(), 1u);
        EXPECT_EQ(traced[0], s.line);
    }
    // Taken off before the test ends, so traces from later tests do not land in `traced`.
    trayek::GameTrace::SetSink(nullptr, nullptr);
    trayek::StoreDatabase::Close();
}

TEST(GamesService, TheDebugLabelKeepsItsLatestLines) {
    trayek::StoreDatabase::OpenMemory();
    GamesRun run(false);
    trayek::GameObject& g = trayek::GameObject::Create("Debug", run.scene);
    trayek::Text& label = g.AddComponent<trayek::Text>();
    run.service->debugLabel = &label;
    for (int i = 0; i < 40; ++i) run.service->DebugMessage("line " + std::to_string(i));
    // An upper bound, so it holds whether newlines end the lines or only separate them.
    EXPECT_LE(std::count(label.text.begin(), label.text.end(), '\n'), GooglePlayGameServices::kDebugLines);
    EXPECT_NE(label.text.find("line 39"), std::string::npos);
    EXPECT_EQ(label.text.find("line 0\n"), std::string::npos);
    trayek::StoreDatabase::Close();
}

}  // namespace
