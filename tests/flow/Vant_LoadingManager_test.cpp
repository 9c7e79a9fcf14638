// The loading screens: staged percentages that only rise, the lobby opened after them (or at once
// when an interstitial is ready), the loading screen's own load after two seconds, and a city map
// closing a loading screen that is still up.
#include "flow/Vant_LoadingManager.h"

#include "flow/Vant_Map.h"
#include "flow/Vant_SceneNavigation.h"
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
    Text* label = m.progressValue.Get();
    float t = 0;
    while (loaded.empty() && t < 20) {
        engine.Step(kDt);
        t += kDt;
        if (label && !label->text.empty() &&
            (shown.empty() || std::to_string(shown.back()) + "%" != label->text))
            shown.push_back(std::stoi(label->text));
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
    EXPECT_EQ(label->text, "0%");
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

}  // namespace
