// The first-drive lessons: each starts once from its zone, lifts the brake button (and for
// reversing the gear lever) onto the overlay, and ends on a press of the brake button, which
// still brakes and goes back where it was.
#include "engagement/Vant_TutorialManager.h"

#include "core/Vant_BusElementAssistant.h"

#include "engagement/Vant_TutorialTrigger.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;

namespace {

// The HUD's own brake, bound to the brake button in the scene.
class TutorialTest_Brakes : public Component {
public:
    // Counts the presses that reach the scene's own binding, apart from whatever a lesson does
    // with the same click.
    int count = 0;
    void Brake() { ++count; }
};

}  // namespace

// The button's persistent call names its operation as text, so the method is registered under that
// name. The string has to match the "Brake" given to onClick in the fixture.
REGISTER_COMPONENT(TutorialTest_Brakes, trayek::Component).Operation("Brake", &TutorialTest_Brakes::Brake);

namespace {

// A small HUD: the overlay, the brake button and the gear box are children of "Drive", and the
// lever hangs under the gear box. The tests follow a lesson through three traces: the parents of
// the lifted controls, the events in raised, and the trace lines in traced.
struct TutorialTest : ::testing::Test {
    Engine engine;
    GameObject* hud = nullptr;
    GameObject* overlay = nullptr;
    GameObject* gearBox = nullptr;
    GameObject* gearLever = nullptr;
    Button* brake = nullptr;
    Vant_TutorialManager* tutorial = nullptr;
    std::vector<std::string> raised;
    std::vector<std::string> traced;  // the lessons' lines of the trace
    TutorialTest_Brakes* brakeTarget = nullptr;

