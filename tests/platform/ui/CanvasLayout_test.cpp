// Widget rectangles from anchors, pivots, scales and the canvas's reference resolution, and the
// drawing list the presenter gets.
#include "WidgetTestSupport.h"

#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/Text.h"

using namespace trayek;
using namespace trayek::ui_test;

namespace {

// Rectangles are placed under a canvas and the computed results are compared with numbers worked
// out by hand. Rect() builds a child from anchors, pivot, position and size, and CanvasLayout
// turns it into screen pixels (top-left origin, y down) or canvas units (lower-left origin, y up).
// Later tests go the other way, from a screen point to local units, and check the order and
// colours of the draw list. The expected numbers rest on a 1280 x 720 screen, which is also the
// canvas's reference size unless a test changes it.
struct CanvasLayoutTest : WidgetTest {
    // The size is added to the span between the anchors. With equal anchors it is the plain size;
    // with anchors (0,0) and (1,1) a size of -20 leaves the rectangle 20 units narrower than its
    // parent.
    RectTransform& Rect(GameObject& parent, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                        glm::vec2 pos, glm::vec2 size) {
        GameObject& g = GameObject::Create("W", scene);
        g.transform().SetParent(&parent.transform(), false);
        auto& rt = g.AddComponent<RectTransform>();
        rt.anchorMin = anchorMin;
        rt.anchorMax = anchorMax;
        rt.pivot = pivot;
        rt.anchoredPosition = pos;
        rt.sizeDelta = size;
        return rt;
    }
};

// Compares within a thousandth of a pixel, since the layout is computed in floats and factors such
// as the square root of two are not exact.
void ExpectRect(const UIRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 1e-3f);
    EXPECT_NEAR(r.y, y, 1e-3f);
    EXPECT_NEAR(r.width, w, 1e-3f);
    EXPECT_NEAR(r.height, h, 1e-3f);
}

TEST_F(CanvasLayoutTest, AnchorsPivotAndScalePlaceTheRectangle) {
    struct Case {
        const char* name;
        glm::vec2 anchorMin, anchorMax, pivot, pos, size;
        glm::vec3 scale;
        UIRect screen;  // top-left origin, y down
    };
    // Positions run upwards from the anchor, while the expected rectangles run downwards from the
    // top. For the pedal, the centre is 186.4 up and half the height is 50, so the top edge is at
    // 720 - 236.4. For the scaled case, the pivot stays at (100, 100) while 100 x 50 becomes 200 x
    // 100, so the top is 200 up, at y 520. A negative scale still gives a positive height.
    const Case cases[] = {
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {1, 1, 1}, {590, 310, 100, 100}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {.5f, .5f},
         {0, 0},
         {-20, -40},
         {1, 1, 1},
         {10, 20, 1260, 680}},
        {"bar along the bottom", {0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 80}, {1, 1, 1}, {0, 640, 1280, 80}},
        {"upper-right corner",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {200, 100},
         {1, 1, 1},
         {1070, 10, 200, 100}},
        {"gas pedal at the lower left",
         {0, 0},
         {0, 0},
         {.5f, .5f},
         {343, 186.4f},
         {100, 100},
         {1, 1, 1},
         {293, 720 - 236.4f, 100, 100}},
        {"scaled about its pivot",
         {0, 0},
         {0, 0},
         {0, 0},
         {100, 100},
         {100, 50},
         {2, 2, 1},
         {100, 520, 200, 100}},
        {"flipped", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 50}, {1, -1, 1}, {590, 335, 100, 50}},
    };
    // One canvas serves all the cases. The rectangles pile up as siblings, but each is placed from
    // its parent alone.
    GameObject& canvas = MakeCanvas();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform& rt = Rect(canvas, c.anchorMin, c.anchorMax, c.pivot, c.pos, c.size);
        rt.transform().SetLocalScale(c.scale);
        ExpectRect(CanvasLayout::ComputeScreenRect(rt, W, H), c.screen.x, c.screen.y, c.screen.width,
                   c.screen.height);
    }
}

