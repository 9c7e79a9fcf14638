// Trigger and contact enter/exit calls after each physics step: who is told, with which other
// collider, and the exits owed when one side leaves the world while overlapping.
#include "platform/physics/PhysicsWorld.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace trayek;

namespace {

// Drives small scenes through fixed engine steps and compares the calls their components receive
// with an expected list. Every Recorder appends its line to this one shared list, which the tests
// read and clear between phases, so each check covers only what came since the last clear. The
// list outlives a single test, so both fixtures empty it on construction. Nearly all checks
// compare whole vectors, which makes the order of the calls part of the rule along with their
// number. One half works through a table of trigger pairs, the other through falling crates and
// nested exit calls.
std::vector<std::string> calls;

// Writes "<own object> <call> <other collider's object>[tag]" for every call it gets.
class Recorder : public Component {
protected:
    void OnTriggerEnter(Collider& o) override { Write("enter", o); }
    void OnTriggerExit(Collider& o) override { Write("exit", o); }
    void OnCollisionEnter(Collider& o) override { Write("hit", o); }
    void OnCollisionExit(Collider& o) override { Write("unhit", o); }

private:
    void Write(const char* what, Collider& o) {
        // Only a tagged object gets the suffix, so a plain bus reads "Zone enter Bus" and a tagged
        // part reads "Zone enter Body[Player]".
        std::string tag = o.gameObject().CompareTag("Untagged") ? "" : "[" + o.gameObject().tag() + "]";
        calls.push_back(gameObject().name + " " + what + " " + o.gameObject().name + tag);
    }
};

struct TriggerWorld {
    Scene scene;
    GameObject* zone = nullptr;  // a fixed trigger volume at the origin
    GameObject* bus = nullptr;   // a floating body with a box, outside the volume
    GameObject* busPart = nullptr;

