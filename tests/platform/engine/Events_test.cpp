// The multicast table, scene events, and messages by operation name reaching overrides.
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;

namespace {

// Call log shared by the handlers below: each appends one line, so the order of lines is the order
// of calls. The fixture empties it before a test, and a test that compares more than once clears
// it in between, because the comparisons are against the whole vector and a left-over line would
// fail them.
std::vector<std::string> heard;

class Listener : public Component {
public:
    std::string label;
    void OnA() { heard.push_back(label + ".A"); }
    void OnB() { heard.push_back(label + ".B"); }
    void OnText(std::string text) { heard.push_back(label + ":" + text); }
    // Virtual, unlike the other handlers, so that the table can check how an overridden operation
    // is matched when named through Listener or through SubListener.
    virtual void OnV() { heard.push_back(label + ".V"); }
};
// Listeners are made as this derived kind, so a case can name one through either class.
class SubListener : public Listener {
public:
    // Logs another suffix than the base, so a line shows which body ran.
    void OnV() override { heard.push_back(label + ".subV"); }
};

// Its operations each take a different kind of argument, so calls by name exercise the conversion
// from a stored value to the parameter type.
class Base : public Component {
public:
    virtual void Check() { heard.push_back("Base.Check"); }
    void Take(int n) { heard.push_back("Take " + std::to_string(n)); }
    void Name(const std::string& s) { heard.push_back("Name " + s); }
    void Flag(bool b) { heard.push_back(std::string("Flag ") + (b ? "true" : "false")); }
    // Multiplies by ten and truncates to an int, so the expected text does not depend on how a
    // float is printed: 2.5 gives "Amount 25".
    void Amount(float f) { heard.push_back("Amount " + std::to_string(int(f * 10))); }
    // A null target is legal here and is logged as "none".
    void Target(GameObject* g) { heard.push_back("Target " + (g ? g->name : std::string("none"))); }
    SceneEvent OnFire;
    Ref<GameObject> other;
};
class Derived : public Base {
public:
    void Check() override { heard.push_back("Derived.Check"); }
};

// Only names listed here can be called by string on a Base. Listener has no such registration,
// which the message test relies on.
REGISTER_COMPONENT(Base, Component)
    .Field("OnFire", &Base::OnFire)
    .Field("other", &Base::other)
    .Operation("Check", &Base::Check)
    .Operation("Take", &Base::Take)
    .Operation("Name", &Base::Name)
    .Operation("Flag", &Base::Flag)
    .Operation("Amount", &Base::Amount)
    .Operation("Target", &Base::Target);
// Adds no entries of its own: "Check" and "Take" are found on a Derived through the parent named
// here, and the virtual call then picks Derived::Check.
REGISTER_COMPONENT(Derived, Base);

// Members are built in declaration order, so the engine exists before CreateScene runs; keep it
// first.
struct EventsTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    EventsTest() { heard.clear(); }
    // Creates a SubListener but hands it out as a Listener. That makes the static_cast to
    // SubListener* in the table valid for each object returned from here.
    Listener& MakeListener(const std::string& label) {
        Listener& l = GameObject::Create(label, scene).AddComponent<SubListener>();
        l.label = label;
        return l;
    }
};

}  // namespace