    TutorialTest() {
        // The sink is a plain callback that cannot capture, so the vector travels through the user
        // pointer. Other kinds of trace line are ignored. A line for "Halte" that has a "started"
        // key is kept as "Halte started", and one without it as "Halte finished".
        GameTrace::SetSink(
            [](std::string_view kind, const nlohmann::json& data, void* user) {
                if (kind == "tutorial")
                    static_cast<std::vector<std::string>*>(user)->push_back(
                        data.value("lesson", "") + (data.contains("started") ? " started" : " finished"));
            },
            &traced);
        hud = &GameObject::Create("Drive");
        overlay = &GameObject::Create("Tutorial");
        overlay->transform().SetParent(&hud->transform());
        brake = &GameObject::Create("Brake").AddComponent<Button>();
        brake->transform().SetParent(&hud->transform());
        // The scene's own brake binding.
        brakeTarget = &hud->AddComponent<TutorialTest_Brakes>();
        // This entry belongs to the scene and not to a lesson, so it has to survive a lesson's
        // clean-up. The press count in the tests shows that it does.
        brake->onClick.calls.push_back(PersistentCall{Ref<Object>(brakeTarget), "Brake", {}});
        gearBox = &GameObject::Create("Gear Box");
        gearBox->transform().SetParent(&hud->transform());
        gearLever = &GameObject::Create("Gear Lever");
        gearLever->transform().SetParent(&gearBox->transform());
        GameObject& g = GameObject::Create("Tutorial Manager");
        g.SetActive(false);
        tutorial = &g.AddComponent<Vant_TutorialManager>();
        tutorial->brakeBtn = Ref<Button>(brake);
        // The manager is handed the lever, but what moves to the overlay in the reversing lesson
        // is the gear box, the lever's parent.
        tutorial->gearScroll = Ref<GameObject>(gearLever);
        tutorial->tutGO = Ref<GameObject>(overlay);
        int id = 1;
        for (auto [name, event] : std::initializer_list<std::pair<const char*, SceneEvent*>>{
                 {"traffic", &tutorial->OnTrafficLamp},
                 {"traffic done", &tutorial->OnTrafficLampFinish},
                 {"halte", &tutorial->OnHalte},
                 {"halte done", &tutorial->OnHalteFinish},
                 {"bensin", &tutorial->OnBensin},
                 {"spbu", &tutorial->OnSPBU},
                 {"dead end", &tutorial->OnDeadEnd},
                 {"dead end done", &tutorial->OnDeadEndFinish}}) {
            // The listener keeps its own copy of the name, since the loop variable is gone by the
            // time the event is raised. The running id gives the eight listeners different keys
            // under the same owner.
            std::string n = name;
            event->AddListener(Delegate<>::Bind(this, uint64_t(id++), [this, n] { raised.push_back(n); }));
        }
        g.SetActive(true);
    }
    // The sink holds the address of traced, so it is removed here, before the members are
    // destroyed.
    ~TutorialTest() override { GameTrace::SetSink(nullptr, nullptr); }
    // Brake presses are scene listeners here; keep them through the lesson's clean-up.
    void PressBrake() { brake->Click(); }
};

TEST_F(TutorialTest, EachBrakeLessonRunsOnceAndEndsOnTheBrake) {
    struct Case {
        const char* name;
        // A plain function, not a pointer to a member function: GCC's vptr check misreads a call
        // through one in the sanitizer build.
        void (*start)(Vant_TutorialManager&);
        // A pointer to a data member, so the row can say which of the manager's flags its lesson
        // must set.
        bool Vant_TutorialManager::*flag;
        const char *started, *finished;
        bool gear;
        const char* lesson;  // as the trace names it
    } cases[] = {
        {"traffic light", [](Vant_TutorialManager& t) { t.TrafficLampTutorial(); },
         &Vant_TutorialManager::trafficTut, "traffic", "traffic done", false, "TrafficLamp"},
        {"bus stop", [](Vant_TutorialManager& t) { t.HalteTutorial(); }, &Vant_TutorialManager::halteTut,
         "halte", "halte done", false, "Halte"},
        {"reversing", [](Vant_TutorialManager& t) { t.MundurTutorial(); }, &Vant_TutorialManager::mundurTut,
         "dead end", "dead end done", true, "Mundur"},
    };
    // The rows share one manager, which works because each lesson has its own flag. The lists and
    // the press count start afresh, so the numbers below belong to this row alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        raised.clear();
        traced.clear();
        brakeTarget->count = 0;
        c.start(*tutorial);
        c.start(*tutorial);  // the zone entered twice
        EXPECT_EQ(raised, std::vector<std::string>{c.started});
        EXPECT_EQ(brake->transform().parent(), &overlay->transform());
        // Only the reversing row lifts the gear box; in the other two it has to stay under the
        // HUD.
        EXPECT_EQ(gearBox->transform().parent(), c.gear ? &overlay->transform() : &hud->transform());
        // One click does two things: it calls the scene's brake and it ends the lesson, which
        // raises the finish event, sets the flag and puts the controls back.
        PressBrake();
        EXPECT_EQ(brakeTarget->count, 1) << "the press still brakes";
        EXPECT_EQ(raised, (std::vector<std::string>{c.started, c.finished}));
        EXPECT_TRUE(tutorial->*c.flag);
        EXPECT_EQ(brake->transform().parent(), &hud->transform()) << "the button goes back to its parent";
        EXPECT_EQ(gearBox->transform().parent(), &hud->transform());
        // With the lesson over, a press must do nothing but brake. The count goes to 2 while
        // raised stays at its two entries, and the start that follows adds nothing either.
        PressBrake();
        c.start(*tutorial);
        EXPECT_EQ(brakeTarget->count, 2);
        EXPECT_EQ(raised.size(), 2u) << "a finished lesson never starts again";
        EXPECT_EQ(traced, (std::vector<std::string>{std::string(c.lesson) + " started",
                                                    std::string(c.lesson) + " finished"}));
    }
}

