// The content scene loader: which names may load (build list, the content's maps, safe names only)
// and background loads of scene files through the scene manager.
#include "platform/data/ContentSceneLoader.h"
#include "DataTestComponents.h"
#include "platform/data/Content.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace trayek;

namespace {

const std::string kFixtures = std::string(TRAYEK_CONTENT_DIR) + "/../tests/platform/data/files";

struct ContentSceneLoaderTest : ::testing::Test {
    Engine engine;
    ContentSceneLoader loader;
    ContentSceneLoaderTest() {
        Content::SetDir(kFixtures);
        SceneManager::SetBuildList({"Town", "Broken"});
        SceneManager::SetLoader(&loader);
        DataTest_Kinds::awakeCount = 0;
    }
};

}  // namespace

TEST_F(ContentSceneLoaderTest, OnlyListedSafeNamesLoad) {
    struct Case {
        const char* name;
        bool can;
    };
    const Case cases[] = {{"Town", true},       {"Harbour", true},      {"Bandung", false},
                          {"../Town", false},   {"scenes/Town", false}, {"", false},
                          {"Town.json", false}, {"/etc/passwd", false}, {"Town\\..", false}};
    for (const Case& c : cases) EXPECT_EQ(loader.CanLoad(c.name), c.can) << c.name;
    EXPECT_EQ(loader.Maps(), (std::vector<std::string>{"Harbour"}));

    LogCapture log;
    EXPECT_EQ(SceneManager::LoadSceneAsync("../Town"), nullptr);
    EXPECT_TRUE(log.Contains(
        "Scene \"../Town\" cannot be loaded: it is not in the build list or the content's maps"));
}

TEST_F(ContentSceneLoaderTest, BackgroundLoadOfAFileScene) {
    auto op = SceneManager::LoadSceneAsync("Harbour");
    ASSERT_TRUE(op);
    for (int i = 0; i < 10 && !op->isDone; ++i) engine.Step(0.02f);
    ASSERT_TRUE(op->isDone);
    Scene s = SceneManager::GetActiveScene();
    EXPECT_EQ(s.name(), "Harbour");
    GameObject* pier = GameObject::Find("Pier");
    ASSERT_NE(pier, nullptr);
    EXPECT_TRUE(pier->isStatic);
    auto* k = pier->GetComponent<DataTest_Kinds>();
    EXPECT_EQ(k->countAtAwake, 7);
    EXPECT_EQ(k->target.Get(), GameObject::Find("Lamp"));
    EXPECT_EQ(GameObject::Find("Lamp")->transform().position(), glm::vec3(0, 3, 10));
}

TEST_F(ContentSceneLoaderTest, ABrokenOrMissingFileLoadsNothing) {
    const size_t before = engine.ObjectCount();
    LogCapture log;
    SceneManager::LoadScene("Broken");
    engine.Step(0.02f);
    EXPECT_FALSE(SceneManager::IsLoaded("Broken"));
    EXPECT_EQ(engine.ObjectCount(), before);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"content/scenes/Broken.json: no such file",
                                                      "Scene \"Broken\" failed to load"}));
}

TEST(Content, FolderComesFromTheEnvironmentWhenSet) {
    const char* was = std::getenv("TRAYEK_CONTENT");
    const std::string previous = was ? was : "";
    ASSERT_EQ(setenv("TRAYEK_CONTENT", kFixtures.c_str(), 1), 0);
    {
        Engine engine;
        EXPECT_EQ(Content::Dir(), kFixtures);
        EXPECT_EQ(Content::Path("maps.json"), kFixtures + "/maps.json");
    }
    unsetenv("TRAYEK_CONTENT");
    {
        Engine engine;
        EXPECT_EQ(Content::Dir(), TRAYEK_CONTENT_DIR);
    }
    if (was) setenv("TRAYEK_CONTENT", previous.c_str(), 1);
}
