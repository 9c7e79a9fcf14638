// Ray casts, line tests, sphere overlaps and sweeps against layer masks and trigger policy, and
// the layer collision matrix with its settings file.
#include "platform/physics/Physics.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/FieldCodecs.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

using namespace trayek;

namespace {

// Builds small scenes of colliders and checks what rays, lines, spheres and sweeps report about
// them, then checks which layers ignore each other. Each test has its own engine and scene, with
// the engine created first. Many queries run straight after a collider is added, without a step,
// so new colliders must be found at once; a later move is checked only after a sync or a step.
// Expected distances follow from the box faces, which lie half a size from the centre.
struct PhysicsQueryTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");

    // No Rigidbody is added, so these are fixed colliders and a hit on one has a null rigidbody.
    BoxCollider& Box(const std::string& name, glm::vec3 pos, glm::vec3 size, const char* layer = "Default",
                     bool trigger = false) {
        GameObject& g = GameObject::Create(name, scene);
        g.transform().SetPosition(pos);
        g.SetLayer(LayerMask::NameToLayer(layer));
        auto& b = g.AddComponent<BoxCollider>();
        b.size = size;
        b.isTrigger = trigger;
        return b;
    }
};

TEST_F(PhysicsQueryTest, RayHitsTheNearestColliderWithItsObjectAndLayer) {
    Box("Near", {0, 0, 5}, glm::vec3(1), "Vehicle");
    Box("Far", {0, 0, 10}, glm::vec3(1));
    RaycastHit hit;
    // The direction has length 2, yet the distance must come out in world units: the near face is
    // at 5 - 0.5 = 4.5.
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, 100));
    EXPECT_EQ(hit.gameObject->name, "Near");
    // Without a Rigidbody the body object is the collider's own object.
    EXPECT_EQ(hit.bodyObject, hit.gameObject);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.layer, LayerMask::NameToLayer("Vehicle"));
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.5f, 1e-3f);
    // The normal points back towards the start of the ray.
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    EXPECT_FALSE(hit.isTrigger);
}

TEST_F(PhysicsQueryTest, RayCases) {
    struct Case {
        const char* name;
        glm::vec3 origin, dir;
        float length;
        uint32_t mask;
        QueryTriggers triggers;
        const char* expect;  // object hit, or "" for none
    };
    // Along +z the near faces come in the order Zone 2.5, Car 5.5, Wall 9.5. The Room spans x = 18
    // to 22, off to the side.
    Box("Wall", {0, 0, 10}, {4, 4, 1});
    Box("Car", {0, 0, 6}, glm::vec3(1), "Vehicle");
    Box("Zone", {0, 0, 3}, glm::vec3(1), "Zone", true);
    Box("Room", {20, 0, 0}, glm::vec3(4));
    const uint32_t all = LayerMask::Everything;
    // A length of 2 ends before the Zone's face at 2.5, and a sideways length of 15 ends before
    // the Room's at 18. A ray starting inside a collider, solid or trigger, skips it and goes on:
    // from the car's centre at z = 6 it meets the Wall 3.5 further on. A zero direction or an
    // empty mask gives no hit.
    const Case cases[] = {
        {"hits the trigger first by default", {0, 0, 0}, {0, 0, 1}, 50, all, QueryTriggers::Collide, "Zone"},
        {"ignoring triggers passes through", {0, 0, 0}, {0, 0, 1}, 50, all, QueryTriggers::Ignore, "Car"},
        {"mask leaves out the vehicle",
         {0, 0, 0},
         {0, 0, 1},
         50,
         LayerMask::GetMask("Default"),
         QueryTriggers::Collide,
         "Wall"},
        {"too short", {0, 0, 0}, {0, 0, 1}, 2, all, QueryTriggers::Collide, ""},
        {"misses sideways", {0, 0, 0}, {1, 0, 0}, 15, all, QueryTriggers::Collide, ""},
        {"starting inside a box ignores it", {20, 0, 0}, {1, 0, 0}, 10, all, QueryTriggers::Collide, ""},
        {"starting inside the car sees the wall",
         {0, 0, 6},
         {0, 0, 1},
         10,
         all,
         QueryTriggers::Collide,
         "Wall"},
        {"inside a trigger ignores it", {0, 0, 3}, {0, 0, 1}, 50, all, QueryTriggers::Collide, "Car"},
        {"empty mask", {0, 0, 0}, {0, 0, 1}, 50, 0, QueryTriggers::Collide, ""},
        {"zero direction", {0, 0, 0}, {0, 0, 0}, 50, all, QueryTriggers::Collide, ""},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so an object from an earlier hit cannot pass for this one's.
        RaycastHit hit;
        bool got = Physics::Raycast(c.origin, c.dir, hit, c.length, c.mask, c.triggers);
        EXPECT_EQ(got, c.expect[0] != 0) << c.name;
        // The object is read only after a hit, since a miss leaves it null here.
        EXPECT_EQ(got ? hit.gameObject->name : std::string(), c.expect) << c.name;
        // The form without a hit result must give the same answer.
        EXPECT_EQ(Physics::Raycast(c.origin, c.dir, c.length, c.mask, c.triggers), got) << c.name;
    }
}

