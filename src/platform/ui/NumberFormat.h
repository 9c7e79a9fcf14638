#pragma once
// Numbers as the game shows them, with English digit grouping:
//   "N0" 1234567 -> "1,234,567", "N2" 1234.567 -> "1,234.57" (grouping, n decimals)
//   "D2" 8 -> "08", -8 -> "-08" (at least n digits; a real number is rounded first)
//   "F1" 2.25 -> "2.3" (n decimals, no grouping), "0" 2437.5 -> "2438" (whole, no grouping)
// A format letter without digits means N2, D1 or F2; an empty or unknown format gives the plain
// number. Real numbers are rounded half away from zero on their shortest decimal form (the
// digits the number was written with: 0.005 -> "0.01"); a result that rounds to zero has no
// sign. Not a number gives "NaN", infinities "Infinity" and "-Infinity".
#include <cstdint>
#include <string>
#include <string_view>

namespace trayek {

class NumberFormat {
public:
    static std::string Format(int value, std::string_view format);
    static std::string Format(int64_t value, std::string_view format);
    static std::string Format(float value, std::string_view format);
    static std::string Format(double value, std::string_view format);
};

}  // namespace trayek
