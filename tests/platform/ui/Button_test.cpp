// A button runs its actions on a click only while a player could use it.
#include "WidgetTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

#include <functional>

using namespace trayek;
using namespace trayek::ui_test;

namespace {

// Buttons are built in a small scene of canvas, panel and image, then pressed, and the tests look
// at what the press ran. A press reaches the button through Click() directly or by method name
// through ComponentRegistry. Whether it counts depends on the button itself, the objects above it
// and the canvas groups on the way up. Results come back through a recorder component or a counter
// that a bound listener raises.
struct ButtonTest : WidgetTest {};

TEST_F(ButtonTest, ClickRunsSceneActionsThenListeners) {
    GameObject& canvas = MakeCanvas();
    auto& button = MakeImage("Door", canvas, {0, 0}, {100, 50}).AddComponent<Button>();
    UiTest_Recorder& rec = MakeRecorder();
    // Actions stored in calls run in the order they were pushed, and before listeners bound in
    // code, although both hang on the same onClick.
    button.onClick.calls.push_back(Action(rec, "Hit"));
    button.onClick.calls.push_back(Action(rec, "SetLevel", 2));
    // The listener writes into the recorder's own list, so one comparison checks the order across
    // both kinds of receiver.
    button.onClick.AddListener(Delegate<>::Bind(this, 1, [&] { rec.calls.push_back("listener"); }));

    button.Click();

    EXPECT_EQ(rec.calls, (std::vector<std::string>{"Hit()", "SetLevel(2)", "listener"}));
}

TEST_F(ButtonTest, ClickDoesNothingWhileTheButtonCannotBeUsed) {
    struct Case {
        const char* name;
        std::function<void(GameObject& panel, GameObject& buttonObject, Button& button)> setUp;
        bool clicks;
    };
    const Case cases[] = {
        {"usable", [](GameObject&, GameObject&, Button&) {}, true},
        {"object hidden", [](GameObject&, GameObject& g, Button&) { g.SetActive(false); }, false},
        {"parent hidden", [](GameObject& p, GameObject&, Button&) { p.SetActive(false); }, false},
        {"component disabled", [](GameObject&, GameObject&, Button& b) { b.SetEnabled(false); }, false},
        {"not interactable", [](GameObject&, GameObject&, Button& b) { b.interactable = false; }, false},
        {"group not interactable",
         [](GameObject& p, GameObject&, Button&) { p.AddComponent<CanvasGroup>().interactable = false; },
         false},
        {"own group not interactable",
         [](GameObject&, GameObject& g, Button&) { g.AddComponent<CanvasGroup>().interactable = false; },
         false},
        {"disabled group counts for nothing",
         [](GameObject& p, GameObject&, Button&) {
             // The group refuses input, but its component is switched off, so the refusal does not
             // reach the button and the click counts.
             auto& group = p.AddComponent<CanvasGroup>();
             group.interactable = false;
             group.SetEnabled(false);
         },
         true},
        {"group ignoring its parents",
         [](GameObject& p, GameObject& g, Button&) {
             // The panel's group would block the click. The group on the button itself is
             // interactable and cuts off the groups above it, so the panel's setting has no
             // effect.
             p.AddComponent<CanvasGroup>().interactable = false;
             g.AddComponent<CanvasGroup>().ignoreParentGroups = true;
         },
         true},
        {"transparent group still usable",
         [](GameObject& p, GameObject&, Button&) { p.AddComponent<CanvasGroup>().alpha = 0; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& canvas = MakeCanvas();
        GameObject& panel = MakeWidget("Panel", canvas, {0, 0}, {400, 400});
        GameObject& g = MakeImage("Button", panel, {0, 0}, {100, 50});
        auto& button = g.AddComponent<Button>();
        int clicks = 0;
        button.onClick.AddListener(Delegate<>::Bind(this, 1, [&] { ++clicks; }));
        // The change is made after the listener is bound and just before the click, so a finished,
        // usable button is what each case alters.
        c.setUp(panel, g, button);

        button.Click();

        // An exact count is compared, so a click that ran the listener twice would fail as well.
        EXPECT_EQ(clicks, c.clicks ? 1 : 0);
        DestroyImmediate(&canvas);
    }
}

TEST_F(ButtonTest, SceneCanPressItByName) {
    auto& button = MakeImage("Button", MakeCanvas(), {0, 0}, {10, 10}).AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener(Delegate<>::Bind(this, 1, [&] { ++clicks; }));
    // The call reports that the name was found; the counter then shows that the call went through
    // the same path as a direct Click().
    EXPECT_TRUE(ComponentRegistry::Call(button, "Click"));
    EXPECT_EQ(clicks, 1);
}

}  // namespace
