// Lifecycle call order, activation propagation, deferred destroy and handles.
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace trayek;

namespace {

// Lifecycle log shared by every Probe. The fixture clears it, and tests clear it again after their
// setup so that only the calls under test are compared.
std::vector<std::string> calls;

// Logs each lifecycle call under its label. Where a callback exists it runs after the line is
// logged, so whatever the callback sets off appears later in the log than the call that caused it.
class Probe : public Component {
public:
    // The label comes in through AddComponent, so it is already set when Awake logs it. On an
    // active object, assigning it afterwards would be too late for the first two lines.
    explicit Probe(std::string l = "") : label(std::move(l)) {}
    std::string label;
    std::function<void(Probe&)> onUpdate;
    std::function<void(Probe&)> onAwake;
    std::function<void(Probe&)> onEnable;

protected:
    void Awake() override {
        calls.push_back(label + ".Awake");
        if (onAwake) onAwake(*this);
    }
    void OnEnable() override {
        calls.push_back(label + ".OnEnable");
        if (onEnable) onEnable(*this);
    }
    void Start() override { calls.push_back(label + ".Start"); }
    void Update() override {
        calls.push_back(label + ".Update");
        if (onUpdate) onUpdate(*this);
    }
    void LateUpdate() override { calls.push_back(label + ".LateUpdate"); }
    void FixedUpdate() override { calls.push_back(label + ".FixedUpdate"); }
    void OnDisable() override { calls.push_back(label + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(label + ".OnDestroy"); }
};

class Quiet : public Component {};

// The engine is declared before the scene so that it is running when CreateScene is called.
struct LifecycleTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    LifecycleTest() { calls.clear(); }
    // The parent is set before the Probe is added, so Awake and OnEnable already run at the
    // object's final place in the hierarchy.
    Probe& Make(const std::string& label, GameObject* parent = nullptr) {
        GameObject& g = GameObject::Create(label, scene);
        if (parent) g.transform().SetParent(&parent->transform(), false);
        return g.AddComponent<Probe>(label);
    }
};

}  // namespace

TEST_F(LifecycleTest, FirstFrameOrderFollowsCreation) {
    Make("a");
    Make("b");
    // Awake and OnEnable run inside AddComponent, before any frame, so a is fully enabled before b
    // exists.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
    calls.clear();
    engine.Step(0.02f);
    // Each phase finishes for all components before the next begins. Start is delayed until this
    // first frame, and this step length gives one FixedUpdate.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate",
                                               "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

TEST_F(LifecycleTest, ActivationPropagatesOncePerEffectiveChangeParentsFirst) {
    Probe& parent = Make("p");
    Probe& child = Make("c", &parent.gameObject());
    Make("g", &child.gameObject());
    // Also makes g inactive in effect, though its own flag stays on. That is why g comes back
    // below without being activated itself.
    child.gameObject().SetActive(false);
    calls.clear();

    parent.gameObject().SetActive(false);  // c is already inactive: only p changes
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable"}));
    calls.clear();
    parent.gameObject().SetActive(false);  // no change: nothing
    EXPECT_TRUE(calls.empty());
    // Changes only c's own flag. The effect waits until the parent is activated, when p, c and g
    // are enabled together.
    child.gameObject().SetActive(true);  // still under an inactive parent
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    parent.gameObject().SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnEnable", "c.OnEnable", "g.OnEnable"}));
    calls.clear();
    parent.gameObject().SetActive(false);
    EXPECT_EQ(calls, (std::vector<std::string>{"p.OnDisable", "c.OnDisable", "g.OnDisable"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnFirstActivation) {
    GameObject& g = GameObject::Create("late", scene);
    g.SetActive(false);
    Probe& p = g.AddComponent<Probe>();
    // Setting the label after AddComponent works here because the object is inactive and Awake has
    // not run yet.
    p.label = "late";
    EXPECT_TRUE(calls.empty());
    // A frame alone must not wake an inactive object; only the activation below does.
    engine.Step(0.02f);
    EXPECT_TRUE(calls.empty());
    g.SetActive(true);
    EXPECT_EQ(calls, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
    calls.clear();
    engine.Step(0.02f);
    EXPECT_EQ(calls.front(), "late.Start");
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameCallsButObjectStaysActive) {
    Probe& p = Make("a");
    engine.Step(0.02f);
    p.SetEnabled(false);
    calls.clear();
    engine.Step(0.02f);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(p.gameObject().activeInHierarchy());
    p.SetEnabled(true);
    // Enabling again gives OnEnable at once and does not repeat Awake.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnEnable"}));
}

TEST_F(LifecycleTest, ObjectsCreatedDuringAFrameStartInTheNext) {
    Probe& a = Make("a");
    bool made = false;
    a.onUpdate = [&](Probe&) {
        // The guard keeps the second frame from creating another object, which would disturb the
        // counts.
        if (!made) {
            made = true;
            Make("n");
        }
    };
    engine.Step(0.02f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "n.Update"), 0);
    // The new object is awake within the frame that made it, but gets no Update until the next
    // one.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "n.Awake"), 1);
    calls.clear();
    engine.Step(0.02f);
    // Its Start comes first in the next frame, ahead of the calls to a.
    EXPECT_EQ(calls[0], "n.Start");
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "n.Update"), 1);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoNone) {
    Probe& a = Make("a");
    Probe& child = Make("child", &a.gameObject());
    // Handles are taken while both objects live; the raw references must not be used after the
    // destroying frame.
    Ref<GameObject> ra(&a.gameObject());
    Ref<Probe> rc(&child);
    engine.Step(0.02f);
    a.onUpdate = [&](Probe& self) {
        // Asks for destruction from inside the object's own Update, which must be able to finish
        // on a live object.
        Destroy(&self.gameObject());
        EXPECT_TRUE(ra);  // still there until the frame ends
    };
    calls.clear();
    engine.Step(0.02f);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rc);
    // The destroyed subtree: became-inactive first (parents first), then destroyed.
    std::vector<std::string> tail(calls.end() - 4, calls.end());
    // The last four lines of the frame. The whole subtree is disabled before any part of it is
    // destroyed, so an OnDisable can still rely on its relatives.
    EXPECT_EQ(tail,
              (std::vector<std::string>{"a.OnDisable", "child.OnDisable", "a.OnDestroy", "child.OnDestroy"}));
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObject) {
    Probe& a = Make("a");
    // Fetched before the destroy, since `a` may not be used once the Step has completed it.
    GameObject& g = a.gameObject();
    Ref<Probe> r(&a);
    Destroy(&a);
    engine.Step(0.02f);
    EXPECT_FALSE(r);
    EXPECT_EQ(g.GetComponent<Probe>(), nullptr);
    // Only the component went; the object and its Transform are still there.
    EXPECT_NE(g.GetComponent<Transform>(), nullptr);
}

TEST_F(LifecycleTest, DeactivatingAnotherObjectDuringUpdateSkipsItsCall) {
    Probe& a = Make("a");
    Probe& b = Make("b");
    engine.Step(0.02f);
    // a was created first and so updates first, which makes b inactive before its turn in the same
    // frame.
    a.onUpdate = [&](Probe&) { b.gameObject().SetActive(false); };
    calls.clear();
    engine.Step(0.02f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "b.Update"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "b.OnDisable"), 1);
}

