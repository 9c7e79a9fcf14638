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
