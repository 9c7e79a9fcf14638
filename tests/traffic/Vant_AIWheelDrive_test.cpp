// Waypoint-following cars on physics wheels: the clear/blocked decision of the ray fan (on last
// frame's speed and steering), the ray override order, torque by drive type, km/h from the wheel
// rpm, following a chain, the end of a chain, red-light zones and the waypoint redirector.
#include "traffic/Vant_AIWheelDrive.h"

#include "TrafficTestWorld.h"
#include "platform/engine/Log.h"
#include "platform/physics/Physics.h"
#include "platform/vehicle/WheelVisual.h"
#include "traffic/Vant_ObjectPool.h"
#include "traffic/Vant_WaypointAlter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace trayek;
using namespace traffic_test;

namespace {

// Drives AI cars through small physics worlds, from single calls to whole trips. The early tests
// write a car's state by hand and call Sensing, WaypointSteering or Driving directly, so that one
// decision can be read without the rest of the frame changing it. The later ones give a car a
// waypoint chain, run the engine and judge where it ends up, how fast it goes and whether the pool
// got it back. Speed is their independent yardstick: it turns the body's velocity from m/s into
// km/h (10 becomes 36), while currentSpeed is checked against it.
float Speed(const Vant_AIWheelDrive& car) {
    return glm::length(car.GetComponent<Rigidbody>()->velocity()) * 3.6f;
}

// Each row plays the previous frame by setting speed, steering and brake by hand, then makes a
// single Sensing call and reads the brake and torque it chose.
TEST(AIWheelDrive, BrakingModeDecidesOnLastFramesSpeedAndSteering) {
    struct Case {
        const char* name;
        bool blocked;
        float speed, previousSteer;
        bool previousBraking;
        bool braking;
        float torque;
    };
    // The rows bracket the limits without pinning them: with 20 degrees of steering the car still
    // pulls at 8 km/h and coasts at 15. The two rows blocked at rest differ only in the earlier
    // brake, which shows that a standing car keeps whatever brake state it had.
    const Case cases[] = {
        {"clear road at a crawl", false, 5, 0, false, false, 420},
        {"clear road at top speed", false, 30, 0, false, false, 0},
        {"clear, fast, steering hard last frame: coasts", false, 15, 20, false, false, 0},
        {"clear, slow, steering hard last frame", false, 8, 20, false, false, 420},
        {"blocked while moving", true, 5, 0, false, true, 0},
        {"blocked at rest without brake keeps none", true, 0, 0, false, false, 0},
        {"blocked at rest keeps its brake", true, 0, 0, true, true, 0},
        {"first clear frame after a stop", false, 0, 0, true, false, 420},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrafficWorld w;
        Vant_AIWheelDrive& car = w.Car({0, 0, 0});
        if (c.blocked) w.Obstacle({0, 0.8f, 8});
        // The step comes first because a full frame would overwrite the values set below. The sync
        // then brings the physics scene up to date with the transforms before the rays are cast.
        w.engine.Step(1.0f / 60.0f);
        Physics::SyncTransforms();
        car.currentSpeed = c.speed;
        car.targetSteerAngle = c.previousSteer;
        car.braking = c.previousBraking;
        // A value that no row expects, so a Sensing call that left the torque untouched would fail
        // in each of them.
        car.targetTorque = 123;
        car.Sensing();
        EXPECT_EQ(car.braking, c.braking);
        EXPECT_FLOAT_EQ(car.targetTorque, c.torque);
    }
}

TEST(AIWheelDrive, AvoidanceRaysOverrideInOrderAndWidenTheArrival) {
    struct Case {
        const char* name;
        std::vector<float> obstacleAngles;  // degrees from the car's forward, seen from the sensor
        float steer;
    };
    // Negative angles lie to the left, and a positive steer turns right, so the car turns away
    // from what it sees. Where several rays hit, the last one written wins: the side rays give
    // 4.5, and the forward rays replace that with 15.
    const Case cases[] = {
        {"right side", {80}, -4.5f},
        {"left side", {-80}, 4.5f},
        {"both sides: the left ray comes later", {80, -80}, 4.5f},
        {"ahead right beats a side", {-80, 7}, -15},
        {"straight ahead: both forward rays, the left one last", {0}, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrafficWorld w;
        Vant_AIWheelDrive& car = w.Car({0, 0, 0});
        car.canAvoid = true;
        const glm::vec3 sensor(0, 0.8f, 2.35f);
        for (float a : c.obstacleAngles) {
            // Side obstacles stand 2 from the sensor and forward ones 7. At 80 degrees that puts
            // the box at about x 1.97, z 2.70, beside the car's nose.
            const float d = std::fabs(a) > 45 ? 2.0f : 7.0f;
            const float r = a * Mathf::Deg2Rad;
            // The box straight ahead is 3 wide so that both forward rays meet it. The others are
            // 0.4 wide so that one stays in a single ray's way: at 7 degrees it covers about x
            // 0.65 to 1.05.
            w.Obstacle(sensor + glm::vec3(std::sin(r), 0, std::cos(r)) * d, {a == 0 ? 3.0f : 0.4f, 1, 0.4f});
        }
        w.engine.Step(1.0f / 60.0f);
        Physics::SyncTransforms();
        car.targetTorque = 77;
        car.Sensing();
        EXPECT_TRUE(car.avoiding);
        EXPECT_NEAR(car.targetSteerAngle, c.steer, 1e-4f);
        EXPECT_FLOAT_EQ(car.targetTorque, 77) << "avoiding leaves the torque as it was";
        // While avoiding, a waypoint counts as reached from 15 away, so a car pushed off its line
        // need not turn back for it.
        EXPECT_FLOAT_EQ(car.ArriveDistance(), 15);
    }
}

// Both methods write targetSteerAngle, so the later call decides. Sensing must run before
// WaypointSteering here, or the avoidance angle would be the one left standing.
TEST(AIWheelDrive, WaypointSteeringReplacesTheAvoidanceSteer) {
    TrafficWorld w;
    Vant_AIWheelDrive& car = w.Car({0, 0, 0});
    car.canAvoid = true;
    w.Obstacle({2.0f, 0.8f, 2.7f}, {0.4f, 1, 0.4f});  // on the right: steer left
    Vant_Waypoint& wp = w.Waypoint({20, 0, 20});      // ahead on the right
    car.waypoint = &wp;
    w.engine.Step(1.0f / 60.0f);
    Physics::SyncTransforms();
    car.Sensing();
    // Proves that the ray really hit and set a left turn; otherwise the next check could pass with
    // nothing to replace.
    ASSERT_LT(car.targetSteerAngle, 0);
    car.WaypointSteering();
    // The angle is 30 times the sideways share of the direction: 20 / 28.28 is 0.707, which gives
    // about 21.2 degrees. The tolerance leaves room for the car settling during the one step.
    EXPECT_NEAR(car.targetSteerAngle, 30 * (20 / std::sqrt(800.0f)), 0.5f);

    // Standing on the waypoint gives no direction: the steering stays.
    car.targetSteerAngle = 7;
    // The offset now has zero length, so dividing by it as above would be 0 / 0 and could put a
    // NaN into the steering.
    wp.transform().SetPosition(car.transform().position());
    car.WaypointSteering();
    EXPECT_FLOAT_EQ(car.targetSteerAngle, 7);
}

// The torque is given to each driven wheel in full, not shared out: all-wheel drive puts 300 on
// all four.
TEST(AIWheelDrive, TorqueGoesToTheDrivenWheelsAndTheBrakeToAll) {
    struct Case {
        Vant_DriveType type;
        float front, rear;
    };
    for (const Case& c :
         {Case{Vant_DriveType::RearWheelDrive, 0, 300}, Case{Vant_DriveType::FrontWheelDrive, 300, 0},
          Case{Vant_DriveType::AllWheelDrive, 300, 300}}) {
        SCOPED_TRACE(static_cast<int>(c.type));
        TrafficWorld w;
        Vant_AIWheelDrive& car = w.Car({0, 0, 0});
        w.engine.Step(1.0f / 60.0f);
        ASSERT_EQ(car.wheels().size(), 4u);
        car.driveType = c.type;
        // The same car drives first and brakes second. The motor torque expected is the same in
        // both passes, because Driving only passes targetTorque on; setting it to zero for a stop
        // is up to Sensing.
        for (bool braking : {false, true}) {
            car.targetTorque = 300;
            car.braking = braking;
            car.Driving(1.0f / 60.0f);
            for (const auto& ref : car.wheels()) {
                WheelCollider* wheel = ref.Get();
                // Front is judged by the wheel's place on the car rather than by the car's own
                // wheel lists, so a mix-up in those lists would show.
                const bool front = wheel->transform().localPosition().z > 0;
                EXPECT_FLOAT_EQ(wheel->motorTorque, front ? c.front : c.rear);
                EXPECT_FLOAT_EQ(wheel->brakeTorque, braking ? 30000 : 0);
            }
        }
    }
}

TEST(AIWheelDrive, EmptyWheelListsAndNoWheelsAreHarmless) {
    TrafficWorld w;
    GameObject& bare = GameObject::Create("Bare", w.scene);
    auto& drive = bare.AddComponent<Vant_AIWheelDrive>();
    w.engine.Step(1.0f / 60.0f);
    drive.targetTorque = 300;
    drive.Driving(1.0f / 60.0f);  // no physics wheels, no visual wheels, no sensor
    drive.Sensing();
    EXPECT_FLOAT_EQ(drive.currentSpeed, 0);
}

// The car follows a chain that turns right, measuring its speed from the wheels; at the end of
// the chain it stops and gives itself back, counted off the manager.
TEST(AIWheelDrive, FollowsAChainMeasuresItsSpeedAndGoesBackAtTheEnd) {
    TrafficWorld w;
    Vant_AIManager& manager = w.Manager(5);
    GameObject* carObject = Vant_AIManager::AI();
    ASSERT_NE(carObject, nullptr);
    auto* car = carObject->GetComponent<Vant_AIWheelDrive>();
    // The first six waypoints run straight along x = 0, and the two added below bend the way
    // right. The last has no next target, which is what ends the trip.
    std::vector<Vant_Waypoint*> chain = w.Chain(0, 10, 6, 12);  // z 10 .. 70
    Vant_Waypoint* turn = &w.Waypoint({15, 0, 82});
    Vant_Waypoint* last = &w.Waypoint({35, 0, 85});
    chain.back()->nextTargets = {turn};
    turn->nextTargets = {last};
    carObject->transform().SetPositionAndRotation({0, 0.1f, 0}, Mathf::Euler(0, 0, 0));
    car->SetWaypoint(chain.front());
    ASSERT_EQ(manager.spawnedAI, 1);

    float maxOffLine = 0;
    bool compared = false;
    // Stops as soon as the pool switches the car off, or after 40 simulated seconds if it is still
    // driving.
    for (int frame = 0; frame < 60 * 40 && carObject->activeInHierarchy(); ++frame) {
        w.engine.Step(1.0f / 60.0f);
        const glm::vec3 p = carObject->transform().position();
        // Only the straight part counts: the chain leaves x = 0 after z 70, so a later sample
        // would measure the turn instead of drift.
        if (p.z < 65) maxOffLine = std::max(maxOffLine, std::fabs(p.x));
        // Six seconds in, the car should be up to speed. The flag shows that the loop lasted this
        // long, since otherwise the three checks would be skipped without a sound.
        if (frame == 60 * 6) {
            compared = true;
            EXPECT_GT(car->currentSpeed, 15);
            EXPECT_NEAR(car->currentSpeed, Speed(*car), 0.1f * Speed(*car)) << "km/h from the wheel rpm";
            EXPECT_LE(car->currentSpeed, car->maxSpeed + 3);
        }
    }
    EXPECT_TRUE(compared);
    EXPECT_LT(maxOffLine, 1.5f) << "keeps to the line of its chain";
    EXPECT_FALSE(carObject->activeInHierarchy()) << "given back to the pool after the end of its chain";
    EXPECT_EQ(manager.spawnedAI, 0);
}

TEST(AIWheelDrive, AMissingOrDestroyedWaypointStopsTheCarAndStartsItsRecycle) {
    enum class How { None, Destroyed, EndOfChain };
    struct Case {
        const char* name;
        How how;
    };
    for (const Case& c : {Case{"no waypoint", How::None}, Case{"its map went away", How::Destroyed},
                          Case{"the end of a chain", How::EndOfChain}}) {
        SCOPED_TRACE(c.name);
        TrafficWorld w;
        Vant_AIManager& manager = w.Manager(5);
        GameObject* carObject = Vant_AIManager::AI();
        auto* car = carObject->GetComponent<Vant_AIWheelDrive>();
        carObject->transform().SetPosition({0, 0.1f, 0});
        // At 3 ahead the single waypoint is reached almost at once, and having no next target it
        // ends the chain. At 80 it stays out of reach, so only its destruction can stop the car.
        Vant_Waypoint& target = w.Waypoint({0, 0, c.how == How::EndOfChain ? 3.0f : 80.0f});
        if (c.how != How::None) car->SetWaypoint(&target);
        if (c.how == How::Destroyed) Destroy(&target.gameObject(), 0);
        w.engine.RunFrames(10);
        EXPECT_TRUE(car->braking);
        EXPECT_TRUE(car->recycling);
        // Braking and recycling begin within ten frames, but the car stays on the road until its
        // delay has passed.
        EXPECT_TRUE(carObject->activeInHierarchy());
        // Together with the ten frames already run this outlasts the delay, even if the recycle
        // did not begin on the first frame.
        w.engine.Run(car->endRecycleDelay);
        EXPECT_FALSE(carObject->activeInHierarchy());
        EXPECT_EQ(manager.spawnedAI, 0);
    }
}

TEST(AIWheelDrive, CancelRecycleKeepsTheCar) {
    TrafficWorld w;
    Vant_AIWheelDrive& car = w.Car({0, 0, 0});
    car.SetWaypoint(w.Chain(0, 10, 10, 20).front());
    w.engine.Step(1.0f / 60.0f);
    car.StartRecycle(1);
    // Were both requests pending, cancelling one would leave the other to fire. The 3 seconds run
    // below outlast both delays, so a leftover would switch the car off.
    car.StartRecycle(2);  // restarts: one pending recycle
    car.CancelRecycle();
    w.engine.Run(3);
    EXPECT_TRUE(car.gameObject().activeInHierarchy());
    EXPECT_FALSE(car.recycling);
}

TEST(AIWheelDrive, WaitsInARedLightZoneAndDrivesOnWhenItGoes) {
    TrafficWorld w;
    Vant_AIWheelDrive& car = w.Car({0, 0.1f, 0});
    car.SetWaypoint(w.Chain(0, 10, 12, 15).front());
    // The zone covers z 26 to 34. The checks widen that by 2.2, the distance from the car's centre
    // to its nose, so any overlap between car and zone counts as standing in it.
    GameObject& red = w.Zone({0, 1, 30}, {6, 2, 8}, "TrafficLamp");
    w.engine.Run(12);
    const float z = car.transform().position().z;
    EXPECT_GT(z, 26 - 2.2f) << "drove into the zone";
    EXPECT_LT(z, 34 + 2.2f) << "and stopped in it";
    EXPECT_LT(Speed(car), 1);
    EXPECT_TRUE(car.brakeLights->activeSelf()) << "brake lights on while it waits";
    // The zone vanishes with the car still inside, so the car has to notice that it is gone and
    // cannot rely on driving out of it.
    red.SetActive(false);  // green
    w.engine.Run(6);
    EXPECT_GT(car.transform().position().z, 50);
    EXPECT_FALSE(car.brakeLights->activeSelf());
}

TEST(AIWheelDrive, QueuesBehindAStandingVehicleWithoutTouchingIt) {
    TrafficWorld w;
    Vant_AIWheelDrive& car = w.Car({0, 0.1f, 0});
    car.SetWaypoint(w.Chain(0, 10, 12, 15).front());
    GameObject& bus = w.Obstacle({0, 1.5f, 60}, {2.5f, 3, 11.8f}, "Bus");
    w.engine.Run(20);
    const float nose = car.transform().position().z + 2.2f;
    // The bus is 11.8 long, so its rear is at 54.1 and the nose must come to rest between 44.1 and
    // 54.1.
    EXPECT_LT(nose, 60 - 5.9f) << "stops short of the bus";
    EXPECT_GT(nose, 60 - 5.9f - 10) << "but queues close behind it";
    Destroy(&bus, 0);  // the bus drives off
    w.engine.Run(5);
    EXPECT_GT(car.transform().position().z, 60);
}

TEST(AIWheelDrive, FrontVisualWheelsSteerWithTheirPhysicsWheels) {
    TrafficWorld w;
    Vant_AIWheelDrive& car = w.Car({0, 0.1f, 0});
    // The waypoint lies 45 degrees to the right, and half a second gives the wheels time to turn
    // without the car getting far round.
    car.SetWaypoint(&w.Waypoint({30, 0, 30}));  // hard right
    w.engine.Run(0.5f);
    Transform* visual = car.frontWheels[0].Get();
    ASSERT_NE(visual, nullptr);
    // The tyre's axis (its local y, laid along the axle) follows the steered wheel.
    const glm::vec3 axis = visual->TransformDirection({0, 1, 0});
    const glm::vec3 axle = car.frontRot * glm::vec3(1, 0, 0);
    // The absolute value accepts an axis pointing either way along the axle, as a tyre looks the
    // same from both ends.
    EXPECT_GT(std::fabs(glm::dot(axis, axle)), 0.99f);
    // Measures the angle between the axle and the car's own right side. Without it, a wheel that
    // had not steered at all would also pass the check above. The clamp keeps rounding from
    // pushing acos outside its domain.
    const float steer = std::acos(std::clamp(std::fabs(glm::dot(axle, car.transform().right())), 0.0f, 1.0f));
    EXPECT_GT(steer * Mathf::Rad2Deg, 10) << "the visual wheel turned with the steering";
}

TEST(WaypointAlter, SendsVehiclesTaggedBusToItsWaypoint) {
    TrafficWorld w;
    Vant_AIWheelDrive& car = w.Car({0, 0.1f, 0});
    Vant_AIWheelDrive& other = w.Car({6, 0.1f, 0});
    // Both cars get a matching chain and a zone of the same kind in their lane, so the tag alone
    // decides which one is redirected.
    other.gameObject().SetTag("Untagged");
    std::vector<Vant_Waypoint*> chain = w.Chain(0, 10, 10, 20);
    car.SetWaypoint(chain.front());
    other.SetWaypoint(w.Chain(6, 10, 10, 20).front());
    Vant_Waypoint& detour = w.Waypoint({-40, 0, 40}, "Detour");
    for (float x : {0.0f, 6.0f}) {
        // Each zone is 4 wide, covering x -2 to 2 and 4 to 8, so neither car touches the other's.
        GameObject& zone = w.Zone({x, 1, 20}, {4, 2, 2}, "Untagged");
        zone.AddComponent<Vant_WaypointAlter>().alterWaypoint = &detour;
    }
    w.engine.Run(7);
    // Shows that the car got as far as the zone, without which the waypoint checks would say
    // little.
    EXPECT_GT(car.transform().position().z, 20);
    EXPECT_EQ(car.waypoint.Get(), &detour);
    EXPECT_NE(other.waypoint.Get(), &detour) << "not tagged \"Bus\"";
}

}  // namespace

namespace {

// The game's own car templates sense vehicles and barriers (solid bodies on the zone layer), not
// the lamp posts and buildings by the kerb that a turning car points at.
TEST(AIWheelDrive, TheGamesCarsStopForBarriersButNotForTheKerbside) {
    for (const char* name : {"Sedan", "Taxi", "Angkot", "Bajaj", "PolisiCar"}) {
        SCOPED_TRACE(name);
        TrafficWorld w;
        GameObject* carObject = TemplateLibrary::Instantiate(name, {0, 0.1f, 0}, Mathf::Identity);
        ASSERT_NE(carObject, nullptr);
        auto* car = carObject->GetComponent<Vant_AIWheelDrive>();
        ASSERT_NE(car, nullptr);
        car->SetWaypoint(w.Chain(0, 10, 12, 15).front());
        // Post and barrier are both solid boxes; the barrier is put on the Zone layer below, and
        // that layer is what the car has to tell them apart by.
        w.Obstacle({1.5f, 2, 30}, {0.3f, 4, 0.3f}, "Street Lamp");  // a post by the way, as at a corner
        GameObject& bar = w.Obstacle({0, 1.1f, 70}, {6, 0.3f, 0.3f}, "Barrier");
        bar.SetLayer(LayerMask::NameToLayer("Zone"));
        w.engine.Run(20);
        const float z = carObject->transform().position().z;
        EXPECT_GT(z, 40) << "drove past the post";
        EXPECT_LT(z, 70) << "and stopped before the barrier";
        EXPECT_LT(Speed(*car), 1);
        Destroy(&bar, 0);  // the barrier opens
        w.engine.Run(6);
        EXPECT_GT(carObject->transform().position().z, 75);
    }
}

// Two cars meeting in the next lanes, one edged towards the middle as after a turn, each in the
// other's slanted ray: they pass each other instead of both waiting for good. A car standing
// the same way in that ray still holds the car behind.
TEST(AIWheelDrive, TheGamesCarsPassOncomingTrafficInTheNextLane) {
    struct Case {
        const char* name;
        float otherYaw;
        bool passes;
    };
    const Case cases[] = {{"oncoming car", 180, true}, {"car ahead the same way", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TrafficWorld w;
        // The cars are 2.3 apart sideways and 6.5 lengthways, and both rows use these places. Only
        // the way the second car faces, and whether it moves, differs.
        GameObject* a = TemplateLibrary::Instantiate("Sedan", {-0.3f, 0.1f, 0}, Mathf::Identity);
        GameObject* b =
            TemplateLibrary::Instantiate("Taxi", {2.0f, 0.1f, 6.5f}, Mathf::Euler(0, c.otherYaw, 0));
        ASSERT_TRUE(a && b);
        a->GetComponent<Vant_AIWheelDrive>()->SetWaypoint(w.Chain(-0.3f, 12, 12, 15).front());
        std::vector<Vant_Waypoint*> back;
        for (int i = 0; i < 12; ++i) {
            back.push_back(
                &w.Waypoint({2.0f, 0, (c.otherYaw > 90 ? -1.0f : 1.0f) * (12.0f + 15.0f * float(i))}));
            if (i > 0) back[size_t(i - 1)]->nextTargets = {back.back()};
        }
        Vant_AIWheelDrive* other = b->GetComponent<Vant_AIWheelDrive>();
        // Switching the drive off keeps the standing car in place as a plain obstacle. Left on
        // without a waypoint, it would start its own recycle and could vanish from the first car's
        // way.
        if (c.passes)
            other->SetWaypoint(back.front());
        else
            other->enabled() ? other->SetEnabled(false) : void();  // it stands there
        w.engine.Run(12);
        const float z = a->transform().position().z;
        if (c.passes) {
            EXPECT_GT(z, 30) << "the car drove on past the oncoming one";
            EXPECT_LT(b->transform().position().z, -20) << "and so did the oncoming car";
        } else {
            // Starting from z 0, the car may creep forward a little but must still be held after
            // 12 seconds, where the passing row has it beyond 30.
            EXPECT_LT(z, 4) << "the car waits behind the standing one";
        }
    }
}

}  // namespace