TEST_F(EventsTest, MulticastTable) {
    struct Case {
        const char* name;
        // Edits the subscriptions of an empty event, given two listeners labelled x and y. Raising
        // is left to the loop, so `expected` describes the list that the edits leave behind.
        std::function<void(Event<>&, Listener&, Listener&)> act;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"no listeners: nothing", [](Event<>&, Listener&, Listener&) {}, {}},
        {"subscription order",
         [](Event<>& e, Listener& x, Listener& y) {
             // y goes first on purpose: the listeners are created x then y, so only subscription
             // order gives this result.
             e.Add(&y, &Listener::OnA);
             e.Add(&x, &Listener::OnA);
         },
         {"y.A", "x.A"}},
        {"twice is called twice",
         [](Event<>& e, Listener& x, Listener&) {
             e.Add(&x, &Listener::OnA);
             e.Add(&x, &Listener::OnA);
         },
         {"x.A", "x.A"}},
        {"remove takes the most recent subscription",
         [](Event<>& e, Listener& x, Listener& y) {
             e.Add(&x, &Listener::OnA);
             e.Add(&y, &Listener::OnA);
             e.Add(&x, &Listener::OnA);
             // The list is x, y, x at this point. Dropping the last x leaves x, y; dropping the
             // first would leave y, x and fail the row.
             e.Remove(&x, &Listener::OnA);
         },
         {"x.A", "y.A"}},
        {"removing one not subscribed does nothing",
         [](Event<>& e, Listener& x, Listener& y) {
             e.Add(&x, &Listener::OnA);
             // Each removal matches only half of the stored pair: the right operation on another
             // object, then the right object with another operation.
             e.Remove(&y, &Listener::OnA);
             e.Remove(&x, &Listener::OnB);
         },
         {"x.A"}},
        {"a fresh handler naming the same pair removes it",
         [](Event<>& e, Listener& x, Listener&) {
             Delegate<> first(&x, &Listener::OnA);
             e.Add(first);
             // A second delegate built from the same object and operation, so removal has to
             // compare what a delegate refers to rather than which delegate it is.
             Delegate<> fresh(&x, &Listener::OnA);
             e.Remove(fresh);
         },
         {}},
        {"subscribed through the derived class, removed through the base",
         [](Event<>& e, Listener& x, Listener&) {
             e.Add(static_cast<SubListener*>(&x), &Listener::OnA);
             e.Remove(&x, &Listener::OnA);
         },
         {}},
        {"subscribed through the base, removed through the derived class",
         [](Event<>& e, Listener& x, Listener&) {
             e.Add(&x, &Listener::OnA);
             e.Remove(static_cast<SubListener*>(&x), &Listener::OnA);
         },
         {}},
        {"an override named through either class is one operation",
         [](Event<>& e, Listener& x, Listener&) {
             // Stores the same object and virtual operation twice, once per class. The two
             // removals through Listener must take out both; if the spellings counted as
             // different, a "x.subV" line would remain.
             e.Add(static_cast<SubListener*>(&x), &SubListener::OnV);
             e.Add(&x, &Listener::OnV);
             e.Remove(&x, &Listener::OnV);
             e.Remove(&x, &Listener::OnV);
         },
         {}},
        {"through a base, the object still tells listeners apart",
         [](Event<>& e, Listener& x, Listener& y) {
             e.Add(static_cast<SubListener*>(&x), &Listener::OnA);
             e.Add(static_cast<SubListener*>(&y), &Listener::OnA);
             // Both the object and the operation are given as Component, the common base. The
             // entry for y goes and the one for x stays, so the object still counts in the match.
             e.Remove(static_cast<Component*>(&y), static_cast<void (Component::*)()>(&Listener::OnA));
             e.Remove(&x, &Listener::OnB);
         },
         {"x.A"}},
    };
    for (const auto& c : cases) {
        heard.clear();
        // A new event and new listeners per case. Listeners of earlier cases stay in the scene but
        // are not subscribed to this event, so they add no lines.
        Event<> e;
        Listener& x = MakeListener("x");
        Listener& y = MakeListener("y");
        c.act(e, x, y);
        e.Raise();
        EXPECT_EQ(heard, c.expected) << c.name;
    }
}

TEST_F(EventsTest, RaiseWorksOnTheListAsItStoodWhenItBegan) {
    Event<> e;
    Listener& x = MakeListener("x");
    Listener& late = MakeListener("late");
    // Kept in a variable because the same delegate is needed again to unsubscribe it. The lambda
    // holds references to the locals, so it must not be raised after they go out of scope.
    Delegate<> adder = Delegate<>::Bind(&e, 1, [&] {
        heard.push_back("adder");
        e.Add(&late, &Listener::OnA);
        e.Remove(&x, &Listener::OnA);
    });
    e.Add(adder);
    e.Add(&x, &Listener::OnA);
    e.Raise();
    // Though the first handler removed x and added `late` while the event was running, x is still
    // called and `late` is not. The edits count from the next Raise.
    EXPECT_EQ(heard, (std::vector<std::string>{"adder", "x.A"}));
    heard.clear();
    // Without this the second Raise would run the adder again, log its line and subscribe `late` a
    // second time.
    e.Remove(adder);
    e.Raise();
    EXPECT_EQ(heard, (std::vector<std::string>{"late.A"}));
}

TEST_F(EventsTest, EventWithArgumentAndDestroyedListener) {
    Event<std::string> e;
    Listener& x = MakeListener("x");
    Listener& y = MakeListener("y");
    e.Add(&x, &Listener::OnText);
    e.Add(&y, &Listener::OnText);
    // Destroy only marks the object; the Step after it completes the removal. y is never
    // unsubscribed, so the Raise must skip its entry by itself.
    Destroy(&y.gameObject());
    engine.Step(0.02f);
    e.Raise("queue");
    EXPECT_EQ(heard, (std::vector<std::string>{"x:queue"}));
}

