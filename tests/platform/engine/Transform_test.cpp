// Transform hierarchy: parenting with kept world placement or kept local values, sibling order
// and the local/world conversions.
#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"

#include <gtest/gtest.h>

#include <functional>

using namespace trayek;

namespace {
// The tests place a bus and a node, change the hierarchy or the placement, and compare the results
// with values worked out by hand or from the chain of local values. Vectors are compared axis by
// axis within 1e-4, since turning and scaling leave small rounding errors. The text passed along
// names the failing step, which matters where one loop runs several cases.
void ExpectNear(glm::vec3 a, glm::vec3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-4f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-4f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-4f) << what;
}
struct TransformTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    Transform& bus = GameObject::Create("bus", scene).transform();
    Transform& node = GameObject::Create("node", scene).transform();
    // With the bus at x = 10 and turned 90 degrees, a local point (x, y, z) lies at world (10 + z,
    // y, -x). The expected numbers in the first two tests follow from this.
    TransformTest() {
        bus.SetPosition({10, 0, 0});
        bus.SetRotation(Mathf::Euler(0, 90, 0));  // facing +x
    }
};
}  // namespace

TEST_F(TransformTest, ParentKeepingWorldOrLocalValues) {
    node.SetPosition({0, 0, 5});
    // Keeping the world placement means the local values are rewritten to suit the new parent.
    node.SetParent(&bus, true);
    ExpectNear(node.position(), {0, 0, 5}, "world kept");
    node.SetParent(nullptr, true);

    // Keeping local values, then detaching keeping the world: the fine scene's placement trick.
    node.SetParent(&bus, false);
    // By the fixture's rule, z = 5.5 gives world x = 15.5, and x = -2 gives world z = 2.
    node.SetLocalPosition({-2, 0, 5.5f});
    ExpectNear(node.position(), {15.5f, 0, 2}, "2 left and 5.5 ahead of a bus facing +x");
    node.SetParent(nullptr, true);
    // The node has no parent now, so moving the bus must not carry it along.
    bus.SetPosition({100, 0, 0});
    ExpectNear(node.position(), {15.5f, 0, 2}, "stays when the bus moves");
}

TEST_F(TransformTest, ConversionsAndDirections) {
    ExpectNear(bus.forward(), {1, 0, 0}, "forward");
    ExpectNear(bus.right(), {0, 0, -1}, "right");
    ExpectNear(bus.TransformPoint({0, 0, 2}), {12, 0, 0}, "point");
    ExpectNear(bus.InverseTransformPoint({12, 0, 0}), {0, 0, 2}, "inverse point");
    ExpectNear(bus.TransformDirection({1, 0, 0}), {0, 0, -1}, "direction");
    ExpectNear(bus.InverseTransformDirection({0, 0, -1}), {1, 0, 0}, "inverse direction");
    bus.SetLocalScale({2, 2, 2});
    // The scale doubles the local offset: 10 + 2 * 1 = 12. The vector below leaves out the bus's
    // position and gives just 2.
    ExpectNear(bus.TransformPoint({0, 0, 1}), {12, 0, 0}, "scaled point");
    ExpectNear(bus.TransformVector({0, 0, 1}), {2, 0, 0}, "scaled vector");
}

TEST_F(TransformTest, LookAtRotateAroundAndMoveTowards) {
    node.SetPosition({0, 0, 0});
    node.LookAt(glm::vec3(0, 5, 5));
    ExpectNear(node.forward(), glm::normalize(glm::vec3(0, 1, 1)), "look at");
    // The target is 5 higher, but only the heading is used, so the node faces level along -x.
    node.LookAtYaw(glm::vec3(-3, 5, 0));
    ExpectNear(node.forward(), {-1, 0, 0}, "yaw-only look at");
    node.SetPosition({1, 0, 0});
    node.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    ExpectNear(node.position(), {0, 0, -1}, "rotate around +y turns +x toward -z");
    ExpectNear(Mathf::MoveTowards(glm::vec3(0), glm::vec3(10, 0, 0), 3), {3, 0, 0}, "move towards");
}

