// A trip's earnings from its figures alone: each bonus, the total, and the limits of the int range.
#include "core/Vant_TripTotal.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace {

// Each row of the table gives the five arguments of Vant_TripTotal::Of and the four amounts
// expected back, and one loop checks them all. Rows are filled by position, so the field order
// here must match the order of the values in kCases.
struct Case {
    const char* name;
    float distance;  // reported
    int bonusDistance;
    int passengers;
    int fee;
    int hoonka;
    int distanceBonus, passengerBonus, hoonkaBonus, total;
};

// Worked rows: 160.9 * 3 = 482.7 gives 482, and 1608 * 10 + 1 * 225 + 12 * 100 = 17505. With 1e9 *
// 100 the distance bonus is already INT_MAX, so adding 450 must not wrap to a negative total.
const Case kCases[] = {
    {"an empty trip earns nothing", 0, 5, 0, 225, 0, 0, 0, 0, 0},
    {"three passengers with the SHD body", 0, 5, 3, 225, 0, 0, 675, 0, 675},
    {"three passengers with the SDD body", 0, 5, 3, 350, 0, 0, 1050, 0, 1050},
    {"100 per horn answer", 0, 5, 0, 225, 4, 0, 0, 400, 400},
    {"the distance bonus is truncated", 160.9f, 3, 0, 225, 0, 482, 0, 0, 482},
    {"everything together", 1608, 10, 1, 225, 12, 16080, 225, 1200, 17505},
    {"no money per distance unit", 500, 0, 2, 225, 0, 0, 450, 0, 450},
    {"a fare that overflows stops at the int range", 0, 0, INT_MAX, 350, 0, 0, INT_MAX, 0, INT_MAX},
    {"horn answers that overflow stop at the int range", 0, 0, 0, 225, INT_MAX, 0, 0, INT_MAX, INT_MAX},
    {"the sum stops at the int range", 1e9f, 100, 2, 225, 0, INT_MAX, 450, 0, INT_MAX},
    {"a distance that is not a number earns nothing", std::numeric_limits<float>::quiet_NaN(), 5, 1, 225, 0,
     0, 225, 0, 225},
};

}  // namespace

TEST(TripTotal, EachBonusAndTheirSum) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const Vant_TripTotal t =
            Vant_TripTotal::Of(c.distance, c.bonusDistance, c.passengers, c.fee, c.hoonka);
        // NaN compares unequal even to itself, so this check would fail for that row; its bonuses
        // and total are still checked.
        if (!std::isnan(c.distance)) {
            EXPECT_FLOAT_EQ(t.distance, c.distance);
        }
        EXPECT_EQ(t.passengers, c.passengers);
        EXPECT_EQ(t.hoonkaCount, c.hoonka);
        EXPECT_EQ(t.distanceBonus, c.distanceBonus);
        EXPECT_EQ(t.passengerBonus, c.passengerBonus);
        EXPECT_EQ(t.hoonkaBonus, c.hoonkaBonus);
        EXPECT_EQ(t.total, c.total);
    }
}
