// The AI bus: its six-ray steering sum and braking ray, the layers its rays see, waiting at a
// red light until the light's volume goes away, never backing up when it may not reverse, and
// overtaking only where it may and when the lane beside is free.
#include "traffic/Vant_MarvoBusAI.h"

#include "platform/vehicle/VehicleTestTrack.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace trayek;
using namespace trayek::vehicle_test;

namespace {

TEST(MarvoBusAIRays, ContributionsPushAwayFromTheNearerObstacle) {
    struct Case {
        int ray;
        float distance, length, expected;
    };
    const Case cases[] = {
        {0, 0, 20, -0.5f},    // +25 degrees, touching: half a turn left
        {0, 10, 20, -0.25f},  // +25, half way
        {1, 10, 20, 0.25f},   // -25, half way: to the right
        {2, 10, 20, -0.5f},   // +7, half the tight ray: -0.5
        {3, 5, 20, 0.75f},    // -7, a quarter
        {4, 0, 3, -1.0f},     // +90, touching
        {5, 3, 3, 0.0f},      // -90 at the end of the ray
        {2, 40, 20, 0.0f},    // beyond the ray's length counts as its end
        {3, 1, 0, 0.0f},      // a ray of no length contributes nothing
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Vant_MarvoBusAI::Contribution(c.ray, c.distance, c.length), c.expected)
            << "ray " << c.ray << " at " << c.distance << " of " << c.length;
}

TEST(MarvoBusAIRays, BrakingRayGrowsWithSpeedAndMasksAreJoinedAsSets) {
    Vant_MarvoBusAI ai;
    const std::pair<float, float> lengths[] = {{0, 2.5f}, {10, 8.5f}, {50, 32.5f}};
    for (auto [speed, length] : lengths) EXPECT_FLOAT_EQ(ai.BrakeRayLength(speed), length) << speed;

    struct Case {
        bool overtake;
        int obstacles, vehicles, expected;
    };
    const Case cases[] = {
        {true, -1, -1, -1},                  // all layers twice is all layers, layer 0 included
        {true, 1 << 11, 1 << 10, 3 << 10},   // disjoint: their union
        {true, 0b0110, 0b0011, 0b0111},      // shared layers counted once
        {false, 1 << 11, 1 << 10, 1 << 11},  // without overtaking only the obstacle layers
    };
    for (const Case& c : cases) {
        ai.canOvertake = c.overtake;
        ai.obstacleLayers = c.obstacles;
        ai.vehicleLayer = c.vehicles;
        ai.SetLayerMask();
        EXPECT_EQ(ai.layerMask, c.expected) << c.obstacles << " + " << c.vehicles;
    }
}

struct MarvoBusTest : VehicleTrack {
    VehicleController* bus = nullptr;
    Vant_MarvoBusAI* ai = nullptr;

