// The quality groups follow the stored choice when the manager becomes active and every choice
// the HUD announces while it is active; a manager that was inactive catches up on activation.
#include "performance/Vant_QualityManager.h"

#include "core/Vant_EasySaveManager.h"
#include "ui/Vant_UIManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/QualitySettings.h"
#include "platform/store/StoreDatabase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {

// An empty store opened before the engine starts and closed after it has gone.
using test_support::MemoryStore;

struct QualityFixture : ::testing::Test {
    MemoryStore store;
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    GameObject& low = GameObject::Create("low", scene);
    GameObject& medium = GameObject::Create("medium", scene);
    GameObject& high = GameObject::Create("high", scene);
    GameObject& holder = GameObject::Create("quality", scene);

    Vant_QualityManager& Manager() {
        holder.SetActive(false);
        auto& q = holder.AddComponent<Vant_QualityManager>();
        q.lowOnly = {&low};
        q.mediumObjectContainer = {&medium};
        q.highObjectContainer = {&high};
        return q;
    }
    // Activation reaches the components at the engine's next frame.
    void Activate() {
        holder.SetActive(true);
        engine.Step(0.02f);
    }
    void Expect(bool l, bool m, bool h, const char* what) {
        EXPECT_EQ(low.activeSelf(), l) << what << ": low-only group";
        EXPECT_EQ(medium.activeSelf(), m) << what << ": medium group";
        EXPECT_EQ(high.activeSelf(), h) << what << ": high group";
    }
};

TEST_F(QualityFixture, GroupsFollowTheStoredChoiceOnActivation) {
    struct Case {
        const char* name;
        int stored;
        bool low, medium, high;
    };
    // The low-only group starts off here, so the table shows which choices switch it on.
    const Case cases[] = {{"low", 0, true, false, false},
                          {"medium", 1, false, true, false},
                          {"high", 2, false, true, true},
                          {"out of range is low", 5, true, false, false},
                          {"negative is low", -1, true, false, false}};
    Vant_QualityManager& q = Manager();
    for (const Case& c : cases) {
        holder.SetActive(false);
        low.SetActive(false);
        medium.SetActive(!c.medium);
        high.SetActive(!c.high);
        Vant_EasySaveManager::SetQuality(c.stored);
        Activate();
        Expect(c.low, c.medium, c.high, c.name);
    }
    (void)q;
}

TEST_F(QualityFixture, ChoicesWhileActiveAreFollowedAndMissedWhileInactive) {
    Manager();
    Vant_EasySaveManager::SetQuality(2);
    low.SetActive(false);
    Activate();
    Expect(false, true, true, "stored high");

    Vant_UIManager::OnQualitySet.Raise(1);
    Expect(false, true, false, "high then medium: only the high group goes off");

    Vant_UIManager::OnQualitySet.Raise(0);
    Expect(true, false, false, "low");

    // The low-only group is never switched off by a higher choice.
    Vant_UIManager::OnQualitySet.Raise(2);
    Expect(true, true, true, "low then high");

    holder.SetActive(false);
    Vant_UIManager::OnQualitySet.Raise(0);
    Expect(true, true, true, "an inactive manager misses the choice");

    Vant_EasySaveManager::SetQuality(1);
    Activate();
    Expect(true, true, false, "on activation the stored choice is applied again");
}

// The renderer reads the engine level and its settings: the player's choice sets them, at
// activation and on each change, and the adaptive steps move on from the chosen level.
TEST_F(QualityFixture, TheChoiceSetsTheEngineLevelTheRendererReads) {
    Manager();
    Vant_EasySaveManager::SetQuality(0);
    Activate();
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0) << "stored low";
    EXPECT_EQ(QualitySettings::shadows(), ShadowQuality::Disable);
    EXPECT_EQ(QualitySettings::pixelLightCount(), QualitySettings::level(0).pixelLightCount);

    Vant_UIManager::OnQualitySet.Raise(2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::count() - 1) << "high";
    EXPECT_EQ(QualitySettings::shadows(), QualitySettings::level(QualitySettings::count() - 1).shadows);

    QualitySettings::DecreaseLevel();  // an adaptive step down
    EXPECT_EQ(QualitySettings::GetQualityLevel(), QualitySettings::count() - 2);
    Vant_UIManager::OnQualitySet.Raise(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0) << "low after a step";
    Vant_UIManager::OnQualitySet.Raise(1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1) << "medium";
}

TEST(QualityLevels, ChoicesMapOntoAnyTableOfLevels) {
    struct Case {
        int choice, levels, level;
    };
    const Case cases[] = {{0, 3, 0}, {1, 3, 1}, {2, 3, 2}, {5, 3, 0}, {-1, 3, 0},
                          {0, 6, 0}, {1, 6, 2}, {2, 6, 5}, {2, 1, 0}, {1, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(Vant_QualityManager::EngineLevelFor(c.choice, c.levels), c.level)
            << "choice " << c.choice << " of " << c.levels << " levels";
}

TEST_F(QualityFixture, DestroyedGroupMembersAreSkipped) {
    Vant_QualityManager& q = Manager();
    DestroyImmediate(&high);
    Vant_EasySaveManager::SetQuality(2);
    Activate();
    q.CheckQuality(1);
    EXPECT_TRUE(medium.activeSelf());
}

}  // namespace
