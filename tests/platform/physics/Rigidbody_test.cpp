// Bodies under gravity on fixed ground, teleports, kinematic moves, forces, compound shapes and
// the layer matrix deciding what touches.
#include "platform/physics/Rigidbody.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <string>

using namespace trayek;

namespace {

// Members are built in declaration order and destroyed in reverse, so the engine exists before the
// scene is created and outlives it.
struct RigidbodyTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");

    // Flat ground at y = 0 reaching from -20 to 20 in x and z. The layer is a parameter because
    // the layer test needs ground that some bodies ignore.
    GameObject& GroundMesh(const char* layer = "Road") {
        GameObject& g = GameObject::Create("Ground", scene);
        g.SetLayer(LayerMask::NameToLayer(layer));
        std::vector<glm::vec3> v;
        std::vector<int> t;
        // A 40 x 40 grid of 2 m squares, as road meshes are.
        for (int z = 0; z <= 20; ++z)
            for (int x = 0; x <= 20; ++x) v.push_back({x * 2.0f - 20, 0, z * 2.0f - 20});
        for (int z = 0; z < 20; ++z)
            for (int x = 0; x < 20; ++x) {
                // Vertices lie row by row, 21 to a row, so i + 21 is the neighbour one row further
                // along z. For x = 1, z = 1, i is 22 and the triangles are 22, 43, 23 and 23, 43,
                // 44. This order makes cross(b - a, c - a) point up.
                int i = z * 21 + x;
                t.insert(t.end(), {i, i + 21, i + 1, i + 1, i + 21, i + 22});
            }
        g.AddComponent<MeshCollider>().SetMesh(v, t);
        return g;
    }
    // The box keeps its default size, and the resting heights in these tests count on that being
    // one unit: on ground at 0 the centre comes to rest at 0.5.
    Rigidbody& Crate(const std::string& name, glm::vec3 pos, float mass = 10, const char* layer = "Default") {
        GameObject& g = GameObject::Create(name, scene);
        g.SetLayer(LayerMask::NameToLayer(layer));
        g.transform().SetPosition(pos);
        auto& rb = g.AddComponent<Rigidbody>();
        rb.mass = mass;
        g.AddComponent<BoxCollider>();
        return rb;
    }
};

TEST_F(RigidbodyTest, BoxFallsOnAGroundMeshAndComesToRest) {
    GroundMesh();
    Rigidbody& rb = Crate("Crate", {0.3f, 3, -0.7f});
    // Half a second of free fall covers about 1.2 m, from 3 to about 1.8, so the crate is still in
    // the air here and moving at nearly 5 m/s.
    engine.Run(0.5f, 0.02f);
    EXPECT_LT(rb.transform().position().y, 2.0f);
    EXPECT_LT(rb.velocity().y, -1.0f);
    engine.Run(4.5f, 0.02f);
    const glm::vec3 p = rb.transform().position();
    EXPECT_NEAR(p.y, 0.5f, 0.03f);
    // It lands across a seam between triangles, which may shift it a little.
    EXPECT_NEAR(p.x, 0.3f, 0.1f);
    EXPECT_NEAR(p.z, -0.7f, 0.1f);
    EXPECT_LT(glm::length(rb.velocity()), 0.05f);
    EXPECT_TRUE(rb.IsSleeping());
    // A sleeping body must hold its place, so five more seconds may not shift it by even a tenth
    // of a millimetre.
    engine.Run(5.0f, 0.02f);
    EXPECT_NEAR(rb.transform().position().y, p.y, 1e-4f);
}

TEST_F(RigidbodyTest, ScaleAppliesToShapes) {
    GroundMesh();
    Rigidbody& rb = Crate("Crate", {0, 3, 0});
    // The scale is set after the collider was added, so the shape has to follow it. Doubled, the
    // box is 2 high and its centre rests at 1 instead of 0.5.
    rb.transform().SetLocalScale(glm::vec3(2));
    engine.Run(4.0f, 0.02f);
    EXPECT_NEAR(rb.transform().position().y, 1.0f, 0.03f);
}

