// Numbers in the forms the game shows: grouped money, two-decimal litres, two-digit counts.
#include "platform/ui/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace trayek;

namespace {

// NumberFormat::Format() is run over tables of value, format and expected text, first for whole
// numbers, then for doubles, floats and the special values. The letter picks grouping, zero
// padding or plain decimals, and the digits after it give the count. Results are compared as exact
// strings, so separators, signs and padding all matter.
TEST(NumberFormatTest, WholeNumbers) {
    struct Case {
        int64_t value;
        const char* format;
        const char* expected;
    };
    // The smallest 64-bit value has no positive counterpart in the type, so its sign cannot be
    // removed by plain negation. Padding counts digits and not the sign: -8 in "D2" is "-08". An
    // unknown format such as "X9" falls back to the plain number.
    const Case cases[] = {
        {1234567, "N0", "1,234,567"},
        {0, "N0", "0"},
        {-1234, "N0", "-1,234"},
        {999, "N0", "999"},
        {1000, "N0", "1,000"},
        {999999999, "N0", "999,999,999"},
        {std::numeric_limits<int64_t>::min(), "N0", "-9,223,372,036,854,775,808"},
        {1234, "N2", "1,234.00"},
        {8, "D2", "08"},
        {123, "D2", "123"},
        {-8, "D2", "-08"},
        {0, "D2", "00"},
        {5, "D", "5"},
        {42, "F1", "42.0"},
        {1234567, "0", "1234567"},
        {1234567, "", "1234567"},
        {1234567, "X9", "1234567"},
        {7, "n0", "7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        EXPECT_EQ(NumberFormat::Format(c.value, c.format), c.expected);
    }
    EXPECT_EQ(NumberFormat::Format(1000000, "N0"), "1,000,000");  // the int overload
}

TEST(NumberFormatTest, RealNumbersRoundHalfAwayFromZero) {
    struct Case {
        double value;
        const char* format;
        const char* expected;
    };
    // 1.005 and 2.675 are stored slightly below what is written, yet must round up, so rounding
    // has to work on the shortest decimal digits and not on the binary value. A carry can add a
    // group, as 999.996 becomes 1,000.00, and a result of zero loses its minus sign.
    const Case cases[] = {
        {1234.567, "N2", "1,234.57"},
        {0.005, "N2", "0.01"},
        {1.005, "N2", "1.01"},
        {2.675, "N2", "2.68"},
        {-1234.565, "N2", "-1,234.57"},
        {-0.001, "N2", "0.00"},
        {999.996, "N2", "1,000.00"},
        {2437.5, "N0", "2,438"},
        {-2.5, "N0", "-3"},
        {0.4, "N0", "0"},
        {1e15, "N0", "1,000,000,000,000,000"},
        {2.25, "F1", "2.3"},
        {12.5, "F0", "13"},
        {3.14159, "F2", "3.14"},
        {2437.5, "0", "2438"},
        {7.6, "D2", "08"},
        {1.5, "N", "1.50"},
        {0.1, "", "0.1"},
        {-0.0, "N2", "0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + std::to_string(c.value));
        EXPECT_EQ(NumberFormat::Format(c.value, c.format), c.expected);
    }
}

TEST(NumberFormatTest, FloatsRoundOnTheDigitsTheyWereWrittenWith) {
    // Widened to double, this float is about 0.00499999989 and would round to 0.00. Its digits
    // must be taken while it is still a float.
    EXPECT_EQ(NumberFormat::Format(0.005f, "N2"), "0.01");
    EXPECT_EQ(NumberFormat::Format(2437.5f, "N0"), "2,438");
    EXPECT_EQ(NumberFormat::Format(13.125f, "N2"), "13.13");
}

TEST(NumberFormatTest, NotANumberAndInfinities) {
    EXPECT_EQ(NumberFormat::Format(std::nan(""), "N2"), "NaN");
    EXPECT_EQ(NumberFormat::Format(std::numeric_limits<double>::infinity(), "N0"), "Infinity");
    EXPECT_EQ(NumberFormat::Format(-std::numeric_limits<float>::infinity(), "N0"), "-Infinity");
    // The smallest positive double must come out as a plain zero despite its extreme exponent.
    EXPECT_EQ(NumberFormat::Format(std::numeric_limits<double>::denorm_min(), "N2"), "0.00");
}

}  // namespace
