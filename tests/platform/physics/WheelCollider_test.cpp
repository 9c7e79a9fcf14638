// A four-wheeled car on flat ground: parking, driving, braking, steering, and driving across a
// trigger volume without losing grip.
#include "platform/physics/WheelCollider.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

using namespace trayek;

namespace {

// A global, because the counting component is created by the engine and the test reads the total
// from outside. The fixture's constructor sets it back to 0 for each test.
int zoneEnters = 0;

class ZoneCounter : public Component {
protected:
    void OnTriggerEnter(Collider&) override { ++zoneEnters; }
};

// The pointers are borrowed from objects in the scene, so a Car is of no use once its root object
// or its engine is gone.
struct Car {
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;  // front left, front right, rear left, rear right

    // Only the rear pair is driven. The value stays on the wheels until it is set again, so a
    // later Brake works against it.
    void Drive(float torque) {
        for (int i = 2; i < 4; ++i) wheels[i]->motorTorque = torque;
    }
    void Brake(float torque) {
        for (WheelCollider* w : wheels) w->brakeTorque = torque;
    }
    // Positive degrees turn the front pair to the right, towards +x for a car facing +z.
    void Steer(float degrees) {
        for (int i = 0; i < 2; ++i) wheels[i]->steerAngle = degrees;
    }
    float speed() const { return glm::length(body->velocity()); }
    glm::vec3 position() const { return body->transform().position(); }
};

struct WheelTest : ::testing::Test {
    // Held so that a test can end it and run engines of its own (one engine runs at a time).
    std::optional<Engine> held{std::in_place};
    // This refers into held, so it must not be used after a test has called held.reset().
    Engine& engine = *held;
    Scene scene = SceneManager::CreateScene("Test");
    WheelTest() { zoneEnters = 0; }

    // The box is 1 high and centred at -0.5, which puts the surface the wheels stand on at y = 0.
    GameObject& Ground(const char* layer = "Road") {
        GameObject& g = GameObject::Create("Ground", scene);
        g.SetLayer(LayerMask::NameToLayer(layer));
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().size = {400, 1, 1000};
        return g;
    }