TEST_F(CanvasLayoutTest, CanvasScalesReferencePixelsToTheScreen) {
    struct Case {
        const char* name;
        Canvas::ScaleMode mode;
        float match;
        glm::vec2 screen;
        UIRect expected;  // a 100 x 100 square in the upper-right corner
        // Has a default so that the rows about matching width or height can leave it out.
        Canvas::ScreenMatchMode matchMode = Canvas::ScreenMatchMode::MatchWidthOrHeight;
    };
    // At 2560 x 720 the width asks for a factor of 2 and the height for 1. A match of 0.5 blends
    // them as powers, 2^0.5 * 1^0.5, which gives about 1.414 and not the plain average of 1.5.
    const float s = std::sqrt(2.0f);
    // The square sits in the upper-right corner, so x is the screen width less 100 times the
    // factor. At 1024 x 768 the factors are 0.8 and about 1.07; Expand takes the smaller, so the
    // side is 80 and x is 944. At 2560 x 1080 they are 2 and 1.5: Expand gives 150, Shrink gives
    // 200.
    const Case cases[] = {
        {"twice the reference", Canvas::ScaleMode::ScaleWithScreenSize, 0, {2560, 1440}, {2360, 0, 200, 200}},
        {"taller screen, follow width",
         Canvas::ScaleMode::ScaleWithScreenSize,
         0,
         {1280, 1440},
         {1180, 0, 100, 100}},
        {"taller screen, follow height",
         Canvas::ScaleMode::ScaleWithScreenSize,
         1,
         {1280, 1440},
         {1080, 0, 200, 200}},
        {"wider screen, blend",
         Canvas::ScaleMode::ScaleWithScreenSize,
         0.5f,
         {2560, 720},
         {2560 - 100 * s, 0, 100 * s, 100 * s}},
        {"constant pixel size", Canvas::ScaleMode::ConstantPixelSize, 0, {1920, 1080}, {1770, 0, 150, 150}},
        // Expand: the whole reference fits, by the screen's tighter side; the match is not used.
        {"4:3, expand",
         Canvas::ScaleMode::ScaleWithScreenSize,
         0.5f,
         {1024, 768},
         {944, 0, 80, 80},
         Canvas::ScreenMatchMode::Expand},
        {"21:9, expand",
         Canvas::ScaleMode::ScaleWithScreenSize,
         0.5f,
         {2560, 1080},
         {2410, 0, 150, 150},
         Canvas::ScreenMatchMode::Expand},
        {"16:9, expand",
         Canvas::ScaleMode::ScaleWithScreenSize,
         0.5f,
         {3840, 2160},
         {3540, 0, 300, 300},
         Canvas::ScreenMatchMode::Expand},
        // Shrink: the screen fits in the reference, by its looser side.
        {"21:9, shrink",
         Canvas::ScaleMode::ScaleWithScreenSize,
         0.5f,
         {2560, 1080},
         {2360, 0, 200, 200},
         Canvas::ScreenMatchMode::Shrink},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject& canvas = MakeCanvas();
        auto* cv = canvas.GetComponent<Canvas>();
        cv->scaleMode = c.mode;
        cv->matchWidthOrHeight = c.match;
        cv->screenMatchMode = c.matchMode;
        // Set in all the cases, but it shows only at constant pixel size, where 100 becomes 150.
        // Twice the reference gives 200, not 300, so the factor is not applied on top of screen
        // scaling.
        cv->scaleFactor = 1.5f;
        RectTransform& rt = Rect(canvas, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {100, 100});
        ExpectRect(CanvasLayout::ComputeScreenRect(rt, c.screen.x, c.screen.y), c.expected.x, c.expected.y,
                   c.expected.width, c.expected.height);
        DestroyImmediate(&canvas);
    }
}

