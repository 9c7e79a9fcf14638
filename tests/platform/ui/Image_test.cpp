// Filled images show the fraction of themselves a gauge or a timer needs.
#include "platform/ui/Image.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace trayek;

namespace {

// An image's fill is tested in two steps: first the stored amount, then the outline drawn for it.
// SetFillAmount() brings its input into 0 to 1, and GetFillShape() combines that amount with the
// type, method and origin into a polygon inside a given rectangle.
TEST(ImageTest, FillAmountStaysWithinZeroAndOne) {
    Image img;
    // NAN compares false with both limits, so clamping by comparison alone could let it through;
    // it has to end as 0.
    const std::pair<float, float> cases[] = {{0.3f, 0.3f}, {1.7f, 1}, {-2, 0}, {NAN, 0}};
    for (auto [set, expected] : cases) {
        img.SetFillAmount(set);
        EXPECT_EQ(img.fillAmount(), expected) << set;
    }
}

TEST(ImageTest, FillShapeCoversTheShownFraction) {
    using V = std::vector<glm::vec2>;
    struct Case {
        const char* name;
        Image::Type type;
        Image::FillMethod method;
        int origin;
        float amount;
        V fan;  // in screen pixels of a 100 x 100 rectangle at the origin, y down
    };
    // Points are compared in order, so the starting corner and direction matter. A quarter from
    // the right begins at 100 - 25 = 75. The quarter turn starts at the centre, goes to the middle
    // of the top edge and on to the right edge; it needs the corner (100, 0) between them, or the
    // fan would cut that corner off.
    const Case cases[] = {
        {"simple ignores the amount",
         Image::Type::Simple,
         Image::FillMethod::Horizontal,
         0,
         0.2f,
         {{0, 0}, {100, 0}, {100, 100}, {0, 100}}},
        {"quarter from the left",
         Image::Type::Filled,
         Image::FillMethod::Horizontal,
         Image::Left,
         0.25f,
         {{0, 0}, {25, 0}, {25, 100}, {0, 100}}},
        {"quarter from the right",
         Image::Type::Filled,
         Image::FillMethod::Horizontal,
         Image::Right,
         0.25f,
         {{75, 0}, {100, 0}, {100, 100}, {75, 100}}},
        {"half from the bottom",
         Image::Type::Filled,
         Image::FillMethod::Vertical,
         Image::Bottom,
         0.5f,
         {{0, 50}, {100, 50}, {100, 100}, {0, 100}}},
        {"quarter turn from the top, clockwise",
         Image::Type::Filled,
         Image::FillMethod::Radial360,
         Image::Origin360Top,
         0.25f,
         {{50, 50}, {50, 0}, {100, 0}, {100, 50}}},
        {"empty", Image::Type::Filled, Image::FillMethod::Radial360, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Image img;
        img.type = c.type;
        img.fillMethod = c.method;
        img.fillOrigin = c.origin;
        img.SetFillAmount(c.amount);
        V fan;
        img.GetFillShape({0, 0, 100, 100}, fan);
        // Stops the test on a wrong count, since the loop below indexes both lists. For the empty
        // case this is the whole check: no points at all.
        ASSERT_EQ(fan.size(), c.fan.size());
        for (size_t i = 0; i < fan.size(); ++i) {
            EXPECT_NEAR(fan[i].x, c.fan[i].x, 1e-3f) << i;
            EXPECT_NEAR(fan[i].y, c.fan[i].y, 1e-3f) << i;
        }
    }
}

}  // namespace
