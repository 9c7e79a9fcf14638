// The loading screens: staged percentages that only rise, the lobby opened after them (or at once
// when an interstitial is ready), the loading screen's own load after two seconds, and a city map
// closing a loading screen that is still up.
#include "flow/Vant_LoadingManager.h"

#include "flow/SplashScreenController.h"
#include "flow/Vant_Map.h"
#include "flow/Vant_SceneNavigation.h"
#include "flow/Wex_Lo.h"
#include "flow/Wex_Loading.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;

namespace {

struct LoadingTest : ::testing::Test {
    static constexpr float kDt = 0.05f;
    test_support::MemoryStore store;
    Engine engine;
    std::vector<std::string> loaded;

    LoadingTest() {
        SceneManager::SetBuildList({"Splash", "Home", "Loading", "Essential"});
        for (const char* name : {"Home", "Essential", "Loading", "Splash"})
            SceneManager::RegisterBuilder(name, [](Scene) {});
        SceneManager::sceneLoaded.Add(Delegate<Scene, LoadSceneMode>::Bind(
            this, 1, [this](Scene s, LoadSceneMode) { loaded.push_back(s.name()); }));
    }

    // A screen scene of that build name holding a loading manager with its label.
    Vant_LoadingManager& Screen(const char* scene, const char* sceneName = "Essential") {
        SceneManager::LoadScene(scene);
        engine.Step(kDt);
        Scene s = SceneManager::GetActiveScene();
        GameObject& label = GameObject::Create("Progress", s);
        Text& text = label.AddComponent<Text>();
        GameObject& g = GameObject::Create("Loading Manager", s);
        g.SetActive(false);
        Vant_LoadingManager& m = g.AddComponent<Vant_LoadingManager>();
        m.sceneName = sceneName;
        m.progressValue = Ref<Text>(&text);
        g.SetActive(true);
        loaded.clear();
        return m;
    }
};

TEST_F(LoadingTest, TheStartUpScreenStagesRisingPercentagesThenOpensTheLobby) {
    Vant_LoadingManager& m = Screen("Splash");
    std::vector<int> shown;
    // The label goes with its scene when the lobby opens: hold it weakly, keep what it showed.
    Ref<Text> label = m.progressValue;
    std::string lastShown;
    float t = 0;
    while (loaded.empty() && t < 20) {
        engine.Step(kDt);
        t += kDt;
        if (Text* l = label.Get()) {
            lastShown = l->text;
            if (!l->text.empty() && (shown.empty() || std::to_string(shown.back()) + "%" != l->text))
                shown.push_back(std::stoi(l->text));
        }
    }
    ASSERT_EQ(loaded, std::vector<std::string>{"Home"});
    EXPECT_GT(t, 1.8f + 1 + 1 + 2 + 4);
    ASSERT_GE(shown.size(), 4u);
    const int lows[] = {2, 11, 26, 38}, highs[] = {9, 24, 37, 57};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_GE(shown[i], lows[i]) << i;
        EXPECT_LE(shown[i], highs[i]) << i;
    }
    for (size_t i = 1; i < 4; ++i) EXPECT_GT(shown[i], shown[i - 1]) << "the staged numbers never fall";
    // Then the real progress of the load, shown once as it begins.
    EXPECT_EQ(lastShown, "0%");
}

TEST_F(LoadingTest, AReadyInterstitialOpensTheLobbyAtOnce) {
    Vant_LoadingManager& m = Screen("Splash");
    LogCapture log;
    m.hoy_invoke();
    EXPECT_TRUE(log.Contains("OYYY_YASH"));
    engine.RunFrames(10, kDt);
    EXPECT_EQ(loaded, std::vector<std::string>{"Home"});
}

TEST_F(LoadingTest, TheLoadingScreenOpensItsSceneAfterTwoSeconds) {
    SaveStore::Save("START", true);
    Screen("Loading");
    engine.Run(1.9f, kDt);
    EXPECT_TRUE(loaded.empty());
    engine.Run(0.5f, kDt);
    EXPECT_EQ(loaded, std::vector<std::string>{"Essential"});
    EXPECT_TRUE(SaveStore::KeyExists("START")) << "only a load of the lobby forgets the promotion";

    SaveStore::Save("START", true);
    Screen("Loading", "Home");
    engine.Run(2.5f, kDt);
    EXPECT_EQ(loaded, std::vector<std::string>{"Home"});
    EXPECT_FALSE(SaveStore::KeyExists("START"));
}

