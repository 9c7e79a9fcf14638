// Scene loading: replacing and additive loads, background progress with held activation,
// unloading while loading, the loaded notification, survive-load objects and unknown names.
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {

// The tests ask SceneManager for loads and unloads, step a fresh Engine so that the requests take
// effect, then check the outcome from two sides. The loaded list records sceneLoaded notifications
// in the order they came, while Loaded() asks which scenes are there now. Each builder makes one
// object named after its scene, such as "Home root", so a Find shows whether a scene's content
// came or went.
struct ScenesTest : ::testing::Test {
    Engine engine;
    std::vector<std::string> loaded;
    ScenesTest() {
        // Position in this list is the build index: 1 is Home, and 17 is past the end. Jakarta and
        // Bandung get builders below but no place here, so they are loaded by name.
        SceneManager::SetBuildList({"Splash", "Home", "Loading", "Essential"});
        for (const char* n : {"Splash", "Home", "Loading", "Essential", "Jakarta", "Bandung"}) {
            std::string name = n;
            // The builder runs when its scene loads, after this loop has ended, so it holds its
            // own copy of the name.
            SceneManager::RegisterBuilder(name, [name](Scene s) { GameObject::Create(name + " root", s); });
        }
        SceneManager::sceneLoaded.Add(Delegate<Scene, LoadSceneMode>::Bind(
            this, 1, [this](Scene s, LoadSceneMode) { loaded.push_back(s.name()); }));
        // Stretches a background load over several frames so tests can look at it midway; the runs
        // of 5 and 6 frames below are long enough to finish one.
        SceneManager::SetLoadFrames(3);
    }
    // Shrinks when a scene is replaced, unlike the notification record: the first test ends with
    // two names here and three there.
    std::vector<std::string> Loaded() {
        std::vector<std::string> out;
        for (Scene s : SceneManager::LoadedScenes()) out.push_back(s.name());
        return out;
    }
};

}  // namespace

TEST_F(ScenesTest, ReplacingLoadByIndexAndAdditiveLoads) {
    SceneManager::LoadScene(1);
    EXPECT_TRUE(Loaded().empty());  // completes at the start of the next frame
    engine.Step(0.02f);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Home"}));
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Home");
    EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);

    SceneManager::LoadScene("Essential");
    engine.Step(0.02f);
    SceneManager::LoadScene("Jakarta", LoadSceneMode::Additive);
    engine.Step(0.02f);
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"Essential", "Jakarta"}));
    // An additive load leaves the active scene as it was.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Essential");
    EXPECT_NE(GameObject::Find("Jakarta root"), nullptr);
    EXPECT_EQ(GameObject::Find("Home root"), nullptr);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Home", "Essential", "Jakarta"}));
}