TEST_F(RigidbodyTest, LayerMatrixDecidesWhatTouches) {
    GroundMesh("Vehicle");
    Rigidbody& person = Crate("Person", {-3, 2, 0}, 70, "Passenger");
    Rigidbody& car = Crate("Car", {3, 2, 0}, 1000, "Player");
    engine.Run(2.0f, 0.02f);
    EXPECT_LT(person.transform().position().y, -2.0f);  // Passenger ignores Vehicle
    EXPECT_NEAR(car.transform().position().y, 0.5f, 0.03f);
    // The car is already resting on the ground, so the new rule has to release an existing contact
    // and not just prevent later ones. One second of fall then takes it from 0.5 to about -4.4.
    Physics::IgnoreLayerCollision(LayerMask::NameToLayer("Player"), LayerMask::NameToLayer("Vehicle"));
    engine.Run(1.0f, 0.02f);
    EXPECT_LT(car.transform().position().y, -1.0f);
}

TEST_F(RigidbodyTest, SettingTheTransformTeleportsAndKeepsTheVelocity) {
    Rigidbody& rb = Crate("Crate", {0, 0, 0});
    // Without gravity the position depends on the velocity alone: 1 m/s over 0.02 s moves the body
    // 0.02.
    rb.useGravity = false;
    rb.SetVelocity({1, 0, 0});
    engine.Step(0.02f);
    EXPECT_NEAR(rb.transform().position().x, 0.02f, 1e-4f);
    // The pose is changed between steps. The next step has to start from it and add its own 0.02,
    // which gives 100.02.
    rb.transform().SetPosition({100, 5, 0});
    rb.transform().SetRotation(Mathf::Euler(0, 90, 0));
    engine.Step(0.02f);
    EXPECT_NEAR(rb.transform().position().x, 100.02f, 1e-3f);
    EXPECT_NEAR(rb.transform().position().y, 5.0f, 1e-4f);
    EXPECT_NEAR(rb.transform().eulerAngles().y, 90.0f, 1e-2f);
    EXPECT_NEAR(rb.velocity().x, 1.0f, 1e-4f);
    // Drawing between the last two steps interpolates; a teleport does not smear.
    glm::vec3 pos;
    glm::quat rot;
    // The last step ran from 100 to 100.02, so halfway is 100.01. Had the pose from before the
    // teleport, 0.02, stayed as the starting point, the result would be about 50.
    rb.InterpolatedPose(0.5f, pos, rot);
    EXPECT_NEAR(pos.x, 100.01f, 1e-3f);
    rb.transform().SetPosition({0, 0, 0});
    engine.Step(0.02f);
    // Fraction 0 asks for the start of the last step, which must be the teleport's target 0 and
    // not the earlier 100.02.
    rb.InterpolatedPose(0.0f, pos, rot);
    EXPECT_NEAR(pos.x, 0.0f, 1e-3f);
}

TEST_F(RigidbodyTest, ForceModes) {
    struct Case {
        const char* name;
        ForceMode mode;
        float mass;
        float expectedSpeed;  // after one 0.02 s step with a push of 10 along x
    };
    // The expected speeds come to 0.1, 0.2, 5 and 10. Force and Acceleration are multiplied by the
    // step length, while Force and Impulse are divided by the mass.
    const Case cases[] = {
        {"force over the step", ForceMode::Force, 2, 10.0f / 2 * 0.02f},
        {"acceleration ignores mass", ForceMode::Acceleration, 2, 10.0f * 0.02f},
        {"impulse", ForceMode::Impulse, 2, 10.0f / 2},
        {"velocity change ignores mass", ForceMode::VelocityChange, 2, 10.0f},
    };
    for (const Case& c : cases) {
        Rigidbody& rb = Crate(c.name, {0, 0, 0}, c.mass);
        rb.useGravity = false;
        engine.Step(0.02f);
        rb.AddForce({10, 0, 0}, c.mode);
        engine.Step(0.02f);
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-3f) << c.name;
        // Every case starts at the origin, so the finished crate is switched off before the next
        // one appears in the same place. Otherwise the overlapping boxes would push each other and
        // spoil the speed.
        rb.gameObject().SetActive(false);
    }
}

