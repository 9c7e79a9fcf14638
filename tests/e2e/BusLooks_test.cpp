// What the player reads off the bus in the demo drive through Jakarta: its destination signs name
// the next stop of the route and move on to the following one once the bus has served it (a bus
// that follows no route, the counter-case, keeps its own text); the dashboard and the lamps follow
// the vehicle: the brake lamps burn while it brakes, the steering wheel turns with the steered
// wheels and the gear read-out names the gear.
#include "core/BusDestinationSign.h"
#include "core/BusInstruments.h"
#include "core/Vant_BusElementAssistant.h"
#include "flow/BusAutopilot.h"
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "support/TestSupport.h"
#include "ui/Vant_RouteGuide.h"
#include "world/DotLettering.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

using namespace trayek;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct BusLooksTest : ::testing::Test {
    test_support::MemoryStore store;
    std::unique_ptr<Engine> engine;

    void SetUp() override {
        engine = std::make_unique<Engine>(7);
        AudioOutput::Silent();
        ConfigureGame();
        SceneManager::LoadScene("Essential");
        ASSERT_TRUE(RunUntil([] { return Vant_MapManager::BusPlaced(); }, 3));
    }
    void TearDown() override { engine.reset(); }

    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < int(seconds / kDt); ++i) {
            engine->Step(kDt);
            if (done()) return true;
        }
        return false;
    }
    template <typename T>
    static T* OnBus() {
        Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
        return bus ? bus->gameObject().GetComponentInChildren<T>() : nullptr;
    }
};

TEST_F(BusLooksTest, TheDestinationSignNamesTheNextStopAndMovesOnAfterIt) {
    BusAutopilot* pilot = BusAutopilot::Engage();
    ASSERT_NE(pilot, nullptr);
    pilot->startAfterTerminal = true;
    engine->RunFrames(30);
    BusDestinationSign* sign = OnBus<BusDestinationSign>();
    Vant_RouteGuide* guide = Vant_RouteGuide::ForBus();
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(guide, nullptr);
    const int first = guide->nextIndex();
    ASSERT_GE(first, 0);
    const std::string firstName = DotLettering::SignText(guide->names[size_t(first)]);
    ASSERT_FALSE(firstName.empty());
    EXPECT_EQ(sign->shownText(), firstName) << "the sign names the stop the bus heads for";
    EXPECT_NE(sign->shownText(), DotLettering::SignText(sign->idleText));

    ASSERT_TRUE(RunUntil([&] { return guide->nextIndex() != first; }, 240))
        << "the bus never left its first stop";
    engine->RunFrames(30);  // the sign looks at the route four times a second
    const std::string secondName = DotLettering::SignText(guide->NextName());
    EXPECT_NE(secondName, firstName);
    EXPECT_EQ(sign->shownText(), secondName) << "after the first stop the sign names the next one";

    // The counter-case: a sign told not to follow the route shows its own text.
    sign->followRoute = false;
    engine->RunFrames(30);
    EXPECT_EQ(sign->shownText(), DotLettering::SignText(sign->idleText));
}

TEST_F(BusLooksTest, TheBrakeLampsTheSteeringWheelAndTheGearFollowTheVehicle) {
    BusInstruments* dash = OnBus<BusInstruments>();
    ASSERT_NE(dash, nullptr);
    ASSERT_TRUE(dash->brakeLights && dash->steeringWheel);
    VehicleController* v = Vant_BusElementAssistant::Vehicle();
    ASSERT_NE(v, nullptr);
    BusAutopilot* pilot = BusAutopilot::Engage();
    ASSERT_NE(pilot, nullptr);
    pilot->startAfterTerminal = true;

    bool sawBraking = false, sawDriving = false, sawTurning = false, sawGear = false;
    RunUntil(
        [&] {
            const bool lit = dash->brakeLights->activeSelf();
            if (v->brakeApplied() > 0.2f) {
                sawBraking = true;
                EXPECT_TRUE(lit) << "braking at " << v->speed() << " km/h";
            } else if (v->brakeApplied() < 0.01f && v->driveInput() > 0.2f) {
                sawDriving = true;
                EXPECT_FALSE(lit) << "driving at " << v->speed() << " km/h";
            }
            if (std::fabs(v->steerAngle()) > 5) {
                sawTurning = true;
                const float wheel = dash->steeringWheel->localEulerAngles().z;
                const float turned = std::fabs(std::remainder(wheel, 360.0f));
                EXPECT_GT(turned, 20.0f) << "the wheels steer " << v->steerAngle() << " degrees";
            }
            if (v->engineRunning() && v->currentGear() >= 1) {
                sawGear = true;
                EXPECT_EQ(dash->GearLabel(), std::to_string(v->currentGear() + 1));
            }
            return sawBraking && sawDriving && sawTurning && sawGear;
        },
        120);
    EXPECT_TRUE(sawBraking && sawDriving && sawTurning && sawGear)
        << "braking " << sawBraking << ", driving " << sawDriving << ", turning " << sawTurning << ", gear "
        << sawGear;
}

}  // namespace
