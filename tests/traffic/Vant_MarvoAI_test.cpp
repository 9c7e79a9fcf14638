// A car on a full vehicle controller driven by Vant_MarvoAI on a test track: full gas to 10 km/h
// and half gas above (none while the gears change), a limit it keeps under, a quarter brake in a full-lock
// turn at speed, the three-ray braking fan stopping it for what lies in its way (trigger volumes too) and not
// for what lies beside it, and waiting at a red light until the light's volume switches off.
#include "traffic/Vant_MarvoAI.h"

#include "platform/vehicle/VehicleTestTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace trayek;
using namespace trayek::vehicle_test;

namespace {

struct MarvoAITest : VehicleTrack {
    VehicleController* car = nullptr;
    Vant_MarvoAI* ai = nullptr;
    std::vector<Vant_Waypoint*> chain;  // along +z every 10 m

    Vant_MarvoAI& MakeAI() {
        car = &MakeBus({0, 0.05f, 0}, Mathf::Identity, VehicleData::Car());
        car->gameObject().SetActive(false);
        ai = &car->gameObject().AddComponent<Vant_MarvoAI>();
        ai->nextWaypointPassRadius = 6;
        ai->limitSpeed = true;
        ai->maximumSpeed = 30;
        for (int i = 1; i <= 80; ++i) {
            GameObject& w = GameObject::Create("Waypoint", scene);
            w.transform().SetPosition({0, 0, 10.0f * float(i)});
            chain.push_back(&w.AddComponent<Vant_Waypoint>());
            if (i > 1) chain[size_t(i - 2)]->nextTargets = {chain.back()};
        }
        ai->currentWaypoint = chain[0];
        car->gameObject().SetActive(true);
        return *ai;
    }
    float Z() const { return car->transform().position().z; }
};

TEST_F(MarvoAITest, FullGasToTenThenHalfAndNoGasAtTheLimit) {
    MakeAI();
    float gasBelow10 = 1, gasAbove10Low = 1, gasAbove10High = 0, fastest = 0, throttleAtLimit = 0;
    Run(30, [&](float t) {
        const float v = car->speed();
        fastest = std::max(fastest, v);
        if (t == 0 || car->changingGear()) return;  // no gas while the gears change
        if (v < 9.5f) gasBelow10 = std::min(gasBelow10, ai->gasInput);
        if (v > 10.5f) {
            gasAbove10Low = std::min(gasAbove10Low, ai->gasInput);
            gasAbove10High = std::max(gasAbove10High, ai->gasInput);
        }
        if (v >= 30) throttleAtLimit = std::max(throttleAtLimit, car->controls().throttle);
    });
    EXPECT_FLOAT_EQ(gasBelow10, 1) << "full gas below 10 km/h";
    EXPECT_FLOAT_EQ(gasAbove10Low, 0.5f) << "half gas above, on a clear road";
    EXPECT_FLOAT_EQ(gasAbove10High, 0.5f);
    EXPECT_GT(fastest, 25) << "it gets up to speed";
    EXPECT_LT(fastest, 31) << "and keeps under its limit";
    EXPECT_FLOAT_EQ(throttleAtLimit, 0) << "no gas at the limit";
    EXPECT_FLOAT_EQ(ai->brakeInput, 0) << "no brake going straight";

    // A waypoint off to the right at speed: full lock, and a quarter brake from 25 km/h on.
    ASSERT_GE(car->speed(), 25);
    GameObject& aside = GameObject::Create("Aside", scene);
    aside.transform().SetPosition(car->transform().position() + glm::vec3(200, 0, 0));
    ai->currentWaypoint = &aside.AddComponent<Vant_Waypoint>();
    engine.Step(kStep);
    EXPECT_FLOAT_EQ(ai->steerInput, 1);
    EXPECT_FLOAT_EQ(ai->brakeInput, car->speed() >= 25 ? 0.25f : 0.0f);
}

TEST_F(MarvoAITest, TheBrakingFanStopsItForWhatIsInItsWayAndNotForWhatIsBeside) {
    struct Case {
        const char* name;
        float x;  // the obstacle's offset from the car's way
        bool trigger;
        bool stops;
    };
    const Case cases[] = {
        {"straight ahead", 0, false, true},
        {"within the side ray's reach", 2.2f, false, true},
        {"a trigger volume ahead", 0, true, true},
        {"clear of every ray", 5.5f, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeAI();
        GameObject& box = MakeBox("Obstacle", {c.x, 1, 60}, Mathf::Identity, {1, 2, 1}, c.trigger);
        Run(25, [](float) {});
        if (c.stops) {
            EXPECT_TRUE(ai->inBrakeZone);
            EXPECT_LT(car->speed(), 0.5f);
            EXPECT_LT(Z(), 58) << "stopped short of it";
        } else {
            EXPECT_GT(Z(), 70) << "drove past";
        }
        Destroy(&car->gameObject());
        Destroy(&box);
        for (Vant_Waypoint* w : chain) Destroy(&w->gameObject());
        chain.clear();
        engine.Step(kStep);
    }
}

TEST_F(MarvoAITest, WaitsAtARedLightFacingItsWayAndDrivesOnAtGreen) {
    MakeAI();
    ai->obstacleLayers = int(LayerMask::GetMask("Vehicle", "Player"));  // the light's volume is on none
    GameObject& red = MakeBox("Red", {0, 1.5f, 60}, Mathf::Identity, {8, 3, 8}, true);
    red.SetTag("TrafficLamp");
    GameObject& crossing = MakeBox("Red Across", {0, 1.5f, 30}, Mathf::Euler(0, 90, 0), {8, 3, 8}, true);
    crossing.SetTag("TrafficLamp");
    Run(25, [](float) {});
    EXPECT_GT(Z(), 36) << "the crossing road's red does not hold it";
    EXPECT_LT(car->speed(), 0.5f) << "waits at its own red";
    EXPECT_LT(Z(), 64);
    const float waited = Z();
    red.SetActive(false);
    Run(8, [](float) {});
    EXPECT_GT(Z(), waited + 15) << "drives on at green";
}

}  // namespace