TEST_F(PhysicsQueryTest, RaysFromInsideEveryShapeIgnoreIt) {
    GameObject& s = GameObject::Create("Ball", scene);
    s.AddComponent<SphereCollider>().radius = 1;
    GameObject& c = GameObject::Create("Pole", scene);
    c.transform().SetPosition({5, 0, 0});
    c.AddComponent<CapsuleCollider>();
    // One start point inside each shape, both off centre so that no ray runs from the exact
    // middle.
    for (glm::vec3 o : {glm::vec3(0.2f, 0.1f, 0), glm::vec3(5, 0.6f, 0.1f)}) {
        for (glm::vec3 d : {glm::vec3(0, 1, 0), glm::vec3(0, 0, -1), glm::vec3(1, 1, 1)}) {
            RaycastHit hit;
            // The shapes stand 5 apart, so a reach of 3 in these directions cannot meet the other
            // one; a hit could only be the shape around the start.
            EXPECT_FALSE(Physics::Raycast(o, d, hit, 3.0f))
                << o.x << " " << d.x << d.y << d.z << " hit " << (hit.gameObject ? hit.gameObject->name : "");
        }
    }
    // From outside, both are hit.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f));
    EXPECT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, 10.0f));
}

TEST_F(PhysicsQueryTest, RayOnABodyReportsTheBodyObjectAndPart) {
    GameObject& bus = GameObject::Create("Bus", scene);
    bus.transform().SetPosition({0, 0, 10});
    bus.SetLayer(LayerMask::NameToLayer("Player"));
    bus.AddComponent<Rigidbody>().useGravity = false;
    GameObject& cab = GameObject::Create("Cab", scene);
    // The parts keep their local offsets under the bus, which puts Cab at z = 12 and Rear at z =
    // 8.
    cab.transform().SetParent(&bus.transform(), false);
    cab.transform().SetLocalPosition({0, 0, 2});
    cab.AddComponent<BoxCollider>();
    GameObject& rear = GameObject::Create("Rear", scene);
    rear.transform().SetParent(&bus.transform(), false);
    rear.transform().SetLocalPosition({0, 0, -2});
    rear.AddComponent<BoxCollider>();

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 50));
    // The hit names the part that holds the collider, while the body object, the transform and the
    // rigidbody all lead to the bus.
    EXPECT_EQ(hit.gameObject->name, "Rear");
    EXPECT_EQ(hit.bodyObject->name, "Bus");
    EXPECT_EQ(hit.transform(), &bus.transform());
    EXPECT_EQ(hit.rigidbody, bus.GetComponent<Rigidbody>());
    // Rear's centre is at 10 - 2 = 8, so its near face is at 7.5.
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    // Seen from the other end, Cab's face at z = 12.5 comes first.
    ASSERT_TRUE(Physics::Raycast({0, 0, 30}, {0, 0, -1}, hit, 50));
    EXPECT_EQ(hit.gameObject->name, "Cab");
    // The parts' own layers decide the mask (here the parts are on Default, the body on Player).
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 50, LayerMask::GetMask("Player")));
}

