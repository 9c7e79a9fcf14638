// The AI driver base: following target points at a cruise speed, stopping for an obstacle,
// backing out when stuck, and the hooks a game's AI vehicle overrides.
#include "platform/vehicle/VehicleAIDriver.h"

#include "platform/vehicle/VehicleTestTrack.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace trayek;
using namespace trayek::vehicle_test;

namespace {

struct AIDriverTest : VehicleTrack {
    VehicleController* bus = nullptr;
    VehicleAIDriver* ai = nullptr;

    template <typename D = VehicleAIDriver>
    D& MakeDriver() {
        bus = &MakeBus({0, 0.05f, 0});
        D& d = bus->gameObject().AddComponent<D>();
        ai = &d;
        return d;
    }
    GameObject& Point(const glm::vec3& p) {
        GameObject& g = GameObject::Create("Point", scene);
        g.transform().SetPosition(p);
        return g;
    }
    glm::vec3 Position() const { return bus->transform().position(); }
};

TEST_F(AIDriverTest, FollowsItsTargetsAtCruiseSpeed) {
    VehicleAIDriver& d = MakeDriver();
    d.senseObstacles = false;
    d.cruiseSpeed = 30;
    d.loopWaypoints = false;
    std::vector<glm::vec3> targets{{0, 0, 120}, {40, 0, 220}, {40, 0, 320}};
    for (const glm::vec3& p : targets) d.waypoints.emplace_back(&Point(p).transform());
    std::vector<float> closest(targets.size(), 1e9f);
    float fastest = 0;
    Run(60, [&](float) {
        for (size_t i = 0; i < targets.size(); ++i) {
            glm::vec3 p = Position();
            closest[i] = std::min(closest[i], Mathf::Distance(glm::vec3(p.x, 0, p.z), targets[i]));
        }
        fastest = std::max(fastest, bus->speed());
    });
    EXPECT_TRUE(bus->programDriven());
    for (size_t i = 0; i < targets.size(); ++i)
        EXPECT_LT(closest[i], d.nextWaypointPassRadius) << "target " << i;
    EXPECT_EQ(d.currentWaypoint, 3) << "all targets passed";
    EXPECT_GT(fastest, 26);
    EXPECT_LT(fastest, 33);
    // With no target left it stops.
    EXPECT_LT(bus->speed(), 1);
}

TEST_F(AIDriverTest, StopsForAnObstacleAhead) {
    VehicleAIDriver& d = MakeDriver();
    d.cruiseSpeed = 30;
    d.tightRayLength = 25;
    d.SetTarget({0, 0, 500});
    MakeBox("Wall", {0, 1.5f, 80}, Mathf::Identity, {10, 3, 1});
    Run(30, [](float) {});
    EXPECT_TRUE(d.inBrakeZone);
    EXPECT_LT(bus->speed(), 0.5f);
    float front = Position().z + 5.75f;
    EXPECT_LT(front, 79.5f) << "stopped short of the wall";
    EXPECT_GT(front, 50) << "drove up to it first";
}

TEST_F(AIDriverTest, BacksOutWhenStuck) {
    VehicleAIDriver& d = MakeDriver();
    d.senseObstacles = false;  // it cannot see the wall, so it pushes against it
    d.stuckTime = 3;
    d.reverseTime = 2;
    d.SetTarget({0, 0, 500});
    MakeBox("Wall", {0, 1.5f, 12}, Mathf::Identity, {10, 3, 1});
    bool reversed = false;
    float minZ = 1e9f, zWhenStuck = 0;
    Run(25, [&](float) {
        if (bus->direction() < 0 && !reversed) {
            reversed = true;
            zWhenStuck = Position().z;
        }
        if (reversed) minZ = std::min(minZ, Position().z);
    });
    ASSERT_TRUE(reversed);
    EXPECT_LT(minZ, zWhenStuck - 1) << "backed away from the wall";
    EXPECT_EQ(bus->direction(), 1) << "drives forward again after backing up";
}

// A game's AI vehicle overriding the hooks: its own target and its own sensing result.
class CircleDriver : public VehicleAIDriver {
public:
    int passed = 0;
    int sensed = 0;

protected:
    bool GetTargetPosition(glm::vec3& out) override {
        out = glm::vec3(0, 0, 60.0f * float(passed + 1));
        return true;
    }
    void OnTargetPassed() override { ++passed; }
    void FixedRaycasts() override {
        ++sensed;
        inBrakeZone = passed >= 2;
        maximumSpeedInBrakeZone = 0;
    }
};

TEST_F(AIDriverTest, HooksDecideTargetsAndBrakeZones) {
    CircleDriver& d = MakeDriver<CircleDriver>();
    d.cruiseSpeed = 30;
    Run(40, [](float) {});
    EXPECT_EQ(d.passed, 2);
    EXPECT_GT(d.sensed, 1000);
    EXPECT_LT(bus->speed(), 0.5f);
    EXPECT_LT(Position().z, 180 - d.nextWaypointPassRadius) << "stopped once its brake zone came on";
}

}  // namespace

TEST_F(AIDriverTest, DrivesOnlyWhileItHoldsTheControlsAndGivesThemBackWhenInactive) {
    VehicleAIDriver& d = MakeDriver();
    d.senseObstacles = false;
    d.SetTarget({0, 0, 300});
    Run(3, [](float) {});
    ASSERT_TRUE(d.driving());
    EXPECT_GT(bus->speed(), 5) << "it drives";

    // Someone else takes the wheel (a script, the player's input after a switch): the AI driver
    // writes nothing, and the vehicle obeys the other driver's brake.
    const int other = 0;
    ASSERT_TRUE(bus->TakeControls(&other, VehicleDriverKind::Program));
    VehicleControls stop;
    stop.brake = 1;
    Run(6, [&](float) { bus->WriteControls(&other, stop); });
    EXPECT_FALSE(d.driving());
    EXPECT_LT(bus->speed(), 0.5f);
    EXPECT_EQ(bus->controls().throttle, 0);

    // Back to the AI driver, which gives the vehicle back once it becomes inactive.
    d.SetEnabled(false);
    d.SetEnabled(true);
    ASSERT_TRUE(d.driving());
    Run(3, [](float) {});
    EXPECT_GT(bus->speed(), 5);
    d.SetEnabled(false);
    EXPECT_FALSE(bus->hasDriver());
    EXPECT_EQ(bus->controls().throttle, 0);
}
