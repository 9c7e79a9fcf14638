// The ray-steered vehicles: the kinematic one's speed easing, stopping for good when hit and
// still going back after its 20 s; the controller-driven one's six-ray fan and its stop when
// blocked on both sides; the single-waypoint follower turning both ways at a bounded rate.
#include "traffic/Vant_MarvoAI.h"
#include "traffic/Vant_SimpleAI.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace trayek;

namespace {

TEST(SimpleAI, SpeedEasesDownFastBehindAnObstacleAndUpSlowlyOnAClearRoad) {
    struct Case {
        bool blocked;
        float from, dt, expected;
    };
    const Case cases[] = {
        {true, 20, 0.1f, 15},   // a quarter of the gap to 0 in 0.1 s (2.5/s)
        {true, 20, 1.0f, 0},    // the rate is capped at the whole gap
        {false, 5, 0.5f, 7},    // a tenth of the gap to 25 in 0.5 s (0.2/s)
        {false, 25, 0.5f, 25},  // at the maximum it stays
    };
    for (const Case& c : cases) {
        Vant_SimpleAI ai;
        ai.speed = c.from;
        // Starting from false makes the clear rows prove that Ease sets the flag; the blocked rows
        // show that it leaves it false.
        ai.canMove = false;
        ai.Ease(c.blocked, c.dt);
        EXPECT_NEAR(ai.speed, c.expected, 1e-4f) << (c.blocked ? "blocked" : "clear") << " from " << c.from;
        EXPECT_EQ(ai.canMove, !c.blocked) << "a clear frame lets it move again";
    }
}

struct KinematicTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Road");
    // Adding 0.5 rounds to the nearest whole number of 0.05 s steps, so a quotient just under 40
    // for 2 s still gives 40 steps, not 39.
    void Run(float seconds) {
        for (int i = 0; i < int(seconds / 0.05f + 0.5f); ++i) engine.Step(0.05f);
    }
};

TEST_F(KinematicTest, HitByThePlayerItStopsWhereItIsAndStillGoesBackAfterTwentySeconds) {
    GameObject& wpObject = GameObject::Create("Waypoint", scene);
    // Far enough that arrival cannot end the drive: even at the top speed of 25 it covers about 50
    // m in the 2 s before the hit.
    wpObject.transform().SetPosition({0, 0, 500});
    Vant_Waypoint& wp = wpObject.AddComponent<Vant_Waypoint>();
    GameObject& car = GameObject::Create("Car", scene);
    // Kept inactive until its waypoint and speed are set, because the 20 s count from the moment
    // it becomes active.
    car.SetActive(false);
    Vant_SimpleAI& ai = car.AddComponent<Vant_SimpleAI>();
    ai.waypoint = &wp;
    ai.speed = 20;
    car.SetActive(true);
    // The car is destroyed during the last run, so after that only this handle may be asked about
    // it, not the car reference.
    Ref<GameObject> handle(&car);
    Run(2);
    const float moved = car.transform().position().z;
    EXPECT_GT(moved, 15) << "it drives";
    ai.isDamage = true;
    Run(10);
    EXPECT_FLOAT_EQ(car.transform().position().z, moved) << "hit, it stays where it is";
    // 2 + 10 + 9 = 21 s since activation, just past the 20 s.
    Run(9);
    EXPECT_FALSE(handle) << "given back (not pooled: destroyed) 20 s after it became active";
}

TEST_F(KinematicTest, TheSingleWaypointFollowerTurnsTowardsWaypointsOnEitherSideAtABoundedRate) {
    for (float side : {-1.0f, 1.0f}) {
        SCOPED_TRACE(side < 0 ? "waypoint on the left" : "waypoint on the right");
        GameObject& wpObject = GameObject::Create("Waypoint", scene);
        // 30 m ahead and 30 m to the side puts the waypoint 45 degrees off the follower's starting
        // heading.
        wpObject.transform().SetPosition({side * 30, 0, 30});
        GameObject& g = GameObject::Create("Follower", scene);
        Vant_MarvoAI2& f = g.AddComponent<Vant_MarvoAI2>();
        f.wp = &wpObject.AddComponent<Vant_Waypoint>();
        f.Step(0.1f);
        const float yaw = Mathf::EulerAngles(g.transform().rotation()).y;
        // Yaw comes back as 0 to 360, so a small left turn reads as, say, 355. Taking off 360
        // gives -5, and multiplying by side is then positive for a turn towards the waypoint on
        // either side.
        const float signedYaw = yaw > 180 ? yaw - 360 : yaw;
        EXPECT_GT(signedYaw * side, 0) << "turns towards it";
        EXPECT_LE(std::fabs(signedYaw), f.maxSteerAngle * 0.1f + 1e-3f) << "at most maxSteerAngle a second";
        float closest = 1e9f;
        // Up to 100 s of driving. The closest approach is kept rather than the last position,
        // since the follower may go past the waypoint.
        for (int i = 0; i < 2000; ++i) {
            f.Step(0.05f);
            closest =
                std::min(closest, glm::distance(g.transform().position(), wpObject.transform().position()));
        }
        EXPECT_LT(closest, 3) << "reaches it";
    }
}

TEST(MarvoAIFan, OneSideSteersAwayBothSidesStop) {
    struct Case {
        const char* name;
        // Hit distances in ray order, with -1 for a ray that met nothing. Entries 0 and 1 are the
        // wide pair, 2 and 3 the tight pair, right before left.
        float hits[6];
        bool brake;
        float rayInput;
        bool ignore;
    };
    // The tight rays are 20 long, and a hit pushes by 1 - distance / 20 away from its side: 2 on
    // the right gives -0.9, 5 on the left gives +0.75. The waypoint is still followed at 0.5 but
    // ignored at 0.75.
    const Case cases[] = {
        {"clear road", {-1, -1, -1, -1, -1, -1}, false, 0, false},
        {"ahead-right at half the tight ray", {-1, -1, 10, -1, -1, -1}, false, -0.5f, false},
        {"ahead-right close: steer by the rays", {-1, -1, 2, -1, -1, -1}, false, -0.9f, true},
        {"ahead-left", {-1, -1, -1, 5, -1, -1}, false, 0.75f, true},
        {"both tight rays blocked", {-1, -1, 10, 10, -1, -1}, true, 0, false},
        {"both wide rays blocked", {4, 4, -1, -1, -1, -1}, true, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row, so a brake or ignore flag set by one row cannot carry into
        // the next.
        Vant_MarvoAI ai;
        ai.SenseFan(c.hits);
        EXPECT_EQ(ai.inBrakeZone, c.brake);
        EXPECT_NEAR(ai.rayInput, c.rayInput, 1e-5f);
        EXPECT_EQ(ai.ignoreWaypointNow, c.ignore);
    }
}

}  // namespace