TEST_F(RigidbodyTest, TorqueAndOffCentreForcesTurnUnlessFrozen) {
    Rigidbody& a = Crate("A", {0, 0, 0});
    Rigidbody& b = Crate("B", {10, 0, 0});
    a.useGravity = b.useGravity = false;
    b.constraints = RigidbodyConstraints::FreezeRotation;
    engine.Step(0.02f);
    // A push along z, half a metre off centre along x, turns the body about y. The linear part is
    // 50 / 10 = 5 m/s for both crates, whether or not they may turn.
    a.AddForceAtPosition({0, 0, 50}, a.transform().position() + glm::vec3(0.5f, 0, 0), ForceMode::Impulse);
    b.AddForceAtPosition({0, 0, 50}, b.transform().position() + glm::vec3(0.5f, 0, 0), ForceMode::Impulse);
    engine.Step(0.02f);
    EXPECT_GT(glm::length(a.angularVelocity()), 1.0f);
    EXPECT_NEAR(glm::length(b.angularVelocity()), 0.0f, 1e-5f);
    EXPECT_NEAR(a.velocity().z, 5.0f, 1e-3f);
    EXPECT_NEAR(b.velocity().z, 5.0f, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicBodyPushesAndIsNotPushed) {
    GroundMesh();
    Rigidbody& crate = Crate("Crate", {0, 0.5f, 0});
    Rigidbody& pusher = Crate("Pusher", {-2, 0.5f, 0}, 1000);
    pusher.isKinematic = true;
    pusher.transform().SetLocalScale({1, 1, 3});
    engine.Run(0.5f, 0.02f);
    for (int i = 0; i < 100; ++i) {
        // A hundred moves of 0.04 carry the pusher from -2 to 2. Its front face ends at 2.5, so a
        // crate pushed ahead of it has its centre near 3. The pusher's own height must stay 0.5,
        // since gravity does not move a kinematic body.
        pusher.MovePosition(pusher.position() + glm::vec3(0.04f, 0, 0));
        engine.Step(0.02f);
    }
    EXPECT_NEAR(pusher.transform().position().x, 2.0f, 1e-3f);
    EXPECT_NEAR(pusher.transform().position().y, 0.5f, 1e-4f);
    EXPECT_GT(crate.transform().position().x, 2.7f);
}

TEST_F(RigidbodyTest, PartsOnChildrenFormOneBodyWithItsCentreOfMass) {
    GroundMesh();
    GameObject& bus = GameObject::Create("Bus", scene);
    bus.transform().SetPosition({0, 3, 0});
    auto& rb = bus.AddComponent<Rigidbody>();
    rb.mass = 100;
    GameObject& front = GameObject::Create("Front", scene);
    front.transform().SetParent(&bus.transform(), false);
    front.transform().SetLocalPosition({0, 0, 2});
    // The front part covers z from 1 to 3 and the rear one from -3 to 1, so they meet without gap
    // or overlap. Both colliders are added after the body and still have to join it.
    front.AddComponent<BoxCollider>().size = {2, 1, 2};
    GameObject& rear = GameObject::Create("Rear", scene);
    rear.transform().SetParent(&bus.transform(), false);
    rear.transform().SetLocalPosition({0, 0, -1});
    rear.AddComponent<BoxCollider>().size = {2, 1, 4};
    // Volumes 4 at z=2 and 8 at z=-1: the centre sits at z=0.
    EXPECT_NEAR(rb.centerOfMass().z, 0.0f, 1e-4f);
    EXPECT_EQ(front.GetComponent<BoxCollider>()->attachedRigidbody(), &rb);
    engine.Run(4.0f, 0.02f);
    EXPECT_NEAR(bus.transform().position().y, 0.5f, 0.03f);
    EXPECT_NEAR(bus.transform().eulerAngles().x, 0.0f, 0.5f);
    EXPECT_NEAR(front.transform().position().z, 2.0f, 0.02f);

    // Without the body, the parts are fixed colliders where they are.
    rb.SetEnabled(false);
    EXPECT_EQ(front.GetComponent<BoxCollider>()->attachedRigidbody(), nullptr);
    engine.Run(1.0f, 0.02f);
    EXPECT_NEAR(bus.transform().position().y, 0.5f, 0.03f);
    EXPECT_TRUE(Physics::Raycast({0, 5, 2}, {0, -1, 0}, 10.0f));
}

}  // namespace
