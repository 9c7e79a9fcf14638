// The dynamic render scale: heavy frames lower it as far as they need and no further than the
// quality level allows, light frames bring it back, and frames held at the target (a display's
// vsync) neither shake it nor keep it low for good.
#include "app/backends/RenderScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace trayek {
namespace {

constexpr double kTarget = 1.0 / 60.0;

// Frames of a cost that scales with the drawn area: `fixed` seconds plus `perPixel` at full size.
float Frames(RenderScale& s, int frames, double fixed, double perPixel) {
    for (int i = 0; i < frames; ++i) s.Update(fixed + perPixel * double(s.scale()) * double(s.scale()));
    return s.scale();
}

TEST(RenderScale, HeavyFramesLowerItUntilTheyFitAndLightOnesRaiseItBack) {
    struct Case {
        const char* name;
        double fixed, perPixel;
        float lowest;
        float expectAtMost, expectAtLeast;
    } cases[] = {
        {"twice the budget settles where the frames fit", 0.004, 0.030, 0.4f, 0.75f, 0.55f},
        {"far beyond any scale stops at the lowest", 0.010, 0.200, 0.5f, 0.5f, 0.5f},
        {"within the budget stays at full size", 0.002, 0.010, 0.5f, 1.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RenderScale s;
        s.SetTarget(kTarget);
        s.SetRange(c.lowest, 1.0f);
        const float settled = Frames(s, 600, c.fixed, c.perPixel);
        EXPECT_LE(settled, c.expectAtMost + 1e-4f);
        EXPECT_GE(settled, c.expectAtLeast - 1e-4f);
        // What it settled at holds the target (unless even the lowest cannot).
        if (settled > c.lowest + 1e-3f) {
            EXPECT_LT(c.fixed + c.perPixel * settled * settled, kTarget * 1.1);
        }
        // The load goes away: back to full size.
        EXPECT_FLOAT_EQ(Frames(s, 600, 0.002, 0.004), 1.0f);
    }
}

TEST(RenderScale, FramesHeldAtTheTargetKeepItSteadyThenTryAStepUp) {
    RenderScale s;
    s.SetTarget(kTarget);
    s.SetRange(0.5f, 1.0f);
    Frames(s, 200, 0.010, 0.060);  // heavy: lowered
    const float low = s.scale();
    ASSERT_LT(low, 0.8f);
    // A display paced at the target: every frame takes exactly the budget.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(s.Update(kTarget), low) << "frame " << i;
    float probed = low;
    for (int i = 0; i < 100 && probed == low; ++i) probed = s.Update(kTarget);
    EXPECT_GT(probed, low) << "after a while at the target it tries a step up";
}

TEST(RenderScale, TheRangeAndOddFrameTimesAreGuarded) {
    RenderScale s;
    s.SetRange(0.1f, 3.0f);  // clamped to 0.25 .. 1
    EXPECT_FLOAT_EQ(s.lowest(), 0.25f);
    EXPECT_FLOAT_EQ(s.highest(), 1.0f);
    for (double bad :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_FLOAT_EQ(s.Update(bad), 1.0f);
    Frames(s, 300, 0.0, 1.0);  // a frame of a second each: the lowest
    EXPECT_FLOAT_EQ(s.scale(), 0.25f);
    s.SetRange(0.6f, 0.9f);  // a new level brings the scale inside its range
    EXPECT_FLOAT_EQ(s.scale(), 0.6f);
    s.Reset();
    EXPECT_FLOAT_EQ(s.scale(), 0.9f);
}

}  // namespace
}  // namespace trayek