TEST_F(ScenesTest, BackgroundLoadHoldsAtNinetyPercentUntilAllowed) {
    auto op = SceneManager::LoadSceneAsync("Essential");
    ASSERT_TRUE(op);
    // Must be set before the first step, or the load could activate by itself.
    op->allowSceneActivation = false;
    std::vector<float> progress;
    // Six steps outlast the three load frames, so the last ones show progress standing at 0.9.
    for (int i = 0; i < 6; ++i) {
        engine.Step(0.02f);
        progress.push_back(op->progress);
    }
    EXPECT_LT(progress[0], 0.9f);
    EXPECT_FLOAT_EQ(progress.back(), 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_FALSE(SceneManager::IsLoaded("Essential"));
    op->allowSceneActivation = true;
    // One step is enough, as only the activation was still held back.
    engine.Step(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_FLOAT_EQ(op->progress, 1.0f);
    EXPECT_EQ(loaded, (std::vector<std::string>{"Essential"}));  // exactly once
}

TEST_F(ScenesTest, ReplacingLoadCancelsPendingReplacingLoads) {
    auto first = SceneManager::LoadSceneAsync("Home");
    auto second = SceneManager::LoadSceneAsync("Essential");
    auto extra = SceneManager::LoadSceneAsync("Jakarta", LoadSceneMode::Additive);
    engine.RunFrames(5);
    EXPECT_TRUE(first->cancelled);
    // A cancelled load never becomes done, so waiting code has to look at both flags.
    EXPECT_FALSE(first->isDone);
    EXPECT_TRUE(second->isDone);
    EXPECT_TRUE(extra->isDone);
    // Home was never announced, and the additive request made after the replacing one was kept.
    EXPECT_EQ(loaded, (std::vector<std::string>{"Essential", "Jakarta"}));
}

TEST_F(ScenesTest, UnloadWhileLoadingWaitsForTheLoad) {
    SceneManager::LoadScene("Essential");
    engine.Step(0.02f);
    auto load = SceneManager::LoadSceneAsync("Bandung", LoadSceneMode::Additive);
    // Accepted although Bandung is not loaded yet, because its load is pending. With no load
    // pending, as for Jakarta in the next test, the result is null.
    auto unload = SceneManager::UnloadSceneAsync("Bandung");
    ASSERT_TRUE(unload);
    engine.RunFrames(6);
    EXPECT_TRUE(load->isDone);
    EXPECT_TRUE(unload->isDone);
    EXPECT_FALSE(SceneManager::IsLoaded("Bandung"));
    EXPECT_EQ(GameObject::Find("Bandung root"), nullptr);
}

TEST_F(ScenesTest, UnknownNamesAndIndicesAreErrorsAndIgnored) {
    LogCapture cap;
    EXPECT_EQ(SceneManager::LoadSceneAsync("../../etc/passwd"), nullptr);
    // No handle is checked here, so the logged error is the sign of failure. The three bad calls
    // give one error each.
    SceneManager::LoadScene(17);
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Jakarta"), nullptr);
    engine.Step(0.02f);
    EXPECT_EQ(cap.Errors().size(), 3u);
    EXPECT_TRUE(loaded.empty());
}

TEST_F(ScenesTest, SurviveLoadObjectsStayAcrossReplacingLoads) {
    SceneManager::LoadScene("Splash");
    engine.Step(0.02f);
    GameObject& ads = GameObject::Create("Ads");
    DontDestroyOnLoad(ads);
    GameObject& local = GameObject::Create("Local");
    // After the load the plain reference to the destroyed object dangles, so only the Ref may be
    // asked about it.
    Ref<GameObject> ra(&ads), rl(&local);
    SceneManager::LoadScene("Home");
    engine.Step(0.02f);
    EXPECT_TRUE(ra);
    EXPECT_FALSE(rl);
    EXPECT_TRUE(ads.activeInHierarchy());
}

namespace {
class Loader : public Component {
public:
    std::vector<std::string> seen;
    Routine LoadCity() {
        auto op = SceneManager::LoadSceneAsync("Jakarta", LoadSceneMode::Additive);
        seen.push_back("requested");
        // Suspends here until the load is finished, so the check after it must already find the
        // scene.
        co_await WaitFor(op);
        seen.push_back(SceneManager::IsLoaded("Jakarta") ? "loaded" : "missing");
    }
};
}  // namespace

TEST_F(ScenesTest, SequenceWaitsForABackgroundLoad) {
    SceneManager::LoadScene("Essential");
    engine.Step(0.02f);
    auto& l = GameObject::Create("MapManager").AddComponent<Loader>();
    l.StartCoroutine(l.LoadCity());
    // Two frames are fewer than the three load frames; the four after them complete the load.
    engine.RunFrames(2);
    EXPECT_EQ(l.seen, (std::vector<std::string>{"requested"}));
    engine.RunFrames(4);
    EXPECT_EQ(l.seen, (std::vector<std::string>{"requested", "loaded"}));
}

// A scene's top-level objects keep their order as some go (first, last, in between, several in a
// row, one re-parented away) and new ones come; sibling indices and the root list agree.
TEST_F(ScenesTest, RootsKeepTheirOrderAsSomeGoAndOthersCome) {
    Scene s = SceneManager::CreateScene("Roots");
    std::vector<GameObject*> made;
    for (const char* n : {"a", "b", "c", "d", "e", "f", "g"}) made.push_back(&GameObject::Create(n, s));
    auto names = [&] {
        std::vector<std::string> out;
        for (GameObject* g : s.GetRootGameObjects()) {
            // The size before the push is the position of this object in the root list.
            EXPECT_EQ(g->transform().GetSiblingIndex(), int(out.size())) << g->name;
            out.push_back(g->name);
        }
        return out;
    };
    using Names = std::vector<std::string>;
    // Takes out a, then the neighbours c and d, then the last one, g, leaving b, e, f.
    DestroyImmediate(made[0]);
    DestroyImmediate(made[2]);
    DestroyImmediate(made[3]);
    DestroyImmediate(made[6]);
    EXPECT_EQ(names(), (Names{"b", "e", "f"}));
    // Under b, e is no longer a root, and the new h joins at the end.
    made[4]->transform().SetParent(&made[1]->transform());
    GameObject& h = GameObject::Create("h", s);
    EXPECT_EQ(names(), (Names{"b", "f", "h"}));
    h.transform().SetAsFirstSibling();
    DestroyImmediate(made[5]);
    EXPECT_EQ(names(), (Names{"h", "b"}));
    // A detached object returns as the last root, not to its old place.
    made[4]->transform().SetParent(nullptr);
    EXPECT_EQ(names(), (Names{"h", "b", "e"}));
}