    Vant_MarvoBusAI& MakeAI(bool canReverse = false) {
        bus = &MakeBus({0, 0.05f, 0});
        bus->gameObject().SetActive(false);
        ai = &bus->gameObject().AddComponent<Vant_MarvoBusAI>();
        ai->canReverse = canReverse;
        ai->cruiseSpeed = 30;
        ai->sensorAhead = 5.8f;  // the rays start at the bus's nose
        ai->SetTarget({0, 0, 600});
        bus->gameObject().SetActive(true);
        return *ai;
    }
    float Z() const { return bus->transform().position().z; }
};

TEST_F(MarvoBusTest, WaitsInARedPhaseVolumeAndDrivesOnWhenItSwitchesOff) {
    MakeAI();
    GameObject& red = MakeBox("Red", {0, 1.5f, 60}, Mathf::Identity, {8, 3, 12}, true);
    red.SetTag("TrafficLamp");
    bool reversed = false;
    Run(25, [&](float) { reversed = reversed || bus->direction() < 0; });
    EXPECT_TRUE(ai->inTrafficLamp);
    EXPECT_TRUE(ai->inBrakeZone);
    EXPECT_LT(bus->speed(), 0.5f) << "waits at red";
    EXPECT_LT(Z(), 66) << "stopped inside the volume";
    EXPECT_FALSE(reversed) << "a bus waiting at red does not back up";
    const float waited = Z();

    red.SetActive(false);  // green: the red-phase object switches off
    Run(8, [](float) {});
    EXPECT_FALSE(ai->inTrafficLamp);
    EXPECT_GT(Z(), waited + 20) << "drives on at green";
}

TEST_F(MarvoBusTest, BrakesBehindAVehicleOnItsVehicleLayer) {
    MakeAI();
    GameObject& car = MakeBox("Car", {0, 1, 70}, Mathf::Identity, {2, 2, 4});
    car.SetLayer(LayerMask::NameToLayer("Vehicle"));
    ai->vehicleLayer = int(LayerMask::GetMask("Vehicle"));
    Run(25, [](float) {});
    EXPECT_TRUE(ai->inBrakeZone);
    EXPECT_LT(bus->speed(), 0.5f);
    EXPECT_LT(Z() + 5.75f, 68) << "stopped short of the car";
}

TEST_F(MarvoBusTest, PushingAgainstAWallItCannotSeeItReversesOnlyWhenAllowed) {
    for (bool canReverse : {false, true}) {
        SCOPED_TRACE(canReverse ? "may reverse" : "may not reverse");
        MakeAI(canReverse);
        ai->vehicleLayer = int(LayerMask::GetMask("Vehicle"));  // the wall is on another layer
        ai->stuckTime = 2;
        GameObject& wall = MakeBox("Wall", {0, 1.5f, 14}, Mathf::Identity, {10, 3, 1});
        bool reversed = false;
        Run(15, [&](float) { reversed = reversed || bus->direction() < 0; });
        EXPECT_EQ(reversed, canReverse);
        trayek::Destroy(&bus->gameObject());
        trayek::Destroy(&wall);
        engine.Step(kStep);
    }
}

TEST_F(MarvoBusTest, OvertakesAVehicleAheadOnlyWhereAllowedAndWithTheRightSideClear) {
    struct Case {
        const char* name;
        bool allowed;     // an "Overtake" volume facing its way
        bool rightTaken;  // a second vehicle in the lane to its right
        bool passes;
    };
    const Case cases[] = {
        {"a stretch where it may overtake", true, false, true},
        {"no overtaking here", false, false, false},
        {"the lane to its right is taken", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeAI();
        ai->overtakeInLanes = true;
        ai->vehicleLayer = int(LayerMask::GetMask("Vehicle"));
        ai->obstacleLayers = int(LayerMask::GetMask("Vehicle"));
        ai->wideRayLength = ai->tightRayLength = 12;
        ai->nextWaypointPassRadius = 6;
        std::vector<GameObject*> made;
        // Its lane's chain, as the buses in the cities follow.
        Vant_Waypoint* last = nullptr;
        for (int i = 30; i >= 1; --i) {
            made.push_back(&GameObject::Create("Waypoint", scene));
            made.back()->transform().SetPosition({0, 0, 10.0f * float(i)});
            Vant_Waypoint& w = made.back()->AddComponent<Vant_Waypoint>();
            if (last) w.nextTargets = {last};
            last = &w;
        }
        ai->waypoint = last;
        if (c.allowed) {
            made.push_back(&MakeBox("Overtaking", {1.75f, 1.5f, 150}, Mathf::Identity, {7, 3, 300}, true));
            made.back()->SetTag("Overtake");
        }
        made.push_back(&MakeBox("Stopped Car", {0, 1, 70}, Mathf::Identity, {2, 2, 4.5f}));
        made.back()->SetLayer(LayerMask::NameToLayer("Vehicle"));
        if (c.rightTaken) {
            made.push_back(&MakeBox("Car Beside", {3.5f, 1, 66}, Mathf::Identity, {2, 2, 4.5f}));
            made.back()->SetLayer(LayerMask::NameToLayer("Vehicle"));
        }
        float widest = 0;
        bool touched = false;
        Run(30, [&](float) {
            const glm::vec3 p = bus->transform().position();
            widest = std::max(widest, p.x);
            // The bus's body (2.5 m by 11.5 m) over the stopped car's (2 m by 4.5 m).
            touched = touched || (std::fabs(p.x) < 2.25f && std::fabs(p.z - 70) < 8);
        });
        if (c.passes) {
            EXPECT_GT(Z(), 120) << "past the stopped car";
            EXPECT_GT(widest, 2.5f) << "out into the lane to its right";
            EXPECT_FALSE(touched) << "clear of the car while passing it";
            EXPECT_LT(std::fabs(bus->transform().position().x), 1.5f) << "and back in its own lane";
        } else {
            EXPECT_LT(bus->speed(), 0.5f);
            EXPECT_LT(Z() + 5.75f, 68) << "waits behind it";
        }
        Destroy(&bus->gameObject());
        for (GameObject* g : made) Destroy(g);
        engine.Step(kStep);
    }
}

}  // namespace
