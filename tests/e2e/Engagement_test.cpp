// The first drive in the real driving scene: the back key pauses and a second press resumes
// (never both on one press), and the bus-stop lesson comes up on the road out of the depot, lifts
// the brake button onto its overlay and ends when that button or the brake key is pressed; Bandung's
// first drive has its lessons too.
// Nothing logs an error.
#include "core/Vant_BusElementAssistant.h"
#include "engagement/Vant_TutorialManager.h"
#include "flow/AndroidBackButtonHandler.h"
#include "flow/BusAutopilot.h"
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/input/InputState.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/StoreDatabase.h"
#include "platform/ui/WidgetInput.h"
#include "support/TestSupport.h"
#include "ui/Vant_HudBusLink.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

using namespace trayek;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct FirstDriveTest : ::testing::Test {
    test_support::MemoryStore store;
    std::unique_ptr<Engine> engine;
    LogCapture log;

    virtual const char* City() const { return "Jakarta"; }
    void SetUp() override {
        PlayerPrefs::SetString(Vant_MapManager::kStartCityKey, City());
        engine = std::make_unique<Engine>(5);
        AudioOutput::Silent();
        ConfigureGame();
        SceneManager::LoadScene("Essential");
        ASSERT_TRUE(RunUntil([] { return Vant_MapManager::BusPlaced(); }, 3));
    }
    void TearDown() override {
        EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
        engine.reset();
    }
    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < int(seconds / kDt); ++i) {
            engine->Step(kDt);
            if (done()) return true;
        }
        return false;
    }
    // The back key as the game host hands it on: a shown panel first, else the screen's button.
    void PressBack() {
        static InputState in;
        std::array<float, kInputControlCount> v{};
        in.Advance(v);
        v[size_t(InputControl::Back)] = 1;
        in.Advance(v);
        bool taken = false;
        WidgetInput::Navigate(in, &taken);
        if (!taken) AndroidBackButtonHandler::BackKeyDown();
        engine->Step(kDt);
    }
    static bool Shown(const char* name) { return GameObject::Find(name) != nullptr; }
};

TEST_F(FirstDriveTest, TheBackKeyPausesAndResumesOnePressAtATime) {
    engine->Run(1, kDt);
    ASSERT_FALSE(Shown("Pause"));
    PressBack();
    EXPECT_TRUE(Shown("Pause"));
    PressBack();
    EXPECT_FALSE(Shown("Pause")) << "the pause menu took the press and did not open again";
    PressBack();
    EXPECT_TRUE(Shown("Pause"));
}

// The lesson ends the player's way: a tap on the brake button, or the brake key (S) as the game
// host hands the keys to the HUD.
struct LessonEndTest : FirstDriveTest, ::testing::WithParamInterface<std::string> {};

TEST_P(LessonEndTest, TheBusStopLessonComesUpOnTheWayAndEndsOnTheBrake) {
    ASSERT_NE(BusAutopilot::Engage(), nullptr);
    ASSERT_TRUE(RunUntil([] { return Shown("Tutorial"); }, 30)) << "no lesson on the road out of the depot";
    EXPECT_TRUE(log.Contains("Halte Tutorial"));
    GameObject* brake = GameObject::Find("BrakeControl");
    ASSERT_NE(brake, nullptr);
    EXPECT_EQ(&brake->transform().parent()->gameObject(), GameObject::Find("Tutorial"));
    if (GetParam() == "tap") {
        brake->GetComponent<Button>()->Click();
    } else {
        Vant_HudBusLink* hud = Vant_HudBusLink::Instance.Get();
        ASSERT_NE(hud, nullptr);
        InputState in;
        std::array<float, kInputControlCount> keys{};
        in.Advance(keys);
        keys[size_t(InputControl::Brake)] = 1;
        in.Advance(keys);
        hud->ApplyInput(in);
    }
    engine->Step(kDt);
    EXPECT_FALSE(Shown("Tutorial"));
    EXPECT_EQ(brake->transform().parent()->gameObject().name, "Drive");
    EXPECT_TRUE(Vant_TutorialManager::Instance->halteTut);
}

INSTANTIATE_TEST_SUITE_P(FirstDrive, LessonEndTest, ::testing::Values("tap", "key"));

// The demo ends a lesson as a player does, with the brake after reading it, so a watched demo is
// not dimmed for the rest of its drive.
TEST_F(FirstDriveTest, TheDemoEndsALessonAfterReadingIt) {
    ASSERT_NE(BusAutopilot::Engage(), nullptr);
    ASSERT_TRUE(RunUntil([] { return Shown("Tutorial"); }, 30)) << "no lesson on the road out of the depot";
    EXPECT_FALSE(RunUntil([] { return !Shown("Tutorial"); }, 3)) << "read for a few seconds first";
    EXPECT_TRUE(RunUntil([] { return !Shown("Tutorial"); }, 3));
    EXPECT_TRUE(Vant_TutorialManager::Instance->halteTut);
}

// Bandung teaches a first drive too: the traffic-light lesson comes up before the light on the road
// out of its depot, and the bus-stop lesson before the first stop beyond it.
struct BandungFirstDriveTest : FirstDriveTest {
    const char* City() const override { return "Bandung"; }
};

TEST_F(BandungFirstDriveTest, TheLightAndTheStopLessonsComeUpOnTheWayOutOfTheDepot) {
    ASSERT_NE(BusAutopilot::Engage(), nullptr);
    GameObject* brake = GameObject::Find("BrakeControl");
    ASSERT_NE(brake, nullptr);
    ASSERT_TRUE(RunUntil([] { return Shown("tutTraffic"); }, 30)) << "no lesson before the first light";
    EXPECT_FALSE(Vant_TutorialManager::Instance->halteTut);
    brake->GetComponent<Button>()->Click();
    engine->Step(kDt);
    EXPECT_FALSE(Shown("Tutorial"));
    EXPECT_TRUE(Vant_TutorialManager::Instance->trafficTut);

    ASSERT_TRUE(RunUntil([] { return Shown("tutHalte"); }, 60)) << "no lesson before the first stop";
    EXPECT_TRUE(log.Contains("Halte Tutorial"));
    EXPECT_EQ(&brake->transform().parent()->gameObject(), GameObject::Find("Tutorial"));
    brake->GetComponent<Button>()->Click();
    engine->Step(kDt);
    EXPECT_FALSE(Shown("Tutorial"));
    EXPECT_TRUE(Vant_TutorialManager::Instance->halteTut);
}

}  // namespace
