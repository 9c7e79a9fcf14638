// Lifecycle calls that change the world while the engine is walking it: objects destroyed,
// activated, re-parented or given components from inside Awake, OnEnable, OnDisable, OnDestroy
// and Update; scenes unloaded under a waiting sequence; delayed calls that re-arm themselves.
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace trayek;

namespace {

// The tests here script lifecycle calls to change the object tree mid-walk, then check which calls
// ran, how often and in what order. A Hook appends "label.Call" to this shared log and then runs
// the action a test gave it; that action destroys, moves, activates or creates objects while the
// engine is still inside the call. The fixture supplies an engine, a scene and Make for building
// hooked objects. A test arms its hooks, drives frames with Step, Run or RunFrames, then reads the
// log, the Ref handles and GameObject::Find. The log outlives a single test, so the fixture clears
// it, as do the looped cases that count calls.
std::vector<std::string> calls;

// Matches whole entries only, so "c.OnDisable" does not count "c1.OnDisable". The cast to int lets
// results be compared with plain int literals.
int Count(const std::string& call) { return int(std::count(calls.begin(), calls.end(), call)); }

// A component whose lifecycle calls each record themselves and then run the test's action.
class Hook : public Component {
public:
    explicit Hook(std::string l = "") : label(std::move(l)) {}
    std::string label;
    // Tests assign these after AddComponent has returned. A test that needs the awake or enable
    // action therefore adds the hook to an inactive object, sets the action and activates the
    // object afterwards.
    std::function<void(Hook&)> awake, enable, update, disable, destroy;

    Routine Blink() {
        calls.push_back(label + ".Blink");
        // The loop has no exit, so a routine awaiting Blink goes on only if Blink is stopped from
        // outside, as when its owner's scene is unloaded.
        for (;;) {
            co_await Wait(0.1f);
            calls.push_back(label + ".blink");
        }
    }
    Routine WaitFor(Hook& other) {
        co_await other.Blink();
        calls.push_back(label + ".waited");
    }
    Routine DestroySelfThenWait() {
        DestroyImmediate(&gameObject());
        // Reached with the owner already destroyed. The test expects no ".Blink" entry, so calling
        // Blink must only create the routine; its first line may run only once the wait begins.
        co_await Blink();
        calls.push_back("after the owner was destroyed");
    }

protected:
    void Awake() override { Run("Awake", awake); }
    void OnEnable() override { Run("OnEnable", enable); }
    void Update() override { Run("Update", update); }
    void OnDisable() override { Run("OnDisable", disable); }
    void OnDestroy() override { Run("OnDestroy", destroy); }

private:
    // The action runs from a copy: it may destroy this component and the function with it.
    void Run(const char* what, const std::function<void(Hook&)>& action) {
        // Recorded before the action, so calls caused by the action come later in the log: an
        // Awake that destroys its own object gives "a.Awake", "a.OnDestroy".
        calls.push_back(label + "." + what);
        if (action) {
            // Some actions also clear their own slot, such as self.disable = nullptr. Run in
            // place, the lambda and its captures would be destroyed while still executing.
            auto copy = action;
            copy(*this);
        }
    }
};

// Delayed calls by name need a registered operation.
class ReentryCaller : public Component {
public:
    int count = 0;
    std::function<void(ReentryCaller&)> onOp;
    void Op() {
        ++count;
        // Unlike Hook, this runs the stored function in place, so an onOp action must not replace
        // onOp while it runs. The count is already raised at this point.
        if (onOp) onOp(*this);
    }
};
// The string is the key that Invoke, InvokeRepeating and CancelInvoke are given in the delayed
// call cases, so a rename has to be made there too.
REGISTER_COMPONENT(ReentryCaller, Component).Operation("Op", &ReentryCaller::Op);

struct ReentrancyTest : ::testing::Test {
    // Members are built in declaration order, so the engine exists before CreateScene runs for the
    // next member.
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    // Runs after engine and scene are built, so anything logged by an earlier test is gone before
    // the test body starts.
    ReentrancyTest() { calls.clear(); }

