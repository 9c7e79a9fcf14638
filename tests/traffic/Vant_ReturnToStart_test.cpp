// A vehicle placed in the city goes back to its start instead of being lost: sent back (as the
// recycle check does), strayed beyond its range, or stuck; never while the player's bus is near
// enough to see it appear, and then as soon as the bus has gone.
#include "core/DrivingSceneFixture.h"

#include "traffic/Vant_ReturnToStart.h"

#include <gtest/gtest.h>

using namespace trayek;
using core_test::DrivingSceneTest;

namespace {

struct ReturnToStartTest : DrivingSceneTest {
    void SetUp() override {
        Load();
        Spawn();  // the player's bus at the origin
    }
    Vant_Waypoint& Waypoint(const glm::vec3& at) {
        GameObject& g = GameObject::Create("Waypoint", scene);
        g.transform().SetPosition(at);
        return g.AddComponent<Vant_Waypoint>();
    }
    void Wait(float seconds) {
        for (int i = 0; i < int(seconds / kDt + 0.5f); ++i) engine.Step(kDt);
    }
};

TEST_F(ReturnToStartTest, SentBackStrayedOrStuckItComesBackToItsStartOutOfThePlayersSight) {
    struct Case {
        const char* name;
        float homeZ;   // its start, along +z from the player's bus
        glm::vec3 at;  // where it stands meanwhile
        float range, stuckTime;
        bool sendBack;  // StartRecycle(1), as the recycle check sends it
        float wait;
        bool home;
    };
    const Case cases[] = {
        {"sent back", 300, {40, 0, 500}, 0, 0, true, 1.5f, true},
        {"strayed beyond its range", 300, {0, 0, 450}, 100, 0, false, 1.5f, true},
        {"within its range", 300, {0, 0, 350}, 100, 0, false, 3, false},
        {"stuck", 300, {30, 0, 420}, 0, 5, false, 6.5f, true},
        {"sent back with its start in the player's sight", 60, {0, 0, 400}, 0, 0, true, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vant_Waypoint& start = Waypoint({0, 0, c.homeZ});
        start.nextTargets = {&Waypoint({0, 0, c.homeZ + 10})};
        GameObject& car = GameObject::Create("Pickup", scene);
        car.SetActive(false);
        car.transform().SetPosition(c.at);
        Vant_ReturnToStart& back = car.AddComponent<Vant_ReturnToStart>();
        back.home = &start;
        back.range = c.range;
        back.stuckTime = c.stuckTime;
        car.SetActive(true);
        if (c.sendBack) back.StartRecycle(1);
        Wait(c.wait);
        const glm::vec3 p = car.transform().position();
        if (c.home) {
            EXPECT_LT(glm::distance(p, start.transform().position()), 0.01f) << "on its start";
            EXPECT_GT(car.transform().forward().z, 0.99f) << "looking at the next waypoint";
        } else {
            EXPECT_LT(glm::distance(p, c.at), 0.01f) << "where it was";
        }
        Destroy(&car);
        engine.Step(kDt);
    }
}

TEST_F(ReturnToStartTest, ItWaitsUntilThePlayerHasGoneFromItsStart) {
    Vant_Waypoint& start = Waypoint({0, 0, 60});
    start.nextTargets = {&Waypoint({0, 0, 70})};
    GameObject& car = GameObject::Create("Pickup", scene);
    car.transform().SetPosition({0, 0, 400});
    Vant_ReturnToStart& back = car.AddComponent<Vant_ReturnToStart>();
    back.home = &start;
    back.StartRecycle(0.5f);
    Wait(3);
    EXPECT_NEAR(car.transform().position().z, 400, 0.01f) << "the player's bus is 60 m from its start";
    Vant_BusElementAssistant::SpawnBus({0, 0, -300}, glm::quat(1, 0, 0, 0));
    Wait(back.retryDelay + 0.2f);
    EXPECT_NEAR(car.transform().position().z, 60, 0.01f) << "back once the bus has gone";
}

}  // namespace