TEST_F(LoadingTest, ACityMapClosesALoadingScreenStillUp) {
    Screen("Loading");
    Scene map = SceneManager::CreateScene("Jakarta");
    GameObject::Create("Map", map).AddComponent<Vant_Map>();
    engine.Step(kDt);
    EXPECT_FALSE(SceneManager::IsLoaded("Loading"));
    EXPECT_TRUE(SceneManager::IsLoaded("Jakarta"));
}

TEST_F(LoadingTest, ACityMapLeavesOtherScreensAlone) {
    Screen("Splash");  // a loading manager, but no loading screen
    LogCapture log;
    Scene map = SceneManager::CreateScene("Jakarta");
    GameObject::Create("Map", map).AddComponent<Vant_Map>();
    engine.Step(kDt);
    EXPECT_TRUE(SceneManager::IsLoaded("Splash"));
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(LoadingTest, SceneNavigationReplacesTheScene) {
    SceneManager::LoadScene("Home");
    engine.Step(kDt);
    LogCapture log;
    GameObject::Create("Nav").AddComponent<Vant_SceneNavigation>().LoadScene("Loading");
    EXPECT_TRUE(log.Contains("hide"));
    engine.Step(kDt);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Loading");
    EXPECT_FALSE(SceneManager::IsLoaded("Home"));
}

// ---- The timed bars, the splash fade, one load of the lobby ---------------------------------

struct BarRun {
    std::vector<int> shown;  // each new percentage, in order
    float loadedAt = -1;     // when the next scene came in
};

// Steps a screen holding a timed bar until the next scene comes in, noting what its label shows.
template <typename Fixture>
BarRun RunBar(Fixture& f, Text& label, float dt, float limit) {
    BarRun run;
    float t = 0;
    while (f.loaded.empty() && t < limit) {
        f.engine.Step(dt);
        t += dt;
        // The step that loads the bar's scene may have removed the loading screen and its label.
        if (!f.loaded.empty()) break;
        if (!label.text.empty() &&
            (run.shown.empty() || std::to_string(run.shown.back()) + "%" != label.text))
            run.shown.push_back(std::stoi(label.text));
    }
    if (!f.loaded.empty()) run.loadedAt = t;
    return run;
}

template <typename Bar>
Bar& AddBar(LoadingTest& f, const char* scene, Text*& label, Image*& bar) {
    SceneManager::LoadScene(scene);
    f.engine.Step(LoadingTest::kDt);
    Scene s = SceneManager::GetActiveScene();
    GameObject& g = GameObject::Create("Bar", s);
    g.SetActive(false);
    label = &g.AddComponent<Text>();
    bar = &g.AddComponent<Image>();
    Bar& b = g.AddComponent<Bar>();
    b.fillBarImage = Ref<Image>(bar);
    b.percentageText = Ref<Text>(label);
    g.SetActive(true);
    f.loaded.clear();
    return b;
}

TEST_F(LoadingTest, TheTimedBarsCountInWholePercentsToTheirScene) {
    struct Case {
        const char* name;
        bool lobbyBar;  // Wex_Loading (index 1, held at 90%) or Wex_Lo (index 3)
        int last;
        float loadedAt;
        const char* target;
    } cases[] = {
        {"the lobby's bar stops at 90% and lets the lobby in after 101 steps", true, 90, 2 + 101 * 0.05f,
         "Home"},
        {"the counting bar runs 91 steps to 91% and loads index 3 two seconds later", false, 91,
         5 + 91 * 0.05f + 2, "Essential"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Text* label = nullptr;
        Image* bar = nullptr;
        if (c.lobbyBar)
            AddBar<Wex_Loading>(*this, "Splash", label, bar);
        else
            AddBar<Wex_Lo>(*this, "Loading", label, bar);
        LogCapture log;
        BarRun run = RunBar(*this, *label, 0.01f, 30);
        ASSERT_EQ(loaded, std::vector<std::string>{c.target});
        ASSERT_FALSE(run.shown.empty());
        if (c.lobbyBar) {
            // Never ahead of the real load: it may start lower, then climbs a percent a step.
            for (size_t i = 1; i < run.shown.size(); ++i) ASSERT_GT(run.shown[i], run.shown[i - 1]);
            for (int v : run.shown) ASSERT_LE(v, 90);
        } else {
            for (size_t i = 0; i < run.shown.size(); ++i)
                ASSERT_EQ(run.shown[i], int(i) + 1) << "one percent a step";
        }
        EXPECT_EQ(run.shown.back(), c.last);
        // Each 0.05 s wait ends on the frame after it ran out.
        EXPECT_GE(run.loadedAt, c.loadedAt - 0.05f);
        EXPECT_LE(run.loadedAt, c.loadedAt * 1.2f);
        EXPECT_TRUE(log.Contains("Scene Loading Completed!"));
        EXPECT_TRUE(log.Errors().empty());
    }
}

TEST_F(LoadingTest, HalvesRoundToEven) {
    struct Case {
        float fraction;
        int percent;
    } cases[] = {{0.0f, 0}, {0.01f, 1}, {0.125f, 12}, {0.135f, 14}, {0.5f, 50}, {0.9f, 90}, {1.0f, 100}};
    for (const Case& c : cases) EXPECT_EQ(Wex_Loading::Percent(c.fraction), c.percent) << c.fraction;
}

TEST_F(LoadingTest, TheLobbyIsLoadedOnceHoweverManyAskForIt) {
    // A slow load: every fresh request would start it over.
    SceneManager::SetLoadFrames(20);
    Text* label = nullptr;
    Image* bar = nullptr;
    AddBar<Wex_Loading>(*this, "Splash", label, bar);
    GameObject::Create("Loading Manager", SceneManager::GetActiveScene()).AddComponent<Vant_LoadingManager>();
    // The ready callback of the interstitial network comes again and again.
    for (int i = 0; i < 40 && loaded.empty(); ++i) {
        if (Vant_LoadingManager* current = Vant_LoadingManager::Instance.Get()) current->hoy_invoke();
        engine.Step(kDt);
    }
    EXPECT_EQ(loaded, std::vector<std::string>{"Home"}) << "a repeated request never starts the load over";
    engine.Run(20, kDt);
    EXPECT_EQ(loaded, std::vector<std::string>{"Home"});
}

TEST_F(LoadingTest, TheLoadingScreenNeverGivesUpASlowDriveLoadForTheLobby) {
    SceneManager::SetLoadFrames(600);  // 30 s at this step: slower than the whole staged sequence
    Screen("Loading");
    engine.Run(20, kDt);
    EXPECT_TRUE(loaded.empty());
    EXPECT_TRUE(SceneManager::IsLoading("Essential"));
    EXPECT_FALSE(SceneManager::IsLoading("Home"));
    engine.Run(15, kDt);
    EXPECT_EQ(loaded, std::vector<std::string>{"Essential"});
}

TEST_F(LoadingTest, ScreensWithMissingPartsSayWhatIsWrongAndGoOn) {
    LogCapture log;
    Vant_LoadingManager& m = Screen("Loading", "Nowhere");
    engine.Run(2.5f, kDt);
    EXPECT_TRUE(log.ContainsSubstring("\"Nowhere\""))
        << "an unknown scene name is refused with an error line";
    m.progressValue = Ref<Text>();
    engine.Run(20, kDt);  // the staged numbers have no label; the lobby still comes
    EXPECT_EQ(loaded, std::vector<std::string>{"Home"});
    size_t missing = 0;
    for (const std::string& e : log.Errors()) missing += e.find("progressValue") != std::string::npos;
    EXPECT_EQ(missing, 1u);
}

TEST_F(LoadingTest, TheSplashFadesOutAtItsSpeed) {
    struct Case {
        const char* name;
        float alpha;
        float gone;
    } cases[] = {{"opaque: two seconds", 1.0f, 2.0f}, {"half transparent: one second", 0.5f, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& g = GameObject::Create("Splash");
        g.SetActive(false);
        Image& image = g.AddComponent<Image>();
        Text& text = g.AddComponent<Text>();
        image.color = Color(0.2f, 0.4f, 0.6f, c.alpha);
        text.color = Color(1, 1, 1, c.alpha);
        SplashScreenController& s = g.AddComponent<SplashScreenController>();
        s.splashImage = Ref<Image>(&image);
        s.TextColor = Ref<Text>(&text);
        g.SetActive(true);
        LogCapture log;
        engine.Run(c.gone - 0.1f, 0.01f);
        EXPECT_GT(image.color.a, 0);
        EXPECT_FALSE(log.Contains("Splash screen closed"));
        EXPECT_NEAR(text.color.a, image.color.a, 1e-4f) << "the text fades at the same rate";
        engine.Run(0.2f, 0.01f);
        EXPECT_LE(image.color.a, 0);
        EXPECT_TRUE(log.Contains("Splash screen closed"));
        EXPECT_FLOAT_EQ(image.color.r, 0.2f) << "each keeps its own colour";
        Destroy(&g);
        engine.Step(0.01f);
    }
}

}  // namespace