    Hook& Make(const std::string& label, GameObject* parent = nullptr, bool active = true) {
        GameObject& g = GameObject::Create(label, scene);
        // Deactivation and parenting both come before AddComponent. A hook on an inactive object,
        // or under an inactive parent, thus stays asleep until the test activates it, and its
        // actions can be set in time.
        if (!active) g.SetActive(false);
        if (parent) g.transform().SetParent(&parent->transform(), false);
        return g.AddComponent<Hook>(label);
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Destroying

TEST_F(ReentrancyTest, CallsOfADyingTreeThatReachBackIntoIt) {
    struct Case {
        const char* name;
        bool destroyChild;  // which end the test destroys: the child, or the parent
        // Receives the live hooks and installs the action that reaches back into the tree; other
        // is a bystander outside the tree that must survive.
        std::function<void(Hook& parent, Hook& child, GameObject& other)> arm;
    };
    const Case cases[] = {
        {"the parent's OnDestroy destroys the child at once", false,
         [](Hook& p, Hook& c, GameObject&) {
             p.destroy = [&c](Hook&) { DestroyImmediate(&c.gameObject()); };
         }},
        {"the parent's OnDisable destroys the child at once", false,
         [](Hook& p, Hook& c, GameObject&) {
             p.disable = [&c](Hook&) { DestroyImmediate(&c.gameObject()); };
         }},
        {"the child's OnDisable destroys the parent at once", true,
         [](Hook& p, Hook& c, GameObject&) {
             c.disable = [&p](Hook&) { DestroyImmediate(&p.gameObject()); };
         }},
        {"the child's OnDestroy destroys the parent at once", true,
         [](Hook& p, Hook& c, GameObject&) {
             c.destroy = [&p](Hook&) { DestroyImmediate(&p.gameObject()); };
         }},
        {"the child destroys its own object in OnDestroy", false,
         [](Hook&, Hook& c, GameObject&) {
             c.destroy = [](Hook& self) { DestroyImmediate(&self.gameObject()); };
         }},
        {"the parent's OnDisable moves the child to a live object", false,
         [](Hook& p, Hook& c, GameObject& other) {
             // Moving the child out during teardown must not rescue it: rc still has to be empty
             // and other must end with no children.
             p.disable = [&c, &other](Hook&) { c.transform().SetParent(&other.transform()); };
         }},
        {"the parent's OnDestroy hangs a new object under the child", false,
         [](Hook& p, Hook& c, GameObject&) {
             p.destroy = [&c](Hook&) { GameObject::Create("late").transform().SetParent(&c.transform()); };
         }},
        {"the parent's OnDestroy adds components to itself and to a live object", false,
         [](Hook& p, Hook&, GameObject& other) {
             p.destroy = [&other](Hook& self) {
                 // The same call is made on a dying and on a live object. The first must never
                 // wake; the second may wake, but then has to be enabled exactly once.
                 self.gameObject().AddComponent<Hook>("added-dying");
                 other.AddComponent<Hook>("added-live");
             };
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        GameObject& other = GameObject::Create("other", scene);
        Hook& parent = Make("p");
        Hook& child = Make("c", &parent.gameObject());
        // The plain references cannot tell whether their objects are gone, while a Ref tests false
        // once its object has been destroyed, so the checks below go through these.
        Ref<GameObject> rp(&parent.gameObject()), rc(&child.gameObject()), ro(&other);
        c.arm(parent, child, other);
        // One full frame first, so the tree is up and running before it is destroyed.
        engine.Step(0.02f);
        // Destroy, not DestroyImmediate: the teardown is checked only after the following Step.
        Destroy(c.destroyChild ? &child.gameObject() : &parent.gameObject());
        engine.Step(0.02f);

        EXPECT_FALSE(rc);
        if (!c.destroyChild) {
            EXPECT_FALSE(rp);
        }
        for (const char* label : {"c", "p"}) {
            // When only the child was to be destroyed, the parent may survive the nested request.
            // Its counts are checked only if it did go, so both outcomes pass.
            if (std::string(label) == "p" && c.destroyChild && rp) continue;
            // Exactly one, although the nested destroy and the outer one can both reach the same
            // object. With the parent's OnDestroy destroying the child, the child is covered by
            // both requests and must still log a single OnDisable and OnDestroy.
            EXPECT_EQ(Count(std::string(label) + ".OnDisable"), 1) << label;
            EXPECT_EQ(Count(std::string(label) + ".OnDestroy"), 1) << label;
        }
        ASSERT_TRUE(ro);
        EXPECT_EQ(other.transform().childCount(), 0);
        EXPECT_EQ(Count("added-dying.Awake"), 0);
        EXPECT_EQ(Count("added-dying.OnDestroy"), 0);
        // Either outcome passes for the new object: gone with the tree, or alive as a root. What
        // may not remain is a link to the destroyed child.
        if (GameObject* late = GameObject::Find("late")) {
            EXPECT_EQ(late->transform().parent(), nullptr);
        }
        if (Count("added-live.Awake")) {
            EXPECT_EQ(Count("added-live.OnEnable"), 1);
        }
        // A further frame with the leftovers alive, to let any stale entry from the teardown show
        // itself. The cleanup after it matters because all cases share one scene and Find would
        // pick up an earlier "late".
        engine.Step(0.02f);
        DestroyImmediate(&other);
        if (GameObject* late = GameObject::Find("late")) DestroyImmediate(late);
    }
}

TEST_F(ReentrancyTest, ObjectDestroyedFromItsOwnAwakeWakesNothingElse) {
    GameObject& g = GameObject::Create("dup", scene);
    g.SetActive(false);
    g.AddComponent<Hook>("a").awake = [](Hook& self) { DestroyImmediate(&self.gameObject()); };
    // Added after "a", so it is still waiting for its Awake when "a" destroys the object.
    g.AddComponent<Hook>("b");
    Ref<GameObject> r(&g);
    g.SetActive(true);
    EXPECT_FALSE(r);
    // The whole log is compared. "a" was never enabled, so it gets no OnEnable or OnDisable; "b"
    // never woke, so it gets no OnDestroy either.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Awake", "a.OnDestroy"}));
    engine.RunFrames(2);
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(ReentrancyTest, ComponentDestroyedDuringUpdateMayStillReadItselfAndTheWalkGoesOn) {
    Hook& p = Make("p");
    Hook& c = Make("c", &p.gameObject());
    Make("q");
    c.update = [](Hook& self) {
        // Destroys the parent and with it the component whose Update is running. The next line
        // then reads self.label, so the component's storage must last at least until Update
        // returns.
        DestroyImmediate(&self.transform().parent()->gameObject());
        calls.push_back(self.label + ".still readable");
    };
    engine.Step(0.02f);
    EXPECT_EQ(Count("c.still readable"), 1);
    // "q" was created after the destroyed pair, so its update shows that the walk carried on past
    // them.
    EXPECT_EQ(Count("q.Update"), 1);
    EXPECT_EQ(Count("p.OnDestroy"), 1);
    EXPECT_EQ(Count("c.OnDestroy"), 1);
    EXPECT_EQ(GameObject::Find("c"), nullptr);
}

TEST_F(ReentrancyTest, ComponentDestroyedFromItsOwnOnDisableIsDestroyedOnce) {
    Hook& a = Make("a");
    Hook& b = a.gameObject().AddComponent<Hook>("b");
    // Re-enters the destruction already in progress: the outer DestroyImmediate calls OnDisable,
    // which asks for the same component again.
    a.disable = [](Hook& self) { DestroyImmediate(&self); };
    Ref<Hook> ra(&a);
    DestroyImmediate(&a);
    EXPECT_FALSE(ra);
    EXPECT_EQ(Count("a.OnDisable"), 1);
    EXPECT_EQ(Count("a.OnDestroy"), 1);
    // The object itself survives, and looking up a Hook now has to give "b", which proves that "a"
    // has left the component list.
    EXPECT_EQ(b.gameObject().GetComponent<Hook>(), &b);
}

// ---------------------------------------------------------------------------------------------
// Activating

TEST_F(ReentrancyTest, SetActiveAndReparentingFromInsideActivationCalls) {
    struct World {
        Hook& p;
        Hook& c1;
        Hook& c2;
        Hook& q;  // an inactive object elsewhere
    };
    struct Case {
        const char* name;
        // The deactivation cases start awake. The activation cases start with p off, so c1 and c2
        // are asleep under it and get their first OnEnable from act.
        bool startActive;
        std::function<void(World&)> arm;
        std::function<void(World&)> act;
        std::function<void(World&)> check;
    };
    auto deactivate = [](World& w) { w.p.gameObject().SetActive(false); };
    auto activate = [](World& w) { w.p.gameObject().SetActive(true); };
    const Case cases[] = {
        {"an object re-activated from its own OnDisable", true,
         [](World& w) {
             // A second hook on the same object leaves the disabling walk with a component still
             // to visit when the first one turns the object back on.
             w.p.gameObject().AddComponent<Hook>("p2");
             w.p.disable = [](Hook& self) {
                 // Makes the action fire once. Destroying the roots at the end of the case
                 // disables the hook again, and it must not reactivate its object then.
                 self.disable = nullptr;
                 self.gameObject().SetActive(true);
             };
         },
         deactivate, [](World& w) { EXPECT_TRUE(w.c1.gameObject().activeInHierarchy()); }},
        {"a parent re-activated from a child's OnDisable", true,
         [](World& w) {
             w.c1.gameObject().AddComponent<Hook>("c1b");
             w.c1.disable = [&w](Hook& self) {
                 self.disable = nullptr;
                 // Asked from c1 while its sibling c2 may still be waiting to be disabled.
                 // Whatever the walk had left to do, c2 has to end up active.
                 w.p.gameObject().SetActive(true);
             };
         },
         deactivate, [](World& w) { EXPECT_TRUE(w.c2.gameObject().activeInHierarchy()); }},
        {"a parent deactivated from a child's OnEnable", false,
         [](World& w) { w.c1.enable = [&w](Hook&) { w.p.gameObject().SetActive(false); }; }, activate,
         [](World& w) {
             EXPECT_FALSE(w.c1.gameObject().activeInHierarchy());
             // c1 switches the parent off during its own OnEnable, so by the time c2's turn comes
             // it is no longer active in the hierarchy and must be passed over.
             EXPECT_EQ(Count("c2.OnEnable"), 0);
         }},
        {"a sibling moved under an inactive object before its turn", false,
         [](World& w) { w.c1.enable = [&w](Hook&) { w.c2.transform().SetParent(&w.q.transform()); }; },
         activate,
         [](World& w) {
             EXPECT_FALSE(w.c2.gameObject().activeInHierarchy());
             EXPECT_EQ(Count("c2.OnEnable"), 0);
         }},
        {"a sibling destroyed before its turn", false,
         [](World& w) { w.c1.enable = [&w](Hook&) { DestroyImmediate(&w.c2.gameObject()); }; }, activate,
         [](World&) {
             EXPECT_EQ(Count("c2.OnEnable"), 0);
             EXPECT_EQ(GameObject::Find("c2"), nullptr);
         }},
        {"the parent destroyed from a child's OnEnable", false,
         [](World& w) { w.c1.enable = [&w](Hook&) { DestroyImmediate(&w.p.gameObject()); }; }, activate,
         [](World&) {
             EXPECT_EQ(GameObject::Find("p"), nullptr);
             EXPECT_EQ(Count("c2.OnEnable"), 0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Hook& p = Make("p", nullptr, c.startActive);
        // Braced initialisers are evaluated left to right, so c1 is created before c2. The cases
        // where c1's OnEnable acts on c2 "before its turn" depend on that order.
        World w{p, Make("c1", &p.gameObject()), Make("c2", &p.gameObject()), Make("q", nullptr, false)};
        c.arm(w);
        // Drops the calls logged while the objects were built, so that check counts only what act
        // caused.
        calls.clear();
        c.act(w);
        c.check(w);
        // Whatever the calls did, a live component is enabled exactly when its object is active.
        for (Hook* h : FindObjectsOfType<Hook>(true))
            EXPECT_EQ(h->isActiveAndEnabled(), h->gameObject().activeInHierarchy()) << h->label;
        engine.Step(0.02f);
        // Case names repeat, so leftovers would be found by the next case's Find and by its search
        // over all hooks. Destroying roots also covers a c2 that was moved under q.
        for (GameObject* g : scene.GetRootGameObjects()) DestroyImmediate(g);
    }
}

TEST_F(ReentrancyTest, ComponentsWokenLateStillRunInCreationOrder) {
    Hook& early = Make("early", nullptr, false);
    Make("x1");
    Hook& x2 = Make("x2");
    Make("x3");
    engine.Step(0.02f);
    // Leaves a gap in the middle of the running components just before an older one wakes, so both
    // the gap and the late entry have to be sorted out at once.
    DestroyImmediate(&x2.gameObject());
    early.gameObject().SetActive(true);
    // This frame takes in the waking of "early"; the log is then cleared so that the exact
    // comparison sees one settled frame.
    engine.Step(0.02f);
    calls.clear();
    engine.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"early.Update", "x1.Update", "x3.Update"}));
}

// The frame lists keep each component's place through removals (holes until the frame ends),
// late wakers (their creation place), one woken during the walk (it joins after the walk) and
// one destroyed before it joined (it never runs): each frame calls the live ones in creation order.
TEST_F(ReentrancyTest, FrameCallsFollowCreationOrderAsComponentsComeAndGo) {
    Hook& a = Make("a");
    Hook& late = Make("late", nullptr, false);
    Hook& b = Make("b");
    Hook& c = Make("c");
    Hook& d = Make("d");
    Hook& joiner = Make("joiner", nullptr, false);
    Hook& gone = Make("gone", nullptr, false);
    // Runs one frame and returns only its updates, in call order, so entries such as ".OnEnable"
    // from newly woken hooks do not disturb the comparisons.
    auto frame = [&] {
        calls.clear();
        engine.Step(0.02f);
        std::vector<std::string> updates;
        // The suffix ".Update" has 7 characters. Testing for a longer entry first keeps the
        // unsigned size() - 7 from wrapping: "late.Update" has 11, so the comparison starts at
        // position 4.
        for (const std::string& call : calls)
            if (call.size() > 7 && call.compare(call.size() - 7, 7, ".Update") == 0) updates.push_back(call);
        return updates;
    };
    using Names = std::vector<std::string>;
    EXPECT_EQ(frame(), (Names{"a.Update", "b.Update", "c.Update", "d.Update"}));

    DestroyImmediate(&b.gameObject());  // a hole
    late.gameObject().SetActive(true);  // goes in before it
    EXPECT_EQ(frame(), (Names{"a.Update", "late.Update", "c.Update", "d.Update"}));

    // Runs during c's turn, in the middle of the walk. Clearing the slot first keeps later frames
    // from activating the destroyed "gone" again.
    c.update = [&](Hook&) {
        c.update = nullptr;
        gone.gameObject().SetActive(true);     // waits to join the walk...
        DestroyImmediate(&gone.gameObject());  // ...and goes before it joins
        joiner.gameObject().SetActive(true);
    };
    EXPECT_EQ(frame(), (Names{"a.Update", "late.Update", "c.Update", "d.Update"}));
    // The joiner woke one frame earlier, during c's turn, and gets its first update here. It comes
    // last because it was created after d.
    EXPECT_EQ(frame(), (Names{"a.Update", "late.Update", "c.Update", "d.Update", "joiner.Update"}));

    d.update = [&](Hook&) {
        d.update = nullptr;
        DestroyImmediate(&a.gameObject());       // behind the walk
        DestroyImmediate(&joiner.gameObject());  // ahead of it
    };
    // "a" had its turn before d destroyed it, so it is still listed; the joiner was still to come,
    // so it is not.
    EXPECT_EQ(frame(), (Names{"a.Update", "late.Update", "c.Update", "d.Update"}));
    DestroyImmediate(&late.gameObject());
    EXPECT_EQ(frame(), (Names{"c.Update", "d.Update"}));
}

// ---------------------------------------------------------------------------------------------
// Scenes and sequences

TEST_F(ReentrancyTest, UnloadWhileRootsDestroyEachOtherOrMakeNewObjects) {
    Ref<GameObject> spark;
    SceneManager::RegisterBuilder("Jakarta", [&](Scene s) {
        GameObject& r1 = GameObject::Create("r1", s);
        GameObject& r2 = GameObject::Create("r2", s);
        // Starts a chain during the unload: r1's OnDestroy destroys r2, another root of the same
        // scene, and r2's OnDestroy creates a new object. The unload's own pass over the roots
        // must then not destroy r2 a second time.
        r1.AddComponent<Hook>("r1").destroy = [&r2](Hook&) { DestroyImmediate(&r2); };
        r2.AddComponent<Hook>("r2").destroy = [&spark](Hook&) {
            // Created without naming a scene while Jakarta is being torn down. The Ref lives in
            // the test, so it can be checked after the unload.
            spark = Ref<GameObject>(&GameObject::Create("spark"));
        };
    });
    SceneManager::RegisterBuilder("Home", [](Scene s) { GameObject::Create("home", s); });
    SceneManager::LoadScene("Jakarta");
    engine.Step(0.02f);
    ASSERT_EQ(SceneManager::GetActiveScene().name(), "Jakarta");
    SceneManager::LoadScene("Home");
    engine.Step(0.02f);
    EXPECT_EQ(Count("r2.OnDestroy"), 1);
    // Made in the scene while it was unloaded: it goes with it.
    EXPECT_FALSE(spark);
    EXPECT_EQ(GameObject::Find("spark"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Home");
}

TEST_F(ReentrancyTest, SequenceWaitingOnASequenceOfAnObjectInAnUnloadedScene) {
    Hook* far = nullptr;
    SceneManager::RegisterBuilder(
        "Bandung", [&](Scene s) { far = &GameObject::Create("far", s).AddComponent<Hook>("far"); });
    // Additive, so the fixture's scene stays loaded and the manager can live in a different scene
    // from the object it waits for.
    SceneManager::LoadScene("Bandung", LoadSceneMode::Additive);
    engine.Step(0.02f);
    ASSERT_NE(far, nullptr);
    Hook& manager = Make("manager");
    manager.StartCoroutine(manager.WaitFor(*far));
    // Blinks fall due at 0.1 and 0.2 seconds, so 0.25 seconds gives two.
    engine.Run(0.25f);
    EXPECT_EQ(Count("far.blink"), 2);
    SceneManager::UnloadSceneAsync("Bandung");
    // Long enough for several more blinks if the sequence were still running, so an unchanged
    // count of 2 shows it stopped.
    engine.Run(0.5f);
    // The waited-for sequence stopped with its object; the waiting one goes on.
    EXPECT_EQ(Count("far.blink"), 2);
    EXPECT_EQ(Count("manager.waited"), 1);
}

TEST_F(ReentrancyTest, SequenceWhoseOwnerIsDestroyedBeforeItWaitsOnAnotherStops) {
    Hook& h = Make("h");
    engine.Step(0.02f);
    h.update = [](Hook& self) {
        self.update = nullptr;
        // Started from inside Update, so the object is destroyed while both its update and its own
        // sequence are under way.
        self.StartCoroutine(self.DestroySelfThenWait());
    };
    engine.Run(0.5f);
    EXPECT_EQ(Count("h.Blink"), 0);
    EXPECT_EQ(Count("after the owner was destroyed"), 0);
    EXPECT_EQ(GameObject::Find("h"), nullptr);
}

namespace {
struct ScenesReentrancyTest : ReentrancyTest {
    // One counter for all three scenes, raised each time a builder runs. It puts a number in the
    // root's name, which is how tests tell two copies of one scene apart.
    int built = 0;
    ScenesReentrancyTest() {
        for (const char* n : {"Home", "Jakarta", "Bandung"}) {
            std::string name = n;
            // The name is captured by value because the loop variable ends with each pass, while
            // the builder is called later when a scene is loaded.
            SceneManager::RegisterBuilder(name, [this, name](Scene s) {
                GameObject::Create(name + " root " + std::to_string(++built), s);
            });
        }
    }
    int LoadedCount(const std::string& name) {
        int n = 0;
        // Adds the comparison as 0 or 1, so several loaded copies with the same name are all
        // counted.
        for (Scene s : SceneManager::LoadedScenes()) n += s.name() == name;
        return n;
    }
};
}  // namespace

TEST_F(ScenesReentrancyTest, ReleasingAMapAndAskingForItAgainNeverHoldsTwoCopies) {
    SceneManager::LoadScene("Jakarta", LoadSceneMode::Additive);
    engine.Step(0.02f);
    ASSERT_EQ(LoadedCount("Jakarta"), 1);
    auto unload = SceneManager::UnloadSceneAsync("Jakarta");
    // Requested in the same frame as the unload, while the old copy is still there. The new load
    // must neither be swallowed by the unload nor appear beside the old copy.
    auto load = SceneManager::LoadSceneAsync("Jakarta", LoadSceneMode::Additive);
    ASSERT_TRUE(unload && load);
    engine.Step(0.02f);
    EXPECT_TRUE(unload->isDone);  // the loaded copy goes at once
    for (int i = 0; i < 6; ++i) {
        // At most one rather than exactly one, since there may be frames with no copy between the
        // unload and the finished load.
        EXPECT_LE(LoadedCount("Jakarta"), 1) << "frame " << i;
        engine.Step(0.02f);
    }
    EXPECT_TRUE(load->isDone);
    EXPECT_EQ(LoadedCount("Jakarta"), 1);
    // The first copy was build 1, so root 2 proves that the scene was really built again and the
    // old copy not kept.
    EXPECT_NE(GameObject::Find("Jakarta root 2"), nullptr);
}

TEST_F(ScenesReentrancyTest, ReplacingLoadCancelsAHeldAdditiveLoad) {
    auto held = SceneManager::LoadSceneAsync("Bandung", LoadSceneMode::Additive);
    // Holds the load short of activation, so it is still pending when the replacing load arrives.
    held->allowSceneActivation = false;
    engine.RunFrames(5);
    SceneManager::LoadScene("Home");
    engine.Step(0.02f);
    // Permission comes after the replacing load. It must not revive the held one, which has to
    // stay cancelled and not done.
    held->allowSceneActivation = true;
    engine.RunFrames(5);
    EXPECT_TRUE(held->cancelled);
    EXPECT_FALSE(held->isDone);
    EXPECT_FALSE(SceneManager::IsLoading("Bandung"));
    EXPECT_EQ(LoadedCount("Bandung"), 0);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "Home");
}

TEST_F(ScenesReentrancyTest, UnloadAskedWhileLoadingTakesThatLoadNotALaterCopy) {
    auto first = SceneManager::LoadSceneAsync("Bandung", LoadSceneMode::Additive);
    first->allowSceneActivation = false;
    engine.RunFrames(4);
    // At this point the only Bandung is the held load, so the request has to attach to that one
    // and not to whichever copy is loaded first.
    auto unload = SceneManager::UnloadSceneAsync("Bandung");
    ASSERT_TRUE(unload);
    SceneManager::LoadScene("Bandung", LoadSceneMode::Additive);  // a second copy, at once
    engine.RunFrames(2);
    // Numbers follow build order, not request order. The held load has built nothing yet, so the
    // copy requested second becomes root 1.
    EXPECT_NE(GameObject::Find("Bandung root 1"), nullptr);
    first->allowSceneActivation = true;
    engine.RunFrames(2);
    EXPECT_TRUE(unload->isDone);
    // Once released, the first load would have built root 2. It must be gone, while root 1 stays
    // untouched by the unload.
    EXPECT_EQ(GameObject::Find("Bandung root 2"), nullptr);
    EXPECT_NE(GameObject::Find("Bandung root 1"), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Delayed calls

TEST_F(ReentrancyTest, DelayedCallEdgeCases) {
    struct Case {
        const char* name;
        std::function<void(ReentryCaller&)> start;
        std::function<void(ReentryCaller&)> onOp;
        int expectedCalls;  // over one second at 60 frames a second
        bool expectError;
    };
    // The expected counts come from 60 steps of 1/60 second. A zero-delay call that re-arms itself
    // must wait for the next frame, giving 60 calls; run again within the same frame, it would
    // never end.
    const Case cases[] = {
        {"a zero-delay call made from that call runs once a frame",
         [](ReentryCaller& c) { c.Invoke("Op", 0); }, [](ReentryCaller& c) { c.Invoke("Op", 0); }, 60, false},
        {"a repeating call cancelled from inside itself stops",
         [](ReentryCaller& c) { c.InvokeRepeating("Op", 0, 0.1f); },
         [](ReentryCaller& c) { c.CancelInvoke("Op"); }, 1, false},
        {"a repeating call re-armed from inside itself keeps one schedule",
         [](ReentryCaller& c) { c.InvokeRepeating("Op", 0.1f, 0.25f); },
         [](ReentryCaller& c) {
             // Drops the running schedule before starting a new one. Calls fall due at about 0.1,
             // 0.35, 0.6 and 0.85 seconds, which makes 4; an old schedule left running would add
             // more.
             c.CancelInvoke();
             c.InvokeRepeating("Op", 0.25f, 0.25f);
         },
         4, false},
        {"a repeating call with no usable interval is called once",
         [](ReentryCaller& c) { c.InvokeRepeating("Op", 0, std::numeric_limits<float>::quiet_NaN()); },
         nullptr, 1, true},
        {"a delayed call on a component destroyed meanwhile never runs",
         [](ReentryCaller& c) {
             c.Invoke("Op", 0.1f);
             // Requested before the 0.1 second delay has passed, so the pending call has to go
             // with its component. Only the component is destroyed; its object stays for the
             // cleanup.
             Destroy(&c);
         },
         nullptr, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& g = GameObject::Create("caller", scene);
        ReentryCaller& caller = g.AddComponent<ReentryCaller>();
        Ref<ReentryCaller> ref(&caller);
        caller.onOp = c.onOp;
        // Set up before start, so that an error logged while the call is being scheduled is
        // captured as well.
        LogCapture cap;
        c.start(caller);
        int ran = 0;
        for (int i = 0; i < 60; ++i) {
            engine.Step(1.0f / 60.0f);
            // The component may be gone by now, so the count is read through the Ref and the last
            // value seen is kept.
            if (ReentryCaller* r = ref.Get()) ran = r->count;
        }
        EXPECT_EQ(ran, c.expectedCalls);
        // Checked both ways: the unusable interval must log an error, and the other cases must log
        // none.
        EXPECT_EQ(!cap.Errors().empty(), c.expectError);
        DestroyImmediate(&g);
    }
}