TEST_F(CanvasLayoutTest, ParentsScaleTheirChildrenAndReparentingKeepsThePlace) {
    GameObject& canvas = MakeCanvas();
    RectTransform& panel = Rect(canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {200, 200});
    panel.transform().SetLocalScale({0.5f, 0.5f, 1});
    RectTransform& child = Rect(panel.gameObject(), {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});

    // The panel covers 200 * 0.5 = 100 units from (100, 100), so its upper-right corner is at
    // (200, 200). The child hangs there by its own upper-right corner and is 50 * 0.5 = 25 wide,
    // which puts its lower-left at 175.
    ExpectRect(CanvasLayout::ComputeCanvasRect(child.gameObject(), {W, H}), 175, 175, 25, 25);
    EXPECT_EQ(child.WorldPosition(), glm::vec2(200, 200));

    // Passing true keeps the pivot where it is on the canvas. The anchor stays at the parent's
    // upper-right corner, now (1280, 720), so the anchored position becomes 200 - 1280 = -1080 and
    // 200 - 720 = -520.
    child.SetParent(&canvas.transform(), true);
    EXPECT_EQ(child.WorldPosition(), glm::vec2(200, 200));
    EXPECT_EQ(child.anchoredPosition, glm::vec2(-1080, -520));

    // Moves the pivot, here the upper-right corner, so the rectangle lies to the left of and below
    // the point. Its side is 50 and no longer 25, because the panel's half scale does not apply
    // under the canvas.
    child.SetWorldPosition({640, 360});
    ExpectRect(CanvasLayout::ComputeCanvasRect(child.gameObject(), {W, H}), 590, 310, 50, 50);
}

TEST_F(CanvasLayoutTest, ScreenPointsMapIntoTheRectanglesOwnUnits) {
    GameObject& canvas = MakeCanvas();
    canvas.GetComponent<Canvas>()->referenceResolution = {640, 360};  // two screen pixels per unit
    RectTransform& rt = Rect(canvas, {0, 0}, {0, 0}, {1, 1}, {200, 100}, {100, 50});
    glm::vec2 local;
    // The rectangle's upper-right corner (its pivot) is at screen (400, 520); its lower-left at (200, 620).
    ASSERT_TRUE(CanvasLayout::ScreenPointToLocalPointInRectangle(rt, {400, 520}, {W, H}, local));
    EXPECT_EQ(local, glm::vec2(0, 0));
    ASSERT_TRUE(CanvasLayout::ScreenPointToLocalPointInRectangle(rt, {200, 620}, {W, H}, local));
    // The point is 200 pixels left of the pivot and 100 below it. At two pixels per unit that is
    // -100 and -50; y changes sign because local units run upwards.
    EXPECT_EQ(local, glm::vec2(-100, -50));
}

TEST_F(CanvasLayoutTest, DrawListFollowsCanvasOrderHierarchyAndGroups) {
    // Created first but with the higher order, so the expected list can come out right only if
    // canvases are sorted by order and not by creation.
    GameObject& top = MakeCanvas("Top", 5);
    GameObject& bottom = MakeCanvas("Bottom", 0);
    GameObject& panel = MakeImage("Panel", top, {0, 0}, {400, 400});
    panel.AddComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& inner = MakeWidget("Inner", panel, {0, 0}, {400, 400});
    // Nested group alphas multiply: pictures below both groups get 0.5 * 0.5 = 0.25, while Panel,
    // under its own group alone, gets 0.5.
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    GameObject& first = MakeImage("First", inner, {0, 0}, {10, 10});
    auto& button = first.AddComponent<Button>();
    button.interactable = false;
    MakeImage("Second", inner, {0, 0}, {10, 10});
    MakeImage("Hidden", inner, {0, 0}, {10, 10}).SetActive(false);
    MakeImage("Background", bottom, {0, 0}, {1280, 720});

    std::vector<DrawItem> items;
    CanvasLayout::BuildDrawList({W, H}, items);

    std::vector<std::string> order;
    for (const DrawItem& i : items) order.push_back(i.object->name);
    // Inner has a group but no picture, so it adds no item; the inactive picture is left out too.
    EXPECT_EQ(order, (std::vector<std::string>{"Background", "Panel", "First", "Second"}));
    EXPECT_FLOAT_EQ(items[1].color.a, 0.5f);
    EXPECT_FLOAT_EQ(items[3].color.a, 0.25f);
    // The disabled button's picture takes the disabled tint.
    EXPECT_EQ(items[2].color, button.disabledColor.WithAlpha(button.disabledColor.a * 0.25f));
}

}  // namespace
