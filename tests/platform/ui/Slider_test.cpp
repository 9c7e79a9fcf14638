// A slider's value stays in its range, snaps to whole numbers when asked, and reports changes only.
#include "WidgetTestSupport.h"

#include "platform/ui/Slider.h"

#include <cmath>

using namespace trayek;
using namespace trayek::ui_test;

namespace {

// Sliders are given values and ranges, and the tests read back the stored value, the changes
// reported and the fill's anchors. MakeSlider() binds a listener that appends to the fixture's
// reported list, so the order and number of notifications can be compared. A value is rounded if
// asked and kept in range before it is stored, and a notification follows when the stored value
// differs.
struct SliderTest : WidgetTest {
    std::vector<float> reported;
    Slider& MakeSlider() {
        auto& s = GameObject::Create("Slider", scene).AddComponent<Slider>();
        s.onValueChanged.AddListener(
            Delegate<float>::Bind(this, 1, [this](float v) { reported.push_back(v); }));
        return s;
    }
};

TEST_F(SliderTest, ValueIsKeptInRange) {
    struct Case {
        const char* name;
        float min, max;
        bool whole;
        float set;
        float expected;
    };
    // NAN falls to the lower end, here 2. Rounding sends halves to the even number, so 2.5 gives
    // 2, and 12.2 still ends at the maximum of 10.
    const Case cases[] = {
        {"inside", 0, 1, false, 0.25f, 0.25f},
        {"below", 0, 1, false, -3, 0},
        {"above", 0, 1, false, 7, 1},
        {"not a number", 2, 5, false, NAN, 2},
        {"whole rounds", 0, 10, true, 3.6f, 4},
        {"whole rounds halves to even", 0, 10, true, 2.5f, 2},
        {"whole above range", 0, 10, true, 12.2f, 10},
        {"whole inside an odd range", 0.5f, 3.5f, true, 0.6f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Slider& s = MakeSlider();
        // The range goes in before the value, which would otherwise be clamped to the slider's
        // starting range of 0 to 1.
        s.SetMinValue(c.min);
        s.SetMaxValue(c.max);
        s.SetWholeNumbers(c.whole);
        s.SetValue(c.set);
        EXPECT_EQ(s.value(), c.expected);
    }
}

TEST_F(SliderTest, ReportsOnlyChanges) {
    Slider& s = MakeSlider();
    s.SetValue(0.5f);
    s.SetValue(0.5f);
    s.SetValue(3);  // clamps to 1
    s.SetValue(2);  // still 1
    s.SetValueWithoutNotify(0.1f);
    s.SetMaxValue(0.05f);  // the value follows the narrower range
    // Five calls that set a value and one that narrows the range give three reports: the repeated
    // 0.5 and the second clamped 1 change nothing, and 0.1 is stored silently. Lowering the
    // maximum to 0.05 moves the value, so that is reported.
    EXPECT_EQ(reported, (std::vector<float>{0.5f, 1.0f, 0.05f}));
    EXPECT_EQ(s.value(), 0.05f);
}

TEST_F(SliderTest, SceneActionsGetTheValue) {
    Slider& s = MakeSlider();
    UiTest_Recorder& rec = MakeRecorder();
    s.onValueChanged.calls = {Action(rec, "SetAmount"), Action(rec, "Hit")};
    s.SetValue(0.75f);
    // An action stored without an argument gets the slider's value if it takes one; Hit takes none
    // and is still called.
    EXPECT_EQ(rec.calls, (std::vector<std::string>{"SetAmount(0.750000)", "Hit()"}));
}

TEST_F(SliderTest, FillFollowsTheValue) {
    GameObject& canvas = MakeCanvas();
    Slider& s = MakeSlider();
    s.transform().SetParent(&canvas.transform(), false);
    auto& fill = *MakeWidget("Fill", s.gameObject(), {0, 0}, {0, 0}).GetComponent<RectTransform>();
    s.fillRect = &fill;
    s.SetValue(0.3f);
    EXPECT_EQ(fill.anchorMin.x, 0.0f);
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.3f);

    // The value is set after the direction, and the fill is then laid out for the new one. It
    // hangs from the top, so the upper anchor stays at 1 and the lower one is 1 - 0.6 = 0.4.
    s.direction = Slider::Direction::TopToBottom;
    s.SetValue(0.6f);
    EXPECT_FLOAT_EQ(fill.anchorMin.y, 0.4f);
    EXPECT_EQ(fill.anchorMax.y, 1.0f);
}

}  // namespace
