// Fixed colliders of still (static) objects rest between steps: rays and bodies still meet them
// where they are after they move (by themselves or with a parent), after a field change and
// after being switched off and on.
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <string>

using namespace trayek;

namespace {
struct RestingTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    GameObject& street = GameObject::Create("street", scene);

    void SetUp() override { street.isStatic = true; }
    BoxCollider& Wall(const std::string& name, glm::vec3 pos) {
        GameObject& g = GameObject::Create(name, scene);
        g.isStatic = true;
        g.transform().SetParent(&street.transform());
        g.transform().SetPosition(pos);
        return g.AddComponent<BoxCollider>();
    }
    // What a ray along +x at height 0 from x = -50 meets first, or "".
    std::string Hit(float z) {
        RaycastHit hit;
        if (!Physics::Raycast({-50, 0, z}, {1, 0, 0}, hit, 200)) return "";
        return hit.gameObject->name;
    }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) engine.Step(0.02f);
    }
};
}  // namespace

TEST_F(RestingTest, StillCollidersAreMetWhereTheyAreNow) {
    BoxCollider& a = Wall("a", {0, 0, 0});
    BoxCollider& b = Wall("b", {10, 0, 5});
    Steps(3);
    EXPECT_EQ(Hit(0), "a");
    EXPECT_EQ(Hit(5), "b");

    a.transform().SetPosition({0, 0, 20});
    Steps(1);
    EXPECT_EQ(Hit(0), "") << "moved away by itself";
    EXPECT_EQ(Hit(20), "a");

    street.transform().SetPosition({0, 0, 100});
    Steps(1);
    EXPECT_EQ(Hit(5), "") << "moved with its parent";
    EXPECT_EQ(Hit(105), "b");

    a.isTrigger = true;
    Steps(3);
    RaycastHit hit;
    EXPECT_FALSE(
        Physics::Raycast({-50, 0, 120}, {1, 0, 0}, hit, 200, LayerMask::Everything, QueryTriggers::Ignore))
        << "a field change is taken up within a few steps";

    b.gameObject().SetActive(false);
    Steps(1);
    EXPECT_EQ(Hit(105), "");
    b.gameObject().SetActive(true);
    Steps(1);
    EXPECT_EQ(Hit(105), "b");
}

TEST_F(RestingTest, ABodyLandsOnAStillFloorThatWasMovedUnderIt) {
    BoxCollider& floor = Wall("floor", {0, -50, 0});
    floor.size = {20, 1, 20};
    Steps(2);
    GameObject& crate = GameObject::Create("crate", scene);
    crate.transform().SetPosition({0, 3, 0});
    crate.AddComponent<BoxCollider>();
    crate.AddComponent<Rigidbody>();
    floor.transform().SetPosition({0, 0, 0});
    Steps(100);
    EXPECT_NEAR(crate.transform().position().y, 1.0f, 0.1f) << "resting on the top at y = 0.5";
}

TEST_F(RestingTest, AWholeStillCityLoadedAtOnceIsMetEverywhere) {
    // A grid of still blocks with a zone beside each, built in one go as a scene load builds it,
    // and given time to settle; then bodies, triggers and sweeps meet the far ones as the near.
    struct Entered : Component {
        std::vector<std::string> names;
        void OnTriggerEnter(Collider& other) override { names.push_back(other.gameObject().name); }
    };
    constexpr int kSide = 20;
    for (int i = 0; i < kSide * kSide; ++i) {
        const glm::vec3 at(float(i % kSide) * 30, 0, float(i / kSide) * 30);
        BoxCollider& block = Wall("block " + std::to_string(i), at);
        block.size = {10, 2, 10};
        BoxCollider& zone = Wall("zone " + std::to_string(i), at + glm::vec3(15, 0, 0));
        zone.isTrigger = true;
        zone.size = {4, 4, 4};
    }
    Steps(10);

    auto drop = [&](const std::string& name, glm::vec3 at) -> GameObject& {
        GameObject& crate = GameObject::Create(name, scene);
        crate.transform().SetPosition(at);
        crate.AddComponent<BoxCollider>();
        crate.AddComponent<Rigidbody>();
        return crate;
    };
    GameObject& far = drop("far crate", {570, 3, 570});  // on the last block
    GameObject& near = drop("near crate", {0, 3, 0});    // on the first
    Steps(100);
    EXPECT_NEAR(far.transform().position().y, 1.5f, 0.1f) << "resting on a block's top at y = 1";
    EXPECT_NEAR(near.transform().position().y, 1.5f, 0.1f);

    // A kinematic body carrying a trigger, moved along the last row of zones.
    GameObject& sensor = GameObject::Create("sensor", scene);
    sensor.transform().SetPosition({0, 0, 570});
    sensor.AddComponent<Rigidbody>().isKinematic = true;
    sensor.AddComponent<BoxCollider>().isTrigger = true;
    auto& seen = sensor.AddComponent<Entered>();
    for (int i = 0; i <= 300; ++i) {
        sensor.GetComponent<Rigidbody>()->MovePosition({float(i) * 2, 0, 570});
        Steps(1);
    }
    std::vector<std::string> zones;
    for (int x = 0; x < kSide; ++x) zones.push_back("zone " + std::to_string((kSide - 1) * kSide + x));
    std::vector<std::string> met;
    for (const std::string& n : seen.names)
        if (n.starts_with("zone")) met.push_back(n);
    EXPECT_EQ(met, zones) << "every zone of the row, in order";

    RaycastHit hit;
    ASSERT_TRUE(Physics::SphereCast({-20, 0, 570}, 0.5f, {1, 0, 0}, hit, 100, LayerMask::Everything,
                                    QueryTriggers::Ignore));
    EXPECT_EQ(hit.gameObject->name, "block 380");

    // The far block taken away: the crate on it wakes and falls; one added now holds a new crate.
    GameObject::Find("block 399")->SetActive(false);
    BoxCollider& late = Wall("late block", {570, 0, 630});
    late.size = {10, 2, 10};
    GameObject& onLate = drop("late crate", {570, 3, 630});
    Steps(50);
    EXPECT_LT(far.transform().position().y, -1.0f);
    EXPECT_NEAR(onLate.transform().position().y, 1.5f, 0.1f);
}