TEST_F(EventsTest, SceneEventRunsSceneActionsThenRuntimeListeners) {
    GameObject& g = GameObject::Create("g", scene);
    Derived& d = g.AddComponent<Derived>();
    GameObject& lamp = GameObject::Create("lamp", scene);
    Listener& x = MakeListener("x");
    SceneEvent ev;
    // Added before the scene actions, yet its line is expected last: the order between the two
    // groups does not depend on when each was filled.
    ev.AddListener(&x, &Listener::OnA);
    // An entry is a target, an operation name and an argument; empty braces stand for no argument.
    // Check is registered on Base, so the log also shows that the override is reached.
    ev.calls.push_back({Ref<Object>(&d), "Check", {}});
    ev.calls.push_back({Ref<Object>(&d), "Take", 3});
    ev.calls.push_back({Ref<Object>(&d), "Amount", 2.5f});
    ev.calls.push_back({Ref<Object>(&d), "Name", std::string("halte")});
    ev.calls.push_back({Ref<Object>(&d), "Flag", true});
    // The stored reference is to an Object, while the operation takes a GameObject pointer, so the
    // call has to convert it.
    ev.calls.push_back({Ref<Object>(&d), "Target", Ref<Object>(&lamp)});
    // Targets the object itself and not a component. It logs nothing, which is why the result is
    // read from activeSelf.
    ev.calls.push_back({Ref<Object>(&lamp), "SetActive", false});
    ev.Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"Derived.Check", "Take 3", "Amount 25", "Name halte",
                                               "Flag true", "Target lamp", "x.A"}));
    EXPECT_FALSE(lamp.activeSelf());

    heard.clear();
    ev.RemoveAllListeners();  // only the run-time ones
    ev.Invoke();
    // Seven scene actions remain, but SetActive writes no line, so six are heard.
    EXPECT_EQ(heard.size(), 6u);
    EXPECT_EQ(ev.GetPersistentEventCount(), 7);
}

TEST_F(EventsTest, SceneEventRefReadsNoneOnceItsOwnerIsGone) {
    GameObject& g = GameObject::Create("zone", scene);
    Base& b = g.AddComponent<Base>();
    Listener& x = MakeListener("x");
    b.OnFire.AddListener(&x, &Listener::OnB);
    // Built from the owner as well as the event, which is a member of that owner and dies with it.
    SceneEventRef ref(b, b.OnFire);
    ref->Invoke();
    EXPECT_EQ(heard, (std::vector<std::string>{"x.B"}));
    Destroy(&g);
    engine.Step(0.02f);
    // The reference turns false with its owner, so a holder can test it before using the event.
    EXPECT_FALSE(ref);
}

TEST_F(EventsTest, MessagesByNameReachOverridesAndIgnoreUnknownNames) {
    GameObject& g = GameObject::Create("g", scene);
    g.AddComponent<Derived>();
    g.AddComponent<Listener>();  // not registered: ignored
    LogCapture log;
    g.SendMessage("Check");
    g.SendMessage("NoSuchOperation");
    // One line from two messages: the known name reaches Derived once, and the unknown one causes
    // neither a call nor an error.
    EXPECT_EQ(heard, (std::vector<std::string>{"Derived.Check"}));
    EXPECT_TRUE(log.Errors().empty());

    GameObject& child = GameObject::Create("child", scene);
    child.transform().SetParent(&g.transform());
    child.AddComponent<Base>();
    heard.clear();
    g.BroadcastMessage("Take", 7);
    // One line from the Derived on the parent and one from the Base on the child.
    EXPECT_EQ(heard, (std::vector<std::string>{"Take 7", "Take 7"}));
}

TEST_F(EventsTest, WrongArgumentKindIsAnErrorNotACall) {
    GameObject& g = GameObject::Create("g", scene);
    Base& b = g.AddComponent<Base>();
    LogCapture log;
    // The result is true although Take does not run, so true must not be read as proof of a call.
    // The failure shows only as one logged error.
    EXPECT_TRUE(ComponentRegistry::Call(b, "Take", std::string("seven")));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(EventsTest, TemplateCopyPointsInternalReferencesIntoTheCopy) {
    GameObject& proto = GameObject::Create("Bus", TemplateScene());
    GameObject& door = GameObject::Create("Door", TemplateScene());
    // Parented before the local position is set, so the offset (1, 0, 2) is relative to the
    // template's root.
    door.transform().SetParent(&proto.transform(), false);
    door.transform().SetLocalPosition({1, 0, 2});
    GameObject& outside = GameObject::Create("Outside", scene);
    Base& b = proto.AddComponent<Base>();
    // References of three sorts follow: to a child object, to the component itself, and to an
    // object outside the template. The first two must be redirected in the copy and the last kept.
    b.other = Ref<GameObject>(&door);
    b.OnFire.calls.push_back({Ref<Object>(&b), "Check", {}});
    b.OnFire.calls.push_back({Ref<Object>(&outside), "SetActive", false});
    EXPECT_FALSE(proto.activeInHierarchy());  // templates never wake

    GameObject& copy = Instantiate(proto, glm::vec3(10, 0, 0), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(copy.activeInHierarchy());
    Base* cb = copy.GetComponent<Base>();
    ASSERT_NE(cb, nullptr);
    // ASSERT rather than EXPECT, because GetChild(0) below has no child to return if the count is
    // wrong.
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject& copyDoor = copy.transform().GetChild(0)->gameObject();
    EXPECT_EQ(cb->other.Get(), &copyDoor);
    EXPECT_EQ(cb->OnFire.calls[0].target.Get(), cb);
    EXPECT_EQ(cb->OnFire.calls[1].target.Get(), &outside);  // outside the tree: unchanged
    // The copy is placed at x = 10 without rotation and the door is 1 along x from it, so 11.
    EXPECT_FLOAT_EQ(copyDoor.transform().position().x, 11.0f);
}
