// The quality groups follow the stored choice when the manager becomes active and every choice
// the HUD announces while it is active; a manager that was inactive catches up on activation.
#include "performance/Vant_QualityManager.h"

#include "core/Vant_EasySaveManager.h"
#include "ui/Vant_UIManager.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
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

TEST_F(QualityFixture, DestroyedGroupMembersAreSkipped) {
    Vant_QualityManager& q = Manager();
    DestroyImmediate(&high);
    Vant_EasySaveManager::SetQuality(2);
    Activate();
    q.CheckQuality(1);
    EXPECT_TRUE(medium.activeSelf());
}

}  // namespace