TEST_F(PhysicsQueryTest, LinecastAndRaycastAll) {
    Box("A", {0, 0, 2}, glm::vec3(1));
    Box("C", {0, 0, 8}, glm::vec3(1));
    // Created last but standing in the middle, so the order "ABC" below can come only from sorting
    // by distance.
    Box("B", {0, 0, 5}, glm::vec3(1), "Zone", true);
    RaycastHit hit;
    // The line stops at z = 1, short of A's face at 1.5.
    EXPECT_FALSE(Physics::Linecast({0, 0, -5}, {0, 0, 1}));
    // The second point is the end of the line and not a direction; coming from z = 10, the first
    // face is C's at 8.5.
    ASSERT_TRUE(Physics::Linecast({0, 0, 10}, {0, 0, 0}, hit));
    EXPECT_EQ(hit.gameObject->name, "C");
    // A line without length hits nothing.
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {0, 0, 0}));

    auto all = Physics::RaycastAll({0, 0, -1}, {0, 0, 1}, 20);
    std::string order;
    for (auto& h : all) order += h.gameObject->name;
    EXPECT_EQ(order, "ABC");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_TRUE(all[1].isTrigger);
    EXPECT_LT(all[0].distance, all[1].distance);
    // Leaving out triggers drops B and keeps A and C.
    EXPECT_EQ(
        Physics::RaycastAll({0, 0, -1}, {0, 0, 1}, 20, LayerMask::Everything, QueryTriggers::Ignore).size(),
        2u);
    // From z = -1 a length of 6 ends at z = 5, past B's face at 4.5 but short of C's at 7.5.
    EXPECT_EQ(Physics::RaycastAll({0, 0, -1}, {0, 0, 1}, 6).size(), 2u);
}

TEST_F(PhysicsQueryTest, SphereOverlapsAndSweeps) {
    Box("Car", {3, 0, 0}, glm::vec3(2), "Vehicle");
    Box("Zone", {-3, 0, 0}, glm::vec3(2), "Zone", true);
    GameObject& p = GameObject::Create("Person", scene);
    p.transform().SetPosition({0, 0, 3});
    p.SetLayer(LayerMask::NameToLayer("Passenger"));
    p.AddComponent<CapsuleCollider>().radius = 0.3f;
    auto names = [](const std::vector<Collider*>& v) {
        std::vector<std::string> n;
        for (Collider* c : v) n.push_back(c->gameObject().name);
        // Sorted so that the checks do not depend on the order in which the overlaps are returned.
        std::sort(n.begin(), n.end());
        std::string s;
        for (auto& x : n) s += x + " ";
        return s;
    };
    // The nearest faces of Car and Zone are 2 away, so a radius of 1 touches nothing and 2.05
    // reaches both.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 1.0f)), "");
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.05f)), "Car Zone ");
    // Person stands 3 away with a radius of 0.3, so its surface is 2.7 away and needs this larger
    // sphere.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 2.75f)), "Car Person Zone ");
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 5, LayerMask::GetMask("Vehicle", "Passenger"))),
              "Car Person ");
    // The mask lets everything through here; Zone is missing only because it is a trigger.
    EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 5, LayerMask::Everything, QueryTriggers::Ignore)),
              "Car Person ");
    EXPECT_EQ(names(Physics::OverlapSphere({3, 0, 0}, 0.1f)), "Car ");  // wholly inside counts
    EXPECT_TRUE(Physics::CheckSphere({0, 0, 0}, 2.05f, LayerMask::GetMask("Vehicle")));
    EXPECT_FALSE(Physics::CheckSphere({0, 0, 0}, 2.05f, LayerMask::GetMask("Passenger")));

    RaycastHit hit;
    // The distance is how far the centre travels: the car's face at x = 2 less the radius 0.5
    // gives 1.5. The hit point lies on the face itself, at x = 2.
    ASSERT_TRUE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit, 10));
    EXPECT_EQ(hit.gameObject->name, "Car");
    EXPECT_NEAR(hit.distance, 1.5f, 0.05f);
    EXPECT_NEAR(hit.point.x, 2.0f, 0.05f);
    // After a travel of 1 the front of the sphere is only at x = 1.5.
    EXPECT_FALSE(Physics::SphereCast({0, 0, 0}, 0.5f, {1, 0, 0}, hit, 1.0f));
    // A sphere that already touches the car at the start does not report it.
    EXPECT_FALSE(Physics::SphereCast({1.8f, 0, 0}, 0.5f, {0, 1, 0}, hit, 5.0f));
}

