// The guidance arrow points one of eight ways, picked by the bearing to the next place.
#include "ui/Vant_GuideReadout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

TEST(GuideReadout, TheArrowFollowsTheBearingInEightDirections) {
    struct Case {
        float bearing;
        const char* arrow;
    };
    const Case cases[] = {
        {0, "\u2191"},    {22, "\u2191"},  {-22, "\u2191"},  {23, "\u2197"},  {90, "\u2192"},
        {135, "\u2198"},  {180, "\u2193"}, {-180, "\u2193"}, {-90, "\u2190"}, {-45, "\u2196"},
        {-135, "\u2199"}, {450, "\u2192"}, {-690, "\u2197"}, {NAN, "\u2191"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::string(Vant_GuideReadout::Arrow(c.bearing)), c.arrow) << c.bearing;
}
