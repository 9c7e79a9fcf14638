// Toggles report changes only, keep their group exclusive and pass their state to scene actions.
#include "WidgetTestSupport.h"

#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

#include <nlohmann/json.hpp>

using namespace trayek;
using namespace trayek::ui_test;

namespace {

// The toggles share one log, so a test can check the order of events across several of them and
// not just what each one reported.
struct ToggleTest : WidgetTest {
    std::vector<std::string> log;  // "name:on" / "name:off" in the order the events ran

    // With a parent the toggle sits on a 10 x 10 image widget inside it; without one it gets a
    // bare root object, which is enough for tests that use neither hits nor graphics. The group is
    // set here, before a test changes any state, so the first SetIsOn already goes through it.
    Toggle& MakeToggle(const std::string& name, ToggleGroup* group = nullptr, GameObject* parent = nullptr) {
        GameObject& g = parent ? MakeImage(name, *parent, {0, 0}, {10, 10}) : GameObject::Create(name, scene);
        auto& t = g.AddComponent<Toggle>();
        t.group = group;
        // The lambda keeps its own copy of the name, because the caller's string is often a
        // temporary that is gone by the time an event runs.
        t.onValueChanged.AddListener(
            Delegate<bool>::Bind(this, log.size() + 100 * t.GetInstanceID(),
                                 [this, name](bool on) { log.push_back(name + (on ? ":on" : ":off")); }));
        return t;
    }
    ToggleGroup& MakeGroup(bool allowSwitchOff) {
        auto& g = GameObject::Create("Group", scene).AddComponent<ToggleGroup>();
        g.allowSwitchOff = allowSwitchOff;
        return g;
    }
};

TEST_F(ToggleTest, GroupKeepsOneChoiceAndReportsOnlyChanges) {
    // One action and what must hold right after it: the state of all three toggles, and the events
    // of this step alone.
    struct Step {
        const char* action;  // "<toggle index><+|-|!>": SetIsOn(true), SetIsOn(false), Click
        std::vector<bool> states;
        std::vector<std::string> events;
    };
    struct Case {
        const char* name;
        bool allowSwitchOff;
        std::vector<Step> steps;
    };
    // Steps build on the state left by the step before. In the first case "0+" turns t0 on; "2+"
    // then has to turn t0 off and log that before "t2:on"; "1!" does the same by a click. An empty
    // event list means that the action was refused or changed nothing, as with "1-" on the last
    // toggle that is on when the group forbids switching off.
    const std::vector<Case> cases = {
        {"choosing another turns the first off before reporting the new one",
         false,
         {{"0+", {1, 0, 0}, {"t0:on"}},
          {"2+", {0, 0, 1}, {"t0:off", "t2:on"}},
          {"1!", {0, 1, 0}, {"t2:off", "t1:on"}}}},
        {"setting the state it has reports nothing",
         false,
         {{"1+", {0, 1, 0}, {"t1:on"}}, {"1+", {0, 1, 0}, {}}, {"0-", {0, 1, 0}, {}}}},
        {"the last one on stays on",
         false,
         {{"1+", {0, 1, 0}, {"t1:on"}}, {"1-", {0, 1, 0}, {}}, {"1!", {0, 1, 0}, {}}}},
        {"switching off allowed",
         true,
         {{"1+", {0, 1, 0}, {"t1:on"}}, {"1!", {0, 0, 0}, {"t1:off"}}, {"2+", {0, 0, 1}, {"t2:on"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& canvas = MakeCanvas();
        ToggleGroup& group = MakeGroup(c.allowSwitchOff);
        std::vector<Toggle*> toggles;
        for (int i = 0; i < 3; ++i) toggles.push_back(&MakeToggle("t" + std::to_string(i), &group, &canvas));
        for (const Step& s : c.steps) {
            SCOPED_TRACE(s.action);
            // Cleared per step, while the toggles keep their states, so the expected events stay
            // short.
            log.clear();
            // The first character picks the toggle and the second the action: "2+" gives index 2
            // and SetIsOn(true).
            Toggle& t = *toggles[size_t(s.action[0] - '0')];
            if (s.action[1] == '+') t.SetIsOn(true);
            if (s.action[1] == '-') t.SetIsOn(false);
            if (s.action[1] == '!') t.Click();
            std::vector<bool> states;
            for (Toggle* x : toggles) states.push_back(x->isOn());
            EXPECT_EQ(states, s.states);
            EXPECT_EQ(log, s.events);
        }
        // The toggles are children of the canvas and go with it, but the group is a root object of
        // its own and has to be destroyed separately. The next case then starts with new toggles
        // that are all off.
        DestroyImmediate(&canvas);
        DestroyImmediate(&group.gameObject());
    }
}

TEST_F(ToggleTest, WithoutNotifyChangesStateAndGroupSilently) {
    ToggleGroup& group = MakeGroup(false);
    Toggle& a = MakeToggle("a", &group);
    Toggle& b = MakeToggle("b", &group);
    a.SetIsOn(true);
    // Drops "a:on" from the set-up, so that the empty log below speaks for the silent call alone.
    log.clear();

    // The group rule still applies and turns a off, and a's own change stays as silent as b's.
    b.SetIsOnWithoutNotify(true);

    EXPECT_FALSE(a.isOn());
    EXPECT_TRUE(b.isOn());
    EXPECT_TRUE(log.empty());
}

TEST_F(ToggleTest, HiddenTogglesStillFollowTheirGroupAndCodeTurnsThemOn) {
    // A settings panel that is closed: code restores the stored choice into it.
    GameObject& panel = GameObject::Create("Settings", scene);
    // The group stays outside the panel, so closing the panel deactivates the two toggles but not
    // their group.
    ToggleGroup& group = MakeGroup(false);
    Toggle& low = MakeToggle("low", &group);
    Toggle& high = MakeToggle("high", &group);
    low.transform().SetParent(&panel.transform());
    high.transform().SetParent(&panel.transform());
    high.SetIsOn(true);
    panel.SetActive(false);
    log.clear();

    // An inactive toggle still changes state and reports when code sets it, and its hidden
    // neighbour is turned off first, in the same order as for visible ones.
    low.SetIsOn(true);
    // If this click counted, high would be on again and the log would hold two more entries.
    high.Click();  // clicks need a visible toggle

    EXPECT_TRUE(low.isOn());
    EXPECT_FALSE(high.isOn());
    EXPECT_EQ(log, (std::vector<std::string>{"high:off", "low:on"}));
}

TEST_F(ToggleTest, SceneActionsGetTheNewStateUnlessTheyCarryTheirOwnArgument) {
    Toggle& t = MakeToggle("mute");
    UiTest_Recorder& rec = MakeRecorder();
    GameObject& panel = GameObject::Create("Panel", scene);
    // SetFlag and SetActive carry no argument of their own and so receive the toggle's new state.
    // SetLevel keeps its fixed 2 both times, and Hit takes nothing.
    t.onValueChanged.calls = {Action(rec, "SetFlag"), Action(rec, "SetLevel", 2), Action(rec, "Hit"),
                              PersistentCall{Ref<Object>(&panel), "SetActive", {}}};

    t.SetIsOn(true);
    t.SetIsOn(false);

    // Two changes with three recorder calls apiece give six entries, in the order of the calls
    // list.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"SetFlag(true)", "SetLevel(2)", "Hit()", "SetFlag(false)",
                                                   "SetLevel(2)", "Hit()"}));
    // SetActive got the state too, and the last change was to off.
    EXPECT_FALSE(panel.activeSelf());
}

TEST_F(ToggleTest, CheckMarkShowsOnlyWhileOn) {
    GameObject& canvas = MakeCanvas();
    Toggle& t = MakeToggle("t", nullptr, &canvas);
    Image* mark = MakeImage("Checkmark", t.gameObject(), {0, 0}, {10, 10}).GetComponent<Image>();
    t.graphic = mark;
    t.SetIsOn(true);
    // No engine step runs between the change and the check, so the mark has to switch at once and
    // not on the next frame.
    EXPECT_EQ(mark->rendererAlpha(), 1.0f);
    t.SetIsOn(false);
    EXPECT_EQ(mark->rendererAlpha(), 0.0f);
}

// Answers any reference with the same object, so the "#rec" in the JSON below needs no matching id
// in a scene.
struct Resolver : LoadContext {
    Object* target = nullptr;
    Object* Resolve(const std::string&, std::string&) override { return target; }
};

TEST_F(ToggleTest, SceneFilesBindActionsToTheNewStateWithDynamic) {
    Toggle& t = MakeToggle("t");
    UiTest_Recorder& rec = MakeRecorder();
    Resolver ctx;
    ctx.target = &rec;
    const FieldInfo* isOn = t.Type()->FindField("isOn");
    const FieldInfo* event = t.Type()->FindField("onValueChanged");
    ASSERT_TRUE(isOn && event);
    std::string error;
    // The state is read before the actions are bound, so nothing this read might raise can reach
    // the recorder, and its calls come from SetIsOn(false) alone.
    ASSERT_TRUE(isOn->Read(t, true, ctx, error)) << error;
    const auto actions = nlohmann::json::parse(R"([
        {"target": "#rec", "operation": "SetFlag", "dynamic": true},
        {"target": "#rec", "operation": "SetLevel", "argument": 2}])");
    ASSERT_TRUE(event->Read(t, actions, ctx, error)) << error;

    EXPECT_TRUE(t.isOn());
    t.SetIsOn(false);
    // The dynamic entry passes on the new state, false, while the other one keeps the argument
    // from its JSON.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"SetFlag(false)", "SetLevel(2)"}));
    // Writing has to keep the two kinds apart: "dynamic" appears for the first action and is left
    // out for the second, so a saved scene reads back with the same meaning.
    const nlohmann::json written = event->Write(t);
    EXPECT_EQ(written[0].value("dynamic", false), true);
    EXPECT_FALSE(written[1].contains("dynamic"));

    struct Bad {
        const char* json;
        const char* error;
    };
    // Three ways to get an argument wrong: a bool operation with neither "dynamic" nor "argument",
    // a string operation asked to take the toggle's bool, and an action that gives both.
    const Bad bad[] = {
        {R"([{"target": "#rec", "operation": "SetFlag"}])", "takes a bool, found none"},
        {R"([{"target": "#rec", "operation": "SetName", "dynamic": true}])", "takes a string"},
        {R"([{"target": "#rec", "operation": "SetFlag", "dynamic": true, "argument": true}])",
         "takes no \"argument\""},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.json);
        // The string is shared by all rows, so an old message must not satisfy the next search.
        error.clear();
        EXPECT_FALSE(event->Read(t, nlohmann::json::parse(b.json), ctx, error));
        EXPECT_NE(error.find(b.error), std::string::npos) << error;
    }
}

}  // namespace
