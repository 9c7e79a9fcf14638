// Pointer hits find the top-most widget that catches them; presses, releases and drags reach the
// widgets as a player's finger would.
#include "WidgetTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RaycastFilter.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WidgetInput.h"

#include <functional>

using namespace trayek;
using namespace trayek::ui_test;

namespace {

// Accepts hits on the left half of its object's rectangle only.
class UiTest_LeftHalf : public Component, public RaycastFilter {
public:
    // The local point is measured from the pivot, so the middle of the rectangle lies at width *
    // (0.5 - pivot.x). For a button 100 wide with its pivot at 0 the limit is 50: a click at
    // canvas x 210 on a button starting at 150 gives 60 and is refused. Without a rectangle, or
    // when the point cannot be converted, the hit is refused as well.
    bool IsRaycastLocationValid(const glm::vec2& p, const glm::vec2& screen) override {
        auto* rt = GetComponent<RectTransform>();
        glm::vec2 local;
        return rt && CanvasLayout::ScreenPointToLocalPointInRectangle(*rt, p, screen, local) &&
               local.x < rt->sizeDelta.x * (0.5f - rt->pivot.x);
    }
};

// Buttons made here write their name into one shared list, so a test sees both which button was
// clicked and that no other one was.
struct WidgetInputTest : WidgetTest {
    std::vector<std::string> clicked;
    Button& MakeButton(const std::string& name, GameObject& parent, glm::vec2 corner, glm::vec2 size) {
        auto& b = MakeImage(name, parent, corner, size).AddComponent<Button>();
        b.onClick.AddListener(
            Delegate<>::Bind(this, b.GetInstanceID(), [this, name] { clicked.push_back(name); }));
        return b;
    }
    // Screen coordinates of a canvas point on the 1280 x 720 test screen.
    static glm::vec2 At(float x, float y) { return {x, H - y}; }
    // Takes a screen point with y counted down from the top, as At() returns it: canvas point
    // (210, 200) becomes screen point (210, 520).
    void ClickAt(glm::vec2 p) { WidgetInput::Click(p.x, p.y, W, H); }
};

TEST_F(WidgetInputTest, ClickGoesToTheTopMostWidgetThatCatchesIt) {
    // setUp runs once both buttons exist and before the click, so a case states just what differs
    // from the plain arrangement.
    struct Case {
        const char* name;
        std::function<void(WidgetInputTest&, GameObject& canvas, Button& back, Button& front)> setUp;
        std::vector<std::string> clicked;
    };
    // Back spans 100 to 300 and Front 150 to 250 on both axes, with Front created later and so on
    // top. "Back" is expected where Front is no longer a hit target at that point. An empty list
    // means Front took the hit without clicking: a button that is not interactable must not let
    // the click fall through to Back.
    const std::vector<Case> cases = {
        {"later sibling on top", [](auto&, auto&, auto&, auto&) {}, {"Front"}},
        {"front not a hit target",
         [](auto&, auto&, auto&, Button& f) { f.GetComponent<Image>()->raycastTarget = false; },
         {"Back"}},
        {"front's group lets hits through",
         [](auto&, auto&, auto&, Button& f) {
             f.gameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
         },
         {"Back"}},
        {"front hidden", [](auto&, auto&, auto&, Button& f) { f.gameObject().SetActive(false); }, {"Back"}},
        {"front image disabled",
         [](auto&, auto&, auto&, Button& f) { f.GetComponent<Image>()->SetEnabled(false); },
         {"Back"}},
        {"front not interactable still catches the hit",
         [](auto&, auto&, auto&, Button& f) { f.interactable = false; },
         {}},
        {"front faded out still catches the hit",
         [](auto&, auto&, auto&, Button& f) { f.gameObject().AddComponent<CanvasGroup>().alpha = 0; },
         {"Front"}},
        {"front's filter refuses the point",
         [](auto&, auto&, auto&, Button& f) { f.gameObject().AddComponent<UiTest_LeftHalf>(); },
         {"Back"}},
        {"a canvas sorted above covers both",
         [](WidgetInputTest& t, auto&, auto&, auto&) {
             // This canvas has sorting order 1 against 0 for the main one, and its button fills
             // the screen, so it wins over Front.
             GameObject& overlay = t.MakeCanvas("Overlay", 1);
             t.MakeButton("Overlay", overlay, {0, 0}, {1280, 720});
         },
         {"Overlay"}},
        {"a canvas sorted below does not",
         [](WidgetInputTest& t, auto&, auto&, auto&) {
             GameObject& under = t.MakeCanvas("Under", -1);
             t.MakeButton("Under", under, {0, 0}, {1280, 720});
         },
         {"Front"}},
        {"a label on the button passes the click up to it",
         [](WidgetInputTest& t, auto&, auto&, Button& f) {
             // The label covers the whole of Front and has no button of its own, so the click has
             // to be handed to its parent.
             t.MakeWidget("Label", f.gameObject(), {0, 0}, {100, 100}).AddComponent<Text>().text = "OK";
         },
         {"Front"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicked.clear();
        GameObject& canvas = MakeCanvas();
        Button& back = MakeButton("Back", canvas, {100, 100}, {200, 200});
        Button& front = MakeButton("Front", canvas, {150, 150}, {100, 100});
        c.setUp(*this, canvas, back, front);

        ClickAt(At(210, 200));  // inside both, on the right half of Front

        EXPECT_EQ(clicked, c.clicked);
        // A case may have added a canvas of its own, so the clean-up collects all root canvases
        // instead of destroying just the one made here. The list is complete before the first one
        // is destroyed, so the loop does not depend on what destruction changes.
        std::vector<Canvas*> all;
        CanvasLayout::RootCanvases(all);
        for (Canvas* cv : all) DestroyImmediate(&cv->gameObject());
    }
}

TEST_F(WidgetInputTest, PickFindsNothingOnEmptyScreenAndMasksClipTheirContent) {
    GameObject& canvas = MakeCanvas();
    GameObject& viewport = MakeImage("Viewport", canvas, {0, 0}, {100, 100});
    // The viewport's own image is not drawn, yet it still has to clip its content.
    viewport.AddComponent<Mask>().showMaskGraphic = false;
    // Item spans 50 to 150 on both axes and the viewport ends at 100. Point (75, 75) lies in both
    // and finds Item, the child on top; (125, 125) lies in Item's cut-off part and finds nothing.
    MakeImage("Item", viewport, {50, 50}, {100, 100});

    EXPECT_EQ(WidgetInput::Pick(500, 100, W, H), nullptr);
    GameObject* inside = WidgetInput::Pick(At(75, 75).x, At(75, 75).y, W, H);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(inside->name, "Item");
    EXPECT_EQ(WidgetInput::Pick(At(125, 125).x, At(125, 125).y, W, H), nullptr);  // outside the viewport
}

TEST_F(WidgetInputTest, HeldWidgetsReportPressAndReleasePerFinger) {
    GameObject& canvas = MakeCanvas();
    GameObject& gas = MakeImage("Gas", canvas, {300, 100}, {100, 150});
    GameObject& steer = MakeImage("Steer", canvas, {1000, 100}, {200, 200});
    auto& gasTrigger = gas.AddComponent<EventTrigger>();
    auto& steerTrigger = steer.AddComponent<EventTrigger>();
    std::vector<std::string> log;
    // The four lambdas capture the local log by reference, so they may run only while this test
    // body does.
    gasTrigger.onPointerDown.AddListener(Delegate<>::Bind(this, 1, [&] { log.push_back("gas down"); }));
    gasTrigger.onPointerUp.AddListener(Delegate<>::Bind(this, 2, [&] { log.push_back("gas up"); }));
    steerTrigger.onPointerDown.AddListener(Delegate<>::Bind(this, 3, [&] { log.push_back("steer down"); }));
    steerTrigger.onPointerUp.AddListener(Delegate<>::Bind(this, 4, [&] { log.push_back("steer up"); }));

    glm::vec2 g = At(350, 150), s = At(1100, 200);
    // The last argument is the finger. Two fingers hold two widgets at the same time, and neither
    // press may end the other.
    WidgetInput::PointerDown(g.x, g.y, W, H, 0);
    WidgetInput::PointerDown(s.x, s.y, W, H, 1);
    EXPECT_TRUE(gasTrigger.pressed());
    EXPECT_TRUE(steerTrigger.pressed());
    EXPECT_EQ(WidgetInput::PointerCount(), 2);

    // The finger leaves the pedal before it lifts, and no widget lies under the new point. The
    // release still has to reach the widget that finger 0 pressed, or the pedal would stay down.
    WidgetInput::PointerMove(700, 300, W, H, 0);
    WidgetInput::PointerUp(700, 300, W, H, 0);  // released away from the pedal
    EXPECT_FALSE(gasTrigger.pressed());
    EXPECT_TRUE(steerTrigger.pressed());

    // Ends the presses that are still held, here finger 1, and their widgets get the usual release
    // event: "steer up" is logged.
    WidgetInput::ReleaseAll();
    EXPECT_FALSE(steerTrigger.pressed());
    EXPECT_EQ(log, (std::vector<std::string>{"gas down", "steer down", "gas up", "steer up"}));
}

TEST_F(WidgetInputTest, ReleaseClicksOnlyOverTheWidgetPressed) {
    GameObject& canvas = MakeCanvas();
    Button& ok = MakeButton("OK", canvas, {100, 100}, {100, 50});
    MakeButton("Cancel", canvas, {300, 100}, {100, 50});
    glm::vec2 onOk = At(150, 125), onCancel = At(350, 125);

    WidgetInput::PointerDown(onOk.x, onOk.y, W, H);
    EXPECT_TRUE(ok.isPressed());
    // Pressed on OK and released on Cancel: OK lets go without a click, and Cancel gets none
    // either, as the press did not begin there.
    WidgetInput::PointerUp(onCancel.x, onCancel.y, W, H);
    EXPECT_FALSE(ok.isPressed());
    EXPECT_TRUE(clicked.empty());

    // The same press, now released over OK, shows that the abandoned one left nothing behind that
    // blocks a click.
    WidgetInput::PointerDown(onOk.x, onOk.y, W, H);
    WidgetInput::PointerUp(onOk.x, onOk.y, W, H);
    EXPECT_EQ(clicked, (std::vector<std::string>{"OK"}));
}

TEST_F(WidgetInputTest, TogglesFlipOnClick) {
    GameObject& canvas = MakeCanvas();
    auto& mute = MakeImage("Mute", canvas, {0, 0}, {50, 50}).AddComponent<Toggle>();
    // A click is a full press and release and must flip the toggle once; flipping on both halves
    // would leave it off here.
    ClickAt(At(25, 25));
    EXPECT_TRUE(mute.isOn());
    ClickAt(At(25, 25));
    EXPECT_FALSE(mute.isOn());
}

TEST_F(WidgetInputTest, DraggingASliderSetsItsValue) {
    GameObject& canvas = MakeCanvas();
    // The slider spans x from 100 to 300, so pressing at 150 gives (150 - 100) / 200 = 0.25
    // without any drag.
    auto& slider = MakeImage("Amount", canvas, {100, 100}, {200, 20}).AddComponent<Slider>();
    glm::vec2 quarter = At(150, 110), past = At(400, 110);
    WidgetInput::PointerDown(quarter.x, quarter.y, W, H);
    EXPECT_FLOAT_EQ(slider.value(), 0.25f);
    // The pointer is now 100 pixels beyond the slider's right end. The drag goes on outside the
    // widget, and the value stops at 1.
    WidgetInput::PointerMove(past.x, past.y, W, H);
    EXPECT_EQ(slider.value(), 1.0f);
    WidgetInput::PointerUp(past.x, past.y, W, H);

    // Switched off after the release, so the next press is a new one; if it were taken, the value
    // would fall back to 0.25.
    slider.interactable = false;
    WidgetInput::PointerDown(quarter.x, quarter.y, W, H);
    EXPECT_EQ(slider.value(), 1.0f);
}

}  // namespace