TEST_F(TransformTest, SiblingOrderAndFind) {
    auto& a = GameObject::Create("a", scene).transform();
    auto& b = GameObject::Create("b", scene).transform();
    auto& c = GameObject::Create("c", scene).transform();
    for (Transform* t : {&a, &b, &c}) t->SetParent(&bus, false);
    // The order becomes c, a, b, which puts a at index 1.
    c.SetSiblingIndex(0);
    EXPECT_EQ(bus.GetChild(0), &c);
    EXPECT_EQ(a.GetSiblingIndex(), 1);
    auto& deep = GameObject::Create("deep", scene).transform();
    deep.SetParent(&b, false);
    // The slash goes down one level: first the child b, then its child deep.
    EXPECT_EQ(bus.Find("b/deep"), &deep);
    EXPECT_EQ(bus.Find("missing"), nullptr);
    EXPECT_TRUE(deep.IsChildOf(bus));
    // A parent cannot go under its own child.
    bus.SetParent(&deep);
    // The request is refused and the bus stays a root. Accepting it would close a loop, and a walk
    // up the parents would never end.
    EXPECT_EQ(bus.parent(), nullptr);
}

TEST_F(TransformTest, MovedCountTellsWhetherAnythingMoved) {
    node.SetParent(&bus, false);
    // The count is only compared with an earlier reading, so its absolute value does not matter.
    uint64_t seen = Transform::MovedCount();
    ExpectNear(node.position(), bus.TransformPoint({0, 0, 0}), "reading");
    EXPECT_EQ(Transform::MovedCount(), seen) << "reading moves nothing";
    struct Case {
        const char* name;
        std::function<void()> move;
    };
    // The cases run in order on the same objects. Detaching comes last because the bus stops being
    // above the node after it.
    const Case cases[] = {
        {"a child moved",
         [&] {
             node.SetLocalPosition({0, 1, 0});
         }},
        {"a parent turned",
         [&] {
             bus.Rotate({0, 10, 0});
         }},
        {"a parent scaled",
         [&] {
             bus.SetLocalScale({2, 2, 2});
         }},
        {"re-parented", [&] { node.SetParent(nullptr); }},
    };
    for (const Case& c : cases) {
        c.move();
        EXPECT_GT(Transform::MovedCount(), seen) << c.name;
        // A new baseline for each case, so an earlier rise cannot hide a change that was not
        // counted.
        seen = Transform::MovedCount();
    }
}

// World rotation and scale are kept between reads; every change above a transform (moves,
// turns, scaling, re-parenting anywhere up the chain) gives the value the chain of locals gives.
TEST_F(TransformTest, WorldRotationAndScaleFollowEveryChangeAbove) {
    Transform& top = GameObject::Create("top", scene).transform();
    Transform& mid = GameObject::Create("mid", scene).transform();
    mid.SetParent(&top, false);
    node.SetParent(&mid, false);
    // A turn and an uneven scale on the node make a wrong order of multiplication show in the
    // result.
    node.SetLocalRotation(Mathf::Euler(10, 0, 0));
    node.SetLocalScale({1, 2, 3});
    glm::mat4 m(1.0f);
    // Works out the world values from local ones alone, without asking for any world value, so it
    // does not depend on what a transform keeps between reads. The matrix goes into m, which is
    // shared with the checks below.
    auto expected = [&](glm::quat& r, glm::vec3& s) {
        r = glm::quat(1, 0, 0, 0);
        s = glm::vec3(1);
        m = glm::mat4(1.0f);
        std::vector<const Transform*> chain;
        // Walks from the node upward but inserts at the front, so the chain ends up with the root
        // first.
        for (const Transform* t = &node; t; t = t->parent()) chain.insert(chain.begin(), t);
        for (const Transform* t : chain) {
            // Parent times child, from the root down. Rotations and matrices do not commute, so
            // the other order would give another result.
            r = r * t->localRotation();
            // Scales multiply axis by axis without regard to turns between the levels; their full
            // combined effect is in the matrix.
            s = s * t->localScale();
            m = m * Mathf::Matrix(t->localPosition(), t->localRotation(), t->localScale());
        }
    };
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // Each change builds on those before it: turning the bus reaches the node only because the
    // middle was just put under it. The last case moves a transform that is no longer above the
    // node, which must leave the node's values right too.
    const Case cases[] = {
        {"the top turned", [&] { top.SetLocalRotation(Mathf::Euler(0, 45, 0)); }},
        {"the middle scaled",
         [&] {
             mid.SetLocalScale({2, 2, 0.5f});
         }},
        {"the top scaled",
         [&] {
             top.SetLocalScale({3, 1, 1});
         }},
        {"the middle turned by Rotate",
         [&] {
             mid.Rotate({0, 0, 30});
         }},
        {"the middle moved under the bus", [&] { mid.SetParent(&bus, false); }},
        {"the bus turned", [&] { bus.SetRotation(Mathf::Euler(0, -90, 0)); }},
        {"the node moved to the top keeping its world", [&] { node.SetParent(&top, true); }},
        {"the middle detached", [&] { mid.SetParent(nullptr, true); }},
    };
    for (const Case& c : cases) {
        (void)node.rotation();  // read before the change, so a stale value would show
        (void)node.lossyScale();
        (void)node.localToWorldMatrix();
        c.change();
        glm::quat r;
        glm::vec3 s;
        // Worked out after the change from the locals as they now stand, so a re-parented node is
        // checked against its new chain and not its former placement.
        expected(r, s);
        const glm::quat got = node.rotation();
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped; 1 means equal.
        EXPECT_NEAR(glm::abs(glm::dot(got, r)), 1.0f, 1e-5f) << c.name;
        ExpectNear(node.lossyScale(), s, c.name);
        const glm::mat4 world = node.localToWorldMatrix();
        // Columns 0 to 2 hold the turned and scaled axes, column 3 the position.
        for (int col = 0; col < 4; ++col) ExpectNear(glm::vec3(world[col]), glm::vec3(m[col]), c.name);
        ExpectNear(glm::vec3(world[3]), node.position(), c.name);
    }
}