    // Builds the body first, then a shell and four wheels as children. The wheels are pushed in
    // the order of the spots, front pair first, and Drive and Steer depend on that order.
    Car MakeCar(glm::vec3 at = {0, 0.8f, 0}) {
        Car car;
        GameObject& root = GameObject::Create("Car", scene);
        root.SetLayer(LayerMask::NameToLayer("Vehicle"));
        root.transform().SetPosition(at);
        car.body = &root.AddComponent<Rigidbody>();
        car.body->mass = 1200;
        car.body->angularDrag = 0.05f;
        GameObject& shell = GameObject::Create("Shell", scene);
        shell.SetLayer(root.layer());
        shell.transform().SetParent(&root.transform(), false);
        // The shell's underside is 0.25 below the root. At rest the root stands at about 0.57, so
        // the shell hangs some 0.3 above the ground and the wheels alone carry the car.
        shell.transform().SetLocalPosition({0, 0.1f, 0});
        shell.AddComponent<BoxCollider>().size = {1.8f, 0.7f, 4.2f};
        const glm::vec3 spots[] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
        for (int i = 0; i < 4; ++i) {
            GameObject& w = GameObject::Create("Wheel" + std::to_string(i), scene);
            w.transform().SetParent(&root.transform(), false);
            w.transform().SetLocalPosition(spots[i]);
            auto& wc = w.AddComponent<WheelCollider>();
            wc.radius = 0.35f;
            wc.suspensionDistance = 0.3f;
            car.wheels.push_back(&wc);
        }
        return car;
    }
    bool AllGrounded(const Car& car) {
        for (WheelCollider* w : car.wheels)
            if (!w->isGrounded()) return false;
        return true;
    }
};

TEST_F(WheelTest, ParkedCarRestsWithoutCreeping) {
    Ground();
    Car car = MakeCar();
    engine.Run(3.0f, 0.02f);
    ASSERT_TRUE(AllGrounded(car));
    EXPECT_EQ(Engine::Current().System<PhysicsWorld>().vehicleCount(), 1);
    const glm::vec3 start = car.position();
    // Resting on springs: the load compresses each of them by m g / (4 k).
    EXPECT_NEAR(start.y, 0.35f + 0.3f - 1200 * 9.81f / (4 * 35000.0f), 0.01f);
    // These steps make up 60 s, long enough for a slow creep to add up to more than the centimetre
    // allowed.
    for (int i = 0; i < 3000; ++i) engine.Step(0.02f);
    const glm::vec3 end = car.position();
    EXPECT_LT(glm::length(glm::vec2(end.x - start.x, end.z - start.z)), 0.01f);
    EXPECT_NEAR(end.y, start.y, 0.005f);
    EXPECT_LT(car.speed(), 0.01f);
    EXPECT_NEAR(car.body->transform().eulerAngles().y, 0.0f, 0.1f);
    // Unlike a crate at rest, a parked car is expected to stay awake.
    EXPECT_FALSE(car.body->IsSleeping());
    WheelHit hit;
    ASSERT_TRUE(car.wheels[0]->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->gameObject().name, "Ground");
    // Each wheel carries a quarter of the weight, about 2943 N. The tolerance is 5% of the whole
    // weight, about 589 N.
    EXPECT_NEAR(hit.force, 1200 * 9.81f / 4, 1200 * 9.81f * 0.05f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    glm::vec3 pos;
    glm::quat rot;
    car.wheels[0]->GetWorldPose(pos, rot);
    // The wheel's centre stands one radius above the ground, however far the spring is compressed.
    EXPECT_NEAR(pos.y, 0.35f, 0.01f);
    EXPECT_NEAR(pos.x, -0.8f, 0.01f);
}

TEST_F(WheelTest, MotorDrivesForwardAndBrakesStop) {
    Ground();
    Car car = MakeCar();
    engine.Run(1.0f, 0.02f);
    // Two wheels at 600 with a radius of 0.35 push with about 3430 N, or 2.9 m/s² for 1200 kg.
    // Five seconds could give some 14 m/s, so the limit of 8 leaves ample room for losses.
    car.Drive(600);
    engine.Run(5.0f, 0.02f);
    const float v = car.body->velocity().z;
    EXPECT_GT(v, 8.0f);
    EXPECT_NEAR(car.body->velocity().x, 0.0f, 0.05f);
    // The wheel turns at the ground speed: rpm × 2π / 60 × r.
    const float wheelSpeed = car.wheels[3]->rpm() * 2 * Mathf::PI / 60 * car.wheels[3]->radius;
    // At 10 m/s, for example, a wheel of radius 0.35 should turn at about 273 rpm. The 3% leaves
    // room for a little slip.
    EXPECT_NEAR(wheelSpeed, v, v * 0.03f);
    // The front wheels get no torque, so they can only be turned by rolling over the ground.
    EXPECT_GT(car.wheels[0]->rpm(), 0.0f);

    glm::quat before, after;
    glm::vec3 p;
    car.wheels[0]->GetWorldPose(p, before);
    engine.Step(0.02f);
    car.wheels[0]->GetWorldPose(p, after);
    // The dot product is the cosine of half the angle between the two poses, and its sign is
    // dropped because q and -q are the same rotation. The two limits mean that one step turns the
    // wheel by more than about 0.5° and less than about 52°.
    EXPECT_GT(std::abs(glm::dot(before, after)), 0.9f);
    EXPECT_LT(std::abs(glm::dot(before, after)), 0.99999f);  // it spins

    // Braking with the motor still pushing: the brake wins.
    car.Brake(3000);
    engine.Run(4.0f, 0.02f);
    EXPECT_TRUE(AllGrounded(car));
    EXPECT_LT(car.speed(), 0.05f);
    const glm::vec3 stop = car.position();
    // The brakes are still on, so releasing the motor must not let the car roll from where it
    // stopped.
    car.Drive(0);
    engine.Run(5.0f, 0.02f);
    EXPECT_LT(glm::distance(stop, car.position()), 0.02f);
}

TEST_F(WheelTest, SteeringRightTurnsRight) {
    Ground();
    Car car = MakeCar();
    engine.Run(1.0f, 0.02f);
    car.Drive(400);
    car.Steer(15);
    engine.Run(4.0f, 0.02f);
    EXPECT_GT(car.position().x, 1.0f);
    const float heading = car.body->transform().eulerAngles().y;
    EXPECT_GT(heading, 20.0f);
    // A left turn reported as, say, 340 degrees would pass the check above, so the upper limit is
    // needed to rule it out.
    EXPECT_LT(heading, 180.0f);
}

TEST_F(WheelTest, DrivingOverATriggerKeepsGrip) {
    held.reset();
    auto run = [&](bool withTrigger) {
        Engine e;
        Scene s = SceneManager::CreateScene("Run");
        // Ground and MakeCar build in the fixture's scene, so it has to be pointed at this run's
        // scene before they are called.
        scene = s;
        Ground();
        if (withTrigger) {
            GameObject& zone = GameObject::Create("Zone", s);
            zone.SetLayer(LayerMask::NameToLayer("Zone"));
            zone.transform().SetPosition({0, 1, 40});
            auto& box = zone.AddComponent<BoxCollider>();
            box.isTrigger = true;
            // The volume reaches from z = 10 to 70 and from y = -1 to 3, so it also covers the
            // road surface under the wheels. The car starts outside it and enters on the way.
            box.size = {20, 4, 60};
            zone.AddComponent<ZoneCounter>();
        }
        Car car = MakeCar();
        e.Run(1.0f, 0.02f);
        car.Drive(600);
        bool grounded = true;
        for (int i = 0; i < 300; ++i) {
            e.Step(0.02f);
            grounded = grounded && AllGrounded(car);
        }
        EXPECT_TRUE(grounded);
        EXPECT_GT(car.position().z, 30.0f);  // well inside the volume
        return car.body->velocity().z;
    };
    const float plain = run(false);
    const float overTrigger = run(true);
    // The counter runs on through both runs. The plain one has no zone and adds nothing, so the
    // single entry comes from the second.
    EXPECT_EQ(zoneEnters, 1);
    EXPECT_NEAR(overTrigger, plain, plain * 0.03f);
}

TEST_F(WheelTest, AnInstantiatedCopyDrivesOnItsOwn) {
    Ground();
    Car car = MakeCar();
    // The copy stands 10 m to the side, clear of the original. The quaternion takes w first, so
    // this is no rotation.
    GameObject& copy = Instantiate(car.body->gameObject(), {10, 0.8f, 0}, glm::quat(1, 0, 0, 0));
    auto wheels = copy.GetComponentsInChildren<WheelCollider>();
    ASSERT_EQ(wheels.size(), 4u);
    engine.Run(1.0f, 0.02f);
    EXPECT_EQ(Engine::Current().System<PhysicsWorld>().vehicleCount(), 2);
    for (WheelCollider* w : wheels) {
        // A copied wheel must belong to the copy's body and not to the body it was copied from.
        EXPECT_EQ(w->attachedRigidbody(), copy.GetComponent<Rigidbody>());
        EXPECT_TRUE(w->isGrounded());
    }
    // Torque goes to the original's wheels alone, so the copy staying at z = 0 shows that the two
    // share no wheel state.
    car.Drive(600);
    engine.Run(2.0f, 0.02f);
    EXPECT_GT(car.position().z, 2.0f);
    EXPECT_NEAR(copy.transform().position().z, 0.0f, 0.01f);
    // The original gone, the copy still stands on its wheels.
    Destroy(&car.body->gameObject());
    // From here on car points at a destroyed object, so only the copy's wheels are looked at.
    engine.Run(1.0f, 0.02f);
    EXPECT_EQ(Engine::Current().System<PhysicsWorld>().vehicleCount(), 1);
    EXPECT_TRUE(wheels[0]->isGrounded());
}

TEST_F(WheelTest, WheelsIgnoreGroundOnLayersTheBodyDoesNotMeet) {
    // The car's body is on Vehicle, which does not meet Passenger, so the wheels must find no
    // ground either. In 1.5 s the car falls about 11 m, far below the limit of -3.
    Ground("Passenger");
    Car car = MakeCar();
    engine.Run(1.5f, 0.02f);
    EXPECT_LT(car.position().y, -3.0f);
    EXPECT_FALSE(AllGrounded(car));
}

TEST_F(WheelTest, SubstepsAndWheelChangesKeepTheCarStable) {
    Ground();
    Car car = MakeCar();
    car.wheels[0]->ConfigureVehicleSubsteps(5, 12, 15);
    engine.Run(3.0f, 0.02f);
    const glm::vec3 start = car.position();
    engine.Run(10.0f, 0.02f);
    EXPECT_LT(glm::distance(start, car.position()), 0.01f);
    // A wheel switched off lets that corner drop; switched on again, the car stands level.
    car.wheels[1]->gameObject().SetActive(false);
    engine.Run(2.0f, 0.02f);
    EXPECT_LT(car.position().y, start.y - 0.05f);
    car.wheels[1]->gameObject().SetActive(true);
    engine.Run(3.0f, 0.02f);
    EXPECT_TRUE(AllGrounded(car));
    EXPECT_NEAR(car.position().y, start.y, 0.02f);
}

}  // namespace
