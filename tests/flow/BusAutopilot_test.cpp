// The demo autopilot listens to the hub's toll, fine and empty-tank events only while it drives:
// switched off or removed from the bus, it leaves no listener on the hub's static events.
#include "flow/BusAutopilot.h"

#include "core/DrivingSceneFixture.h"
#include "core/Vant_GameManager.h"
#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <array>

namespace {

struct BusAutopilotTest : core_test::DrivingSceneTest {
    // Listeners of the hub events the autopilot answers.
    static std::array<size_t, 5> Listeners() {
        return {Vant_GameManager::OnTollPaymentStart.Count(), Vant_GameManager::OnTollPaymentEnd.Count(),
                Vant_GameManager::OnTilangStart.Count(), Vant_GameManager::OnTilangEnd.Count(),
                Vant_GameManager::OnEmptyFuelStart.Count()};
    }
    static std::array<size_t, 5> Plus(std::array<size_t, 5> a, size_t n) {
        for (size_t& v : a) v += n;
        return a;
    }
};

TEST_F(BusAutopilotTest, ListensToTheHubOnlyWhileItIsOnTheBusAndEnabled) {
    Load();
    const auto before = Listeners();
    BusAutopilot* pilot = BusAutopilot::Engage();
    ASSERT_NE(pilot, nullptr);
    engine.Step(kDt);
    EXPECT_EQ(Listeners(), Plus(before, 1));
    EXPECT_EQ(BusAutopilot::Engage(), pilot) << "engaging again reuses the pilot";
    engine.Step(kDt);
    EXPECT_EQ(Listeners(), Plus(before, 1)) << "and subscribes nothing twice";

    pilot->SetEnabled(false);
    EXPECT_EQ(Listeners(), before) << "switched off";
    pilot->SetEnabled(true);
    EXPECT_EQ(Listeners(), Plus(before, 1)) << "switched on again";
    Vant_GameManager::OnTollPaymentStart.Raise();  // a live listener, answered without fault

    trayek::Destroy(pilot);
    engine.Step(kDt);
    EXPECT_EQ(Listeners(), before) << "removed from the bus";
    Vant_GameManager::OnTollPaymentStart.Raise();
    Vant_GameManager::OnTilangEnd.Raise();
}

}  // namespace