TEST_F(PhysicsQueryTest, MovedFixedCollidersAreSeenAfterSyncOrStep) {
    BoxCollider& b = Box("Sign", {0, 0, 5}, glm::vec3(1));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    b.transform().SetPosition({10, 0, 5});
    // Brings the move into the queries without running a step; the next move is taken up by a step
    // instead.
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    b.transform().SetPosition({0, 0, 5});
    engine.Step(0.02f);
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
    // Scale and size changes rebuild the shape.
    b.size = {1, 1, 6};
    engine.Step(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f));
    // The box is now 6 long around z = 5, so its near face is at 5 - 3 = 2.
    EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
    b.transform().SetLocalScale({1, 1, 0.5f});
    engine.Step(0.02f);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 10.0f));
    // Scale multiplies the size: 6 * 0.5 = 3 long, with the near face at 5 - 1.5 = 3.5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    b.gameObject().SetActive(false);
    // No step or sync comes before this ray, so switching the object off must take its collider
    // out of the queries at once.
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 10.0f));
}

TEST_F(PhysicsQueryTest, MeshColliderIsHitOnItsTriangles) {
    GameObject& road = GameObject::Create("Road", scene);
    road.SetLayer(LayerMask::NameToLayer("Road"));
    road.transform().SetPosition({0, 1, 0});
    // Two triangles form a flat square at the object's height, y = 1. The vertex order makes their
    // normals point up, towards the ray below.
    road.AddComponent<MeshCollider>().SetMesh({{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}},
                                              {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 4}, {0, -1, 0}, hit, 10.0f));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
    EXPECT_EQ(hit.gameObject->name, "Road");
    // The square ends at x = 10, so this ray passes beside it.
    EXPECT_FALSE(Physics::Raycast({11, 5, 4}, {0, -1, 0}, 10.0f));
    // The centre is 0.5 above the surface, within the radius of 0.6; the next sphere is 1.5 above
    // and misses.
    EXPECT_EQ(Physics::OverlapSphere({0, 1.5f, 0}, 0.6f).size(), 1u);
    EXPECT_EQ(Physics::OverlapSphere({0, 2.5f, 0}, 0.6f).size(), 0u);
}

TEST_F(PhysicsQueryTest, BadMeshIsReportedAndSkipped) {
    // In place before the mesh is set, so the message is caught whether it is logged then or
    // during the ray cast.
    LogCapture cap;
    GameObject& g = GameObject::Create("Broken", scene);
    // Three vertices allow the indices 0 to 2. The 5 is the third index, which the message counts
    // from zero as "at 2".
    g.AddComponent<MeshCollider>().SetMesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 5});
    // The ray goes down through the area that the three vertices span, so a miss shows that no
    // surface was made there.
    EXPECT_FALSE(Physics::Raycast({0.2f, 1, 0.2f}, {0, -1, 0}, 5.0f));
    EXPECT_TRUE(cap.Contains("MeshCollider on \"Broken\": triangle index 5 at 2 is outside the 3 vertices"));
}