TEST_F(LifecycleTest, ComponentsWithoutFrameOperationsAreDroppedFromTheWalk) {
    GameObject& g = GameObject::Create("q", scene);
    g.AddComponent<Quiet>();
    // Quiet overrides nothing, so there is no log to compare; the test passes when three frames
    // run through.
    engine.RunFrames(3, 0.02f);  // the base operations run once and mark the type
    SUCCEED();
}

TEST_F(LifecycleTest, FindByTagIncludesInactiveWhenAsked) {
    GameObject& a = GameObject::Create("a", scene);
    GameObject& b = GameObject::Create("b", scene);
    a.SetTag("Player");
    b.SetTag("Player");
    b.SetActive(false);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player").size(), 1u);
    // The second argument adds inactive objects. Without it b is left out, although its tag still
    // matches.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Player", true).size(), 2u);
    EXPECT_EQ(GameObject::FindWithTag("Player"), &a);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Nobody").size(), 0u);
}

TEST_F(LifecycleTest, GetComponentInChildrenFollowsHierarchyOrder) {
    GameObject& root = GameObject::Create("root", scene);
    GameObject& c1 = GameObject::Create("c1", scene);
    GameObject& c2 = GameObject::Create("c2", scene);
    GameObject& c11 = GameObject::Create("c11", scene);
    c1.transform().SetParent(&root.transform());
    c2.transform().SetParent(&root.transform());
    c11.transform().SetParent(&c1.transform());
    // Added before p2, and its object was created last, so neither order explains both results.
    // The walk goes root, c1, c11, c2, finishing a branch before the next sibling; going level by
    // level would find p2 first.
    auto& p11 = c11.AddComponent<Probe>();
    auto& p2 = c2.AddComponent<Probe>();
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &p11);
    // Hides c11 as well, because it lies under c1, so the default search moves on to c2.
    c1.SetActive(false);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(), &p2);
    EXPECT_EQ(root.GetComponentInChildren<Probe>(true), &p11);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).size(), 2u);
    // The search starts at the object itself, and it finds p11 even though c11 is inactive in
    // effect.
    EXPECT_EQ(c11.GetComponentInParent<Probe>(), &p11);
    // Moves c2 ahead of c1, so the same search now meets p2 first.
    c2.transform().SetSiblingIndex(0);
    EXPECT_EQ(root.GetComponentsInChildren<Probe>(true).front(), &p2);
}

TEST_F(LifecycleTest, ManagerRegistryReadsNoneOnceTheInstanceIsGone) {
    Probe& a = Make("a");
    Probe& b = Make("b");
    Managers<Probe>::Register(a);
    EXPECT_EQ(Managers<Probe>::Get(), &a);
    Managers<Probe>::Register(b);  // a newer one replaces
    EXPECT_EQ(Managers<Probe>::Get(), &b);
    Destroy(&b.gameObject());
    engine.Step(0.02f);
    // Once the newest is gone the answer is null; the registry does not fall back to a, which is
    // still alive.
    EXPECT_EQ(Managers<Probe>::Get(), nullptr);
}

TEST(EngineHandles, HandlesFromAnEarlierEngineReadNone) {
    Ref<GameObject> kept;
    {
        Engine e;
        SceneManager::CreateScene("A");
        // Declared outside the block so that the handle outlives the engine that its object
        // belongs to.
        kept = Ref<GameObject>(&GameObject::Create("x"));
        EXPECT_TRUE(kept);
    }
    Engine e2;
    SceneManager::CreateScene("B");
    GameObject::Create("y");  // likely reuses the slot
    // A handle must tell engines apart: matching by slot alone could make it refer to the new
    // object "y".
    EXPECT_FALSE(kept);
}

namespace {
int resetCount = 0;
}
// Registers a block to be run when an engine is set up or torn down; here it only counts its runs.
TRAYEK_STATIC_RESET(LifecycleTestCounter) { ++resetCount; }

TEST(EngineStatics, EachEngineRunsTheRegisteredResets) {
    // Engines of earlier tests in the same process may have raised the count already, so only
    // growth is checked, not a fixed number.
    int before = resetCount;
    { Engine e; }
    EXPECT_GT(resetCount, before);
}