    GameObject& Make(const std::string& name, glm::vec3 pos, bool trigger, bool body,
                     bool kinematic = false) {
        GameObject& g = GameObject::Create(name, scene);
        g.transform().SetPosition(pos);
        if (body) {
            auto& rb = g.AddComponent<Rigidbody>();
            // A visitor must stay exactly where the test puts it, so that overlaps change only
            // through the test's own moves.
            rb.useGravity = false;
            rb.isKinematic = kinematic;
        }
        auto& box = g.AddComponent<BoxCollider>();
        box.isTrigger = trigger;
        g.AddComponent<Recorder>();
        return g;
    }
};

struct TriggerCase {
    const char* name;
    // Builds the other objects (the zone exists), returns the object that will be moved in.
    std::function<GameObject&(TriggerWorld&)> visitor;
    // What happens once the visitor is inside; none: nothing.
    std::function<void(TriggerWorld&, GameObject&)> act;
    // Compared in order; an empty list means that the pair must stay silent.
    std::vector<std::string> onEnter;  // calls when the visitor moves in
    std::vector<std::string> onAct;    // calls from the act, up to one step later
};

// The engine is declared before the world, so it exists when the scene is created and is destroyed
// after it.
struct TriggerTest : ::testing::TestWithParam<TriggerCase> {
    Engine engine;
    TriggerWorld w{SceneManager::CreateScene("Test")};
    TriggerTest() { calls.clear(); }
};

TEST_P(TriggerTest, Calls) {
    const TriggerCase& c = GetParam();
    w.zone = &w.Make("Zone", {0, 0, 0}, true, false);
    // The unit box grows to reach 2 units each way from the origin. A visitor at x = 20 is well
    // clear of it, and one at x = 0.5 lies wholly inside.
    w.zone->transform().SetLocalScale(glm::vec3(4));
    GameObject& visitor = c.visitor(w);
    // The table's builders place visitors at the origin, inside the zone. The move has to come
    // before the first step, or that step would already report an enter.
    visitor.transform().SetPosition({20, 0, 0});
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_TRUE(calls.empty()) << c.name;

    visitor.transform().SetPosition({0.5f, 0, 0});
    engine.Step(0.02f);
    EXPECT_EQ(calls, c.onEnter) << c.name;
    calls.clear();
    // The pair still overlaps here, so this step shows that an enter is told once per overlap and
    // not once per step.
    engine.Step(0.02f);
    EXPECT_TRUE(calls.empty()) << c.name << ": no repeated enter";

    c.act(w, visitor);
    // The list is not cleared between the act and this step, so calls made during the act itself
    // and calls made by the step both count.
    engine.Step(0.02f);
    EXPECT_EQ(calls, c.onAct) << c.name;
    calls.clear();
    engine.Step(0.02f);
    // Further steps would show an exit that is told a second time after the overlap has ended.
    engine.Step(0.02f);
    EXPECT_TRUE(calls.empty()) << c.name << ": nothing more";
}

// The zone is told first and the visitor second, on entering and on leaving, whichever side ends
// the overlap.
const std::vector<std::string> kBusIn = {"Zone enter Bus", "Bus enter Zone"};
const std::vector<std::string> kBusOut = {"Zone exit Bus", "Bus exit Zone"};

GameObject& FloatingBus(TriggerWorld& w) { return *(w.bus = &w.Make("Bus", {}, false, true)); }

// A pair counts when one side is a trigger and at least one side belongs to a Rigidbody, kinematic
// or not. The zone has no body, so a bare trigger or a bare solid box gives no calls with it.
// Ending the overlap by moving, deactivating, destroying or disabling must give the same two
// exits.
const TriggerCase kTriggerCases[] = {
    {"body leaves", FloatingBus,
     [](TriggerWorld&, GameObject& v) {
         v.transform().SetPosition({20, 0, 0});
     },
     kBusIn, kBusOut},
    {"body stays", FloatingBus, [](TriggerWorld&, GameObject&) {}, kBusIn, {}},
    {"body's object deactivated", FloatingBus, [](TriggerWorld&, GameObject& v) { v.SetActive(false); },
     kBusIn, kBusOut},
    {"body destroyed", FloatingBus, [](TriggerWorld&, GameObject& v) { Destroy(&v); }, kBusIn, kBusOut},
    {"body's collider disabled", FloatingBus,
     [](TriggerWorld&, GameObject& v) { v.GetComponent<BoxCollider>()->SetEnabled(false); }, kBusIn, kBusOut},
    {"trigger deactivated", FloatingBus, [](TriggerWorld& w, GameObject&) { w.zone->SetActive(false); },
     kBusIn, kBusOut},
    {"trigger's collider destroyed", FloatingBus,
     [](TriggerWorld& w, GameObject&) { Destroy(w.zone->GetComponent<BoxCollider>()); }, kBusIn, kBusOut},
    {"kinematic body counts",
     [](TriggerWorld& w) -> GameObject& { return w.Make("Bus", {}, false, true, true); },
     [](TriggerWorld&, GameObject& v) {
         // The kinematic body is moved through its Rigidbody; the single step after the act must
         // both carry it out and report the exits.
         v.GetComponent<Rigidbody>()->MovePosition({20, 0, 0});
     },
     kBusIn, kBusOut},
    {"trigger on a body counts", [](TriggerWorld& w) -> GameObject& { return w.Make("Bus", {}, true, true); },
     [](TriggerWorld&, GameObject& v) { v.SetActive(false); }, kBusIn, kBusOut},
    {"trigger without a body does not count",
     [](TriggerWorld& w) -> GameObject& { return w.Make("Probe", {}, true, false); },
     [](TriggerWorld&, GameObject& v) { v.SetActive(false); },
     {},
     {}},
    {"fixed solid collider does not count",
     [](TriggerWorld& w) -> GameObject& { return w.Make("Kerb", {}, false, false); },
     [](TriggerWorld&, GameObject& v) {
         // No enter was told for this pair, so no exit may follow when it separates.
         v.transform().SetPosition({20, 0, 0});
     },
     {},
     {}},
    {"part of a body: the part, the body's object and the trigger are told",
     [](TriggerWorld& w) -> GameObject& {
         // This object carries the body and a Recorder but no collider; the collider sits on the
         // child, which has no body of its own.
         GameObject& bus = GameObject::Create("Bus", w.scene);
         bus.AddComponent<Rigidbody>().useGravity = false;
         bus.AddComponent<Recorder>();
         GameObject& part = w.Make("Body", {}, true, false);
         // The tag shows that the zone is handed the part's collider, not the object that owns the
         // body.
         part.SetTag("Player");
         part.transform().SetParent(&bus.transform(), false);
         // With no offset the part's box stays centred on the bus, so moving the bus moves the box
         // in and out of the zone.
         part.transform().SetLocalPosition({0, 0, 0});
         w.busPart = &part;
         return bus;
     },
     [](TriggerWorld& w, GameObject&) { w.busPart->SetActive(false); },
     {"Zone enter Body[Player]", "Body enter Zone", "Bus enter Zone"},
     {"Zone exit Body[Player]", "Body exit Zone", "Bus exit Zone"}},
};

INSTANTIATE_TEST_SUITE_P(Physics, TriggerTest, ::testing::ValuesIn(kTriggerCases),
                         [](const ::testing::TestParamInfo<TriggerCase>& i) {
                             std::string n;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "body's collider disabled" becomes
                             // "body_s_collider_disabled". Names must also stay unique after this
                             // change. The cast keeps isalnum defined for negative char values.
                             for (const char* p = i.param.name; *p; ++p)
                                 n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return n;
                         });

struct ContactTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    ContactTest() { calls.clear(); }
    GameObject& Ground() {
        GameObject& g = GameObject::Create("Ground", scene);
        // The box is 1 thick, so its top lies at y = 0.
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().size = {40, 1, 40};
        g.AddComponent<Recorder>();
        return g;
    }
    // A unit box with gravity on, so on the ground its centre comes to rest near y = 0.5.
    GameObject& Crate(glm::vec3 pos) {
        GameObject& g = GameObject::Create("Crate", scene);
        g.transform().SetPosition(pos);
        g.AddComponent<Rigidbody>().mass = 10;
        g.AddComponent<BoxCollider>();
        g.AddComponent<Recorder>();
        return g;
    }
};