// The bus-stop lesson asks for the door: opening it ends the lesson, and a bus that reaches the
// lesson already standing with its door open is not shown it at all.
TEST_F(TutorialTest, TheBusStopLessonEndsWhenTheDoorOpensAndIsSkippedWithTheDoorOpen) {
    // No bus has been made at this point, so the lesson must also start without one.
    tutorial->HalteTutorial();
    EXPECT_EQ(raised, std::vector<std::string>{"halte"});
    Vant_BusElementAssistant::OnBusDoorOpen.Raise();
    EXPECT_EQ(raised, (std::vector<std::string>{"halte", "halte done"}));
    EXPECT_TRUE(tutorial->halteTut);
    EXPECT_EQ(brake->transform().parent(), &hud->transform()) << "the button goes back to its parent";
    // The door opens again with no lesson running, so nothing more may be raised.
    Vant_BusElementAssistant::OnBusDoorOpen.Raise();
    EXPECT_EQ(raised.size(), 2u) << "only the running lesson ends";

    // The flag is cleared by hand. Left set, it would stop the lesson by itself, and the check on
    // the open door would prove nothing.
    tutorial->halteTut = false;
    raised.clear();
    GameObject& busObject = GameObject::Create("Bus");
    Vant_BusElementAssistant& bus = busObject.AddComponent<Vant_BusElementAssistant>();
    Vant_BusElementAssistant::_Instance = &bus;
    bus.doorState = true;
    tutorial->HalteTutorial();
    EXPECT_TRUE(raised.empty()) << "the door is already open";
    // A skipped lesson counts as finished, so it will not turn up at a later stop either.
    EXPECT_TRUE(tutorial->halteTut);
    EXPECT_EQ(brake->transform().parent(), &hud->transform());
}

// These two lessons have a start but no end: one event and one "started" line each, however often
// they are called. They leave the brake button where it is.
TEST_F(TutorialTest, TheFuelLessonsOnlyRaiseTheirActionOnce) {
    tutorial->BensinTutorial();
    tutorial->BensinTutorial();
    tutorial->SPBUTutorial();
    tutorial->SPBUTutorial();
    EXPECT_EQ(raised, (std::vector<std::string>{"bensin", "spbu"}));
    EXPECT_EQ(traced, (std::vector<std::string>{"Bensin started", "SPBU started"}));
    EXPECT_EQ(brake->transform().parent(), &hud->transform());
}

TEST_F(TutorialTest, AZoneStartsItsLessonForTheBusOnly) {
    GameObject& zone = GameObject::Create("Lesson Zone");
    BoxCollider& box = zone.AddComponent<BoxCollider>();
    box.isTrigger = true;
    box.size = glm::vec3(8, 4, 4);
    Vant_TutorialTrigger& trigger = zone.AddComponent<Vant_TutorialTrigger>();
    // The zone picks its lesson by this text, which is the same name the trace uses.
    trigger.lesson = "TrafficLamp";
    struct Case {
        // The untagged visitor goes first. Were the order reversed, the lesson would already have
        // run, and a wrong start by the untagged one would go unnoticed.
        const char* tag;
        size_t raised;
    } cases[] = {{"Untagged", 0}, {"Player", 1}};
    float x = 40;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        GameObject& body = GameObject::Create("Visitor");
        body.SetTag(c.tag);
        body.transform().SetPosition(glm::vec3(x, 0, 0));
        body.AddComponent<BoxCollider>().size = glm::vec3(1);
        // A kinematic body does not fall, so it stays where SetPosition puts it.
        body.AddComponent<Rigidbody>().isKinematic = true;
        // The body spends three frames far outside, then is moved into the box, so the physics
        // sees it enter. At height 1 a cube of size 1 lies within the zone, which is 4 high.
        engine.RunFrames(3, 0.02f);
        body.transform().SetPosition(glm::vec3(0, 1, 0));
        engine.RunFrames(3, 0.02f);
        // The list is not cleared between rows, so the numbers are running totals: 0 after the
        // first visitor, 1 after the second.
        EXPECT_EQ(raised.size(), c.raised);
        // The first visitor stays in the zone, and the next one starts further out, at 60.
        x += 20;
    }
}

}  // namespace