TEST_F(PhysicsQueryTest, ComponentsAreBuiltFromSceneData) {
    // The fields built below hold no references to other objects, so a resolver that always fails
    // is enough; a reference would show up as a read error.
    struct NoRefs : LoadContext {
        Object* Resolve(const std::string&, std::string& error) override {
            error = "none";
            return nullptr;
        }
    } ctx;
    // Follows the path of loaded data: find the type by name, create a loose component, read each
    // field through its codec, then attach it. The values are therefore in place before the
    // component joins its object.
    auto build = [&](GameObject& g, const char* type, const nlohmann::json& fields) -> Component& {
        const TypeInfo* info = ComponentRegistry::Find(type);
        EXPECT_NE(info, nullptr) << type;
        auto c = info->create();
        for (auto& [name, value] : fields.items()) {
            const FieldInfo* f = info->FindField(name);
            EXPECT_NE(f, nullptr) << type << "." << name;
            std::string error;
            // EXPECT_NE records a failure but does not stop the test, so an unknown field must be
            // skipped here.
            if (f) {
                EXPECT_TRUE(f->Read(*c, value, ctx, error)) << type << "." << name << ": " << error;
            }
        }
        // Ownership passes to the object; the returned reference is the attached component.
        return g.AddComponent(std::move(c));
    };
    GameObject& zone = GameObject::Create("Zone", scene);
    zone.transform().SetPosition({0, 0, 10});
    build(zone, "BoxCollider", {{"size", {2, 2, 4}}, {"center", {0, 0, 1}}, {"isTrigger", true}});
    GameObject& ball = GameObject::Create("Ball", scene);
    ball.transform().SetPosition({5, 0, 0});
    build(ball, "SphereCollider", {{"radius", 2.0}});
    GameObject& car = GameObject::Create("Car", scene);
    car.transform().SetPosition({-5, 0, 0});
    auto& rb = static_cast<Rigidbody&>(build(car, "Rigidbody", {{"mass", 900.0}, {"isKinematic", true}}));
    // Direction 2 lays the capsule along z, so with height 3 it reaches from z = -1.5 to 1.5.
    build(car, "CapsuleCollider", {{"radius", 0.5}, {"height", 3.0}, {"direction", 2}});
    GameObject& wheel = GameObject::Create("Wheel", scene);
    // The wheel has no Rigidbody of its own; it has to find the car's through its parent.
    wheel.transform().SetParent(&car.transform(), false);
    auto& wc =
        static_cast<WheelCollider&>(build(wheel, "WheelCollider", {{"radius", 0.4}, {"steerAngle", 10.0}}));
    GameObject& road = GameObject::Create("Road", scene);
    build(road, "MeshCollider",
          {{"vertices", {{-9, -1, -9}, {9, -1, -9}, {0, -1, 9}}}, {"triangles", {0, 2, 1}}});

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.gameObject, &zone);
    // The centre offset moves the box to z = 11 and half its depth is 2, so its near face is at 9.
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    EXPECT_TRUE(hit.isTrigger);
    ASSERT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0}, hit, 20));
    // The ball's top is at y = 2, and the ray starts at y = 5.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({-5, 0, -5}, {0, 0, 1}, hit, 20));
    EXPECT_EQ(hit.rigidbody, &rb);
    // From z = -5 to the capsule's end at -1.5.
    EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
    EXPECT_TRUE(rb.isKinematic);
    EXPECT_FLOAT_EQ(rb.mass, 900);
    EXPECT_FLOAT_EQ(wc.radius, 0.4f);
    EXPECT_EQ(wc.attachedRigidbody(), &rb);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit, 20));
    EXPECT_EQ(hit.gameObject, &road);
}