TEST_F(ContactTest, ABodyRestingInATriggerStaysInsideWhileAsleep) {
    Ground();
    GameObject& zone = GameObject::Create("Zone", scene);
    zone.AddComponent<BoxCollider>().isTrigger = true;
    zone.transform().SetLocalScale(glm::vec3(6));
    zone.AddComponent<Recorder>();
    // The crate starts inside the zone with its underside 0.1 above the ground. It enters the
    // trigger before it lands, which is why the enter calls precede the hits in the list.
    GameObject& crate = Crate({0, 0.6f, 0});
    // 300 steps give the crate time to settle and fall asleep; falling asleep must not count as
    // leaving.
    engine.Run(6.0f, 0.02f);
    EXPECT_TRUE(crate.GetComponent<Rigidbody>()->IsSleeping());
    EXPECT_EQ(calls, (std::vector<std::string>{"Zone enter Crate", "Crate enter Zone", "Ground hit Crate",
                                               "Crate hit Ground"}));
    calls.clear();
    // Switched off and on again while the crate sleeps inside: it leaves and enters again.
    zone.SetActive(false);
    // No step has run since the zone was switched off, so the exits must come from within
    // SetActive.
    EXPECT_EQ(calls, (std::vector<std::string>{"Zone exit Crate", "Crate exit Zone"}));
    calls.clear();
    zone.SetActive(true);
    // Unlike the exits, the new enters are expected only after a step, and they must come although
    // the crate was asleep.
    engine.Step(0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"Zone enter Crate", "Crate enter Zone"}));
}

TEST_F(ContactTest, CollisionEnterAndExit) {
    Ground();
    GameObject& crate = Crate({0, 3, 0});
    // The underside starts 2.5 above the ground. At a gravity of 9.81 the crate falls about 1.2 in
    // this half second, so it has not landed yet.
    engine.Run(0.5f, 0.02f);
    EXPECT_TRUE(calls.empty());
    // The contact lasts over many steps but must be told only once to each side.
    engine.Run(1.0f, 0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"Ground hit Crate", "Crate hit Ground"}));
    calls.clear();
    // After 0.3 s at this speed the crate is about 2 units up and still rising, so it cannot land
    // again within the check.
    crate.GetComponent<Rigidbody>()->SetVelocity({0, 8, 0});
    engine.Run(0.3f, 0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"Ground unhit Crate", "Crate unhit Ground"}));
}

TEST_F(ContactTest, ExitCallsMayDeactivateOthers) {
    // A zone whose exit call switches off a second zone that holds the same body: every exit
    // arrives once (the second zone's come from inside the first zone's call).
    struct SwitchOff : Component {
        GameObject* other = nullptr;
        void OnTriggerExit(Collider&) override {
            if (other) other->SetActive(false);
        }
    };
    GameObject& a = GameObject::Create("A", scene);
    a.AddComponent<BoxCollider>().isTrigger = true;
    a.AddComponent<Recorder>();
    GameObject& b = GameObject::Create("B", scene);
    b.AddComponent<BoxCollider>().isTrigger = true;
    b.AddComponent<Recorder>();
    // Added after A's Recorder, so A's own exit line is written before B is switched off.
    a.AddComponent<SwitchOff>().other = &b;
    GameObject& crate = Crate({0, 0, 0});
    crate.GetComponent<Rigidbody>()->useGravity = false;
    engine.Step(0.02f);
    // Two zones and one crate give two calls per pair; the zones have no bodies and do not meet
    // each other. Only the count is checked, which leaves the order of the pairs open.
    ASSERT_EQ(calls.size(), 4u);
    calls.clear();
    // A is told first, and its call switches off B. That writes "B exit Crate" and "Crate exit B"
    // before A's call returns, and only then is the crate told about A. B's pair must not be told
    // again afterwards.
    Destroy(&crate);
    engine.Step(0.02f);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"A exit Crate", "B exit Crate", "Crate exit B", "Crate exit A"}));
}

}  // namespace
