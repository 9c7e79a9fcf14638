// One drive across two cities: the bus leaves Jakarta up the Cipularang road, Bandung comes in as
// it enters the border's volume, Jakarta goes 5 s after the bus has left Bandung's border volume,
// a checkpoint on the way stores the drive, and after the game is closed and started again the
// drive continues at that checkpoint in Bandung with its distance.
#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using namespace trayek;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kBandungBorderEnd = 1100;  // where Bandung's border volume ends, going north
constexpr float kLeftLane = -1.75f;        // x of the Cipularang road's northbound lane

struct BorderDriveTest : ::testing::Test {
    test_support::MemoryStore store;  // kept by every launch, as the profile's file is
    std::unique_ptr<Engine> engine;

    void Launch() {
        engine.reset();
        engine = std::make_unique<Engine>(11);
        AudioOutput::Silent();
        ConfigureGame();
        SceneManager::LoadScene("Essential");
        ASSERT_TRUE(RunUntil([] { return Vant_MapManager::BusPlaced(); }, 3));
    }
    ~BorderDriveTest() override { engine.reset(); }

    bool RunUntil(const std::function<bool()>& done, float seconds, const std::function<void()>& each = {}) {
        for (int i = 0; i < int(seconds / kDt); ++i) {
            if (each) each();
            engine->Step(kDt);
            if (done()) return true;
        }
        return false;
    }
    static Vant_BusElementAssistant& Bus() { return *Vant_BusElementAssistant::_Instance; }
    static float Z() { return Bus().transform().position().z; }
    // Straight up the road (+z) at `speed` m/s in its left lane, as the vehicle's body would go:
    // held on that line, so traffic it meets on the way never pushes it off the road.
    static void Drive(float speed) {
        Rigidbody* body = Bus().GetComponent<Rigidbody>();
        const float drift = kLeftLane - Bus().transform().position().x;
        body->SetVelocity({drift * 4, body->velocity().y, speed});
        body->SetAngularVelocity(glm::vec3(0.0f));
    }
};

TEST_F(BorderDriveTest, FromJakartaOverTheBorderIntoBandungThenClosedAndContinued) {
    LogCapture log;
    Launch();
    ASSERT_TRUE(SceneManager::IsLoaded("Jakarta"));
    EXPECT_FALSE(SceneManager::IsLoaded("Bandung"));
    // On the Cipularang road just out of Jakarta, in its left lane, heading north.
    Bus().transform().SetPositionAndRotation({kLeftLane, 0.6f, 330}, glm::quat(1, 0, 0, 0));
    engine->Step(kDt);

    ASSERT_TRUE(RunUntil([] { return SceneManager::IsLoaded("Bandung"); }, 10, [] { Drive(20); }))
        << "Bandung never came in; the bus is at z " << Z();
    EXPECT_GT(Z(), 385) << "it is asked for at the border, not before";
    EXPECT_TRUE(SceneManager::IsLoaded("Jakarta"));

    // On past Bandung's border volume and the checkpoint at z 1300, then standing in Bandung.
    std::optional<float> left, gone;
    RunUntil([] { return Z() > 1330; }, 60,
             [&] {
                 Drive(20);
                 if (!left && Z() - 7 > kBandungBorderEnd) left = Time::time();
                 if (!gone && !SceneManager::IsLoaded("Jakarta")) gone = Time::time();
             });
    ASSERT_GT(Z(), 1330);
    RunUntil([&] { return gone.has_value(); }, 10,
             [&] {
                 Drive(0);
                 if (!gone && !SceneManager::IsLoaded("Jakarta")) gone = Time::time();
             });
    ASSERT_TRUE(left && gone) << "Jakarta was never released";
    EXPECT_NEAR(*gone - *left, 5.0f, 0.8f) << "released 5 s after the bus left the border";
    engine->Run(8, kDt);
    EXPECT_TRUE(SceneManager::IsLoaded("Bandung")) << "Jakarta's border going with it releases nothing";
    ASSERT_EQ(Vant_EasySaveManager::LastMap(), "Bandung")
        << "the checkpoint on the Cipularang road stored the drive";
    const glm::vec3 saved = Vant_EasySaveManager::LastPosition();
    const float distance = SaveStore::Load<float>(Vant_EasySaveManager::LAST_DISTANCE);
    EXPECT_NEAR(saved.z, 1300, 8);
    EXPECT_GT(distance, 0.5f);

    // The game is closed after the checkpoint; the lobby's continue picks the saved drive's city.
    PlayerPrefs::SetString(Vant_MapManager::kStartCityKey, Vant_EasySaveManager::LastMap());
    engine.reset();
    // Closing stores the distance driven since; a killed game keeps the checkpoint's.
    const float stored = SaveStore::Load<float>(Vant_EasySaveManager::LAST_DISTANCE);
    EXPECT_GE(stored, distance);
    Launch();
    EXPECT_TRUE(SceneManager::IsLoaded("Bandung"));
    EXPECT_LT(glm::distance(Bus().transform().position(), saved), 0.5f) << "it continues at the checkpoint";
    EXPECT_NEAR(Vant_BusElementAssistant::Distance(), stored, 0.01f);
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

}  // namespace