// ---- Layer matrix ---------------------------------------------------------------------------

TEST_F(PhysicsQueryTest, LayerMatrixStartsFromTheSettingsFile) {
    // No settings file is loaded in this test, so the pairs expected first must already be in
    // place.
    const int passenger = LayerMask::NameToLayer("Passenger");
    const int player = LayerMask::NameToLayer("Player");
    const int vehicle = LayerMask::NameToLayer("Vehicle");
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(passenger, player));
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(vehicle, passenger));
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(player, vehicle));
    Physics::IgnoreLayerCollision(player, vehicle);
    // Set as player and vehicle but asked as vehicle and player: a pair holds in both directions.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(vehicle, player));
    // The mask has a set bit for each layer that is met, so ignoring a pair clears the other
    // layer's bit.
    EXPECT_EQ(Physics::GetLayerCollisionMask(player) & (1u << vehicle), 0u);
    // Passing false makes the two layers meet again, which also puts the matrix back as this test
    // found it.
    Physics::IgnoreLayerCollision(player, vehicle, false);
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(vehicle, player));
}

TEST_F(PhysicsQueryTest, LayerMatrixFileErrors) {
    struct Case {
        const char* name;
        const char* text;
        // False means that something was reported, not that nothing was loaded: an unknown layer
        // spoils only its own entry, and the valid pair after it still applies.
        bool ok;
        const char* error;  // the part after the file name
        bool passengerIgnoresPlayer;
    };
    // A pair may be given by name or by number, as in [9,10]. A wrong version discards the whole
    // file, well formed pairs included. The order of the cases matters too: "wrong version" and
    // "not a pair" each follow a case that left Passenger ignoring Player, so they show that a
    // load starts again from every layer meeting every layer.
    const Case cases[] = {
        {"valid", R"({"version":1,"ignore":[["Passenger","Player"],[9,10]]})", true, "", true},
        {"wrong version", R"({"version":2,"ignore":[["Passenger","Player"]]})", false,
         "\"version\" must be 1; every layer meets every layer", false},
        {"not json", "{nope", false, "not valid JSON: parse error at line 1, column 3", false},
        {"not an object", "[1]", false, "not a JSON object; every layer meets every layer", false},
        {"unknown layer skipped",
         R"({"version":1,"ignore":[["Passenger","Nowhere"],["Passenger","Player"]]})", false,
         "ignore entry 0 names no layer: \"Nowhere\"", true},
        {"not a pair", R"({"version":1,"ignore":[["Passenger"]]})", false,
         "ignore entry 0 is not a pair of layers: [\"Passenger\"]", false},
    };
    const std::string path = ::testing::TempDir() + "physics_matrix_test.json";
    for (const Case& c : cases) {
        // The unnamed stream is destroyed at the end of this statement, so the text is written and
        // the file closed before it is loaded.
        std::ofstream(path) << c.text;
        // A new capture for each case keeps an earlier case's message from counting.
        LogCapture cap;
        EXPECT_EQ(Physics::LoadLayerCollisionMatrix(path), c.ok) << c.name;
        if (!c.ok) {
            // A substring is enough because the JSON parser may add more text after the part
            // checked here.
            EXPECT_TRUE(cap.ContainsSubstring("Physics settings \"" + path + "\": " + c.error)) << c.name;
        }
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(LayerMask::NameToLayer("Passenger"),
                                                   LayerMask::NameToLayer("Player")),
                  c.passengerIgnoresPlayer)
            << c.name;
    }
    // With the file gone, the load below must fail, and its message must say that every layer
    // meets every layer.
    std::remove(path.c_str());
    LogCapture cap;
    EXPECT_FALSE(Physics::LoadLayerCollisionMatrix(path));
    EXPECT_TRUE(
        cap.Contains("Physics settings \"" + path + "\": cannot be read; every layer meets every layer"));
}

}  // namespace