// A chain far deeper than any scene's: every conversion, re-parenting it keeping the world
// placement, and moving it into another scene work without running out of call stack.
TEST_F(TransformTest, AVeryDeepChainConvertsAndReparentsWithoutRecursion) {
    // One nested call per level would need 200000 stack frames, so anything that walks this chain
    // has to loop.
    constexpr int kDepth = 200000;
    Transform* leaf = &node;
    for (int i = 1; i < kDepth; ++i) {
        Transform& t = GameObject::Create("level", scene).transform();
        t.SetParent(leaf, false);
        // The node is the first level, at the origin, and each of the 199999 others lies 1 ahead
        // of its parent, so the leaf is at z = 199999. A float holds whole numbers of this size
        // exactly, so the sum gathers no error.
        t.SetLocalPosition({0, 0, 1});
        leaf = &t;
    }
    const glm::vec3 end(0, 0, float(kDepth - 1));
    ExpectNear(leaf->position(), end, "position");
    ExpectNear(leaf->InverseTransformPoint(end + glm::vec3(1, 0, 0)), {1, 0, 0}, "inverse point");
    // No level is turned or scaled, so vectors come through unchanged, while points shift by the
    // whole length.
    ExpectNear(leaf->TransformVector({1, 0, 0}), {1, 0, 0}, "vector");
    ExpectNear(leaf->InverseTransformVector({0, 2, 0}), {0, 2, 0}, "inverse vector");
    ExpectNear(glm::vec3(leaf->localToWorldMatrix()[3]), end, "matrix");
    ExpectNear(glm::vec3(leaf->worldToLocalMatrix() * glm::vec4(end, 1)), {0, 0, 0}, "inverse matrix");

    Transform& rider = GameObject::Create("rider", scene).transform();
    rider.SetPosition({5, 0, 0});
    // To stay at z = 0 under a leaf at z = 199999, the rider needs a local z of -199999.
    rider.SetParent(leaf, true);
    ExpectNear(rider.position(), {5, 0, 0}, "kept under the leaf");
    ExpectNear(rider.localPosition(), {5, 0, -float(kDepth - 1)}, "local under the leaf");

    Scene other = SceneManager::CreateScene("Other");
    Transform& holder = GameObject::Create("holder", other).transform();
    holder.SetPosition({0, 3, 0});
    // The holder stands at y = 3, so the top takes a local y of -3 and everything below it stays
    // in place. Only the top is re-parented, yet the scene has to change for the whole chain down
    // to the rider.
    node.SetParent(&holder, true);
    EXPECT_TRUE(rider.gameObject().scene() == other) << "the whole chain moved with its top";
    ExpectNear(rider.position(), {5, 0, 0}, "kept when the top moved under another");
}
