/*
 * Turns numbers into text by working on their decimal digits, not by floating-point arithmetic.
 * The Format overloads split off the sign and take the digits from std::to_chars; ParsePattern
 * reads the format, FormatReal rounds real numbers as text, and Compose joins sign, grouping and
 * decimals for everything but plain real numbers. No state is kept between calls.
 */
#include "platform/ui/NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace trayek {

namespace {

enum class Kind { Plain, Number, Decimal, Fixed, Whole };

struct Pattern {
    Kind kind = Kind::Plain;
    int precision = 0;
};

// Bounds the zeros a format can ask for: D500 is handled as D40.
constexpr int kMaxPrecision = 40;

Pattern ParsePattern(std::string_view f) {
    Pattern s;
    // Tested before the letters, because "0" has none and would otherwise end as Plain, which
    // keeps the decimals.
    if (f == "0") return {Kind::Whole, 0};
    if (f.empty()) return s;
    char letter = f[0];
    if (letter >= 'a' && letter <= 'z') letter = char(letter - 'a' + 'A');
    Kind kind = letter == 'N'   ? Kind::Number
                : letter == 'D' ? Kind::Decimal
                : letter == 'F' ? Kind::Fixed
                                : Kind::Plain;
    if (kind == Kind::Plain) return s;
    int precision = kind == Kind::Decimal ? 1 : 2;
    if (f.size() > 1) {
        int p = 0;
        auto [end, ec] = std::from_chars(f.data() + 1, f.data() + f.size(), p);
        // The count must be the whole rest of the format. Trailing characters, a minus sign or a
        // count too big for int give Plain, so "N2x" acts like an empty format.
        if (ec != std::errc() || end != f.data() + f.size() || p < 0) return s;
        precision = p > kMaxPrecision ? kMaxPrecision : p;
    }
    return {kind, precision};
}

std::string Group(std::string_view digits) {
    std::string out;
    out.reserve(digits.size() + digits.size() / 3);
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in when the digits left, this one included, are a multiple of three: for
        // 1234567 at i = 1 and i = 4. Without i > 0, 123456 would start with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(',');
        out.push_back(digits[i]);
    }
    return out;
}

// Writes a magnitude given as whole digits and decimal digits in the requested form.
std::string Compose(bool negative, std::string whole, std::string_view decimals, const Pattern& s) {
    std::string out;
    // Looks at the digits after rounding, so -0.004 as N2 gives "0.00" without a sign.
    bool zero = whole.find_first_not_of('0') == std::string::npos &&
                decimals.find_first_not_of('0') == std::string_view::npos;
    if (negative && !zero) out.push_back('-');
    switch (s.kind) {
        case Kind::Number:
            out += Group(whole);
            break;
        case Kind::Decimal:
            // The sign is already written and does not count towards the width: -8 as D3 gives
            // "-008".
            if (int(whole.size()) < s.precision) whole.insert(0, size_t(s.precision) - whole.size(), '0');
            out += whole;
            return out;
        default:
            out += whole;
            break;
    }
    if (!decimals.empty()) {
        out.push_back('.');
        out.append(decimals);
    }
    return out;
}

std::string FormatWhole(bool negative, uint64_t magnitude, const Pattern& s) {
    char buf[24];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, magnitude);
    (void)ec;
    std::string whole(buf, end);
    if (s.kind == Kind::Plain || s.kind == Kind::Whole || s.kind == Kind::Decimal)
        return Compose(negative, whole, {}, s);
    // An integer has no decimals of its own, so they are filled with zeros: 5 as N2 gives "5.00".
    return Compose(negative, whole, std::string(size_t(s.precision), '0'), s);
}

std::string FormatInteger(int64_t v, std::string_view format) {
    bool negative = v < 0;
    // Negating as unsigned also gives the right magnitude for the smallest int64_t, whose positive
    // value does not fit the signed type.
    uint64_t magnitude = negative ? 0 - uint64_t(v) : uint64_t(v);
    return FormatWhole(negative, magnitude, ParsePattern(format));
}

// `shortest` is the shortest fixed-point text of a finite, non-negative number.
std::string FormatReal(bool negative, std::string_view shortest, std::string_view format) {
    Pattern s = ParsePattern(format);
    if (s.kind == Kind::Plain)
        return (negative && shortest.find_first_not_of("0.") != std::string_view::npos ? "-" : "") +
               std::string(shortest);
    size_t dot = shortest.find('.');
    std::string whole(shortest.substr(0, dot));
    std::string frac = dot == std::string_view::npos ? std::string() : std::string(shortest.substr(dot + 1));
    int keep = (s.kind == Kind::Number || s.kind == Kind::Fixed) ? s.precision : 0;
    // The first dropped digit alone decides, so it must be read before the resize cuts it off.
    // 2.25 as F1 drops a '5' and becomes 2.3; 1.5 as F2 drops nothing and is padded to 1.50.
    bool roundUp = int(frac.size()) > keep && frac[size_t(keep)] >= '5';
    frac.resize(size_t(keep), '0');
    if (roundUp) {
        // Carry through the decimals and then the whole digits.
        std::string all = whole + frac;
        // For 9.996 as N2, "999" turns into "000" and i reaches -1, so a '1' goes in front. "1000"
        // is then split by the length of frac into "10" and "00".
        int i = int(all.size()) - 1;
        while (i >= 0 && all[size_t(i)] == '9') all[size_t(i--)] = '0';
        if (i < 0)
            all.insert(0, 1, '1');
        else
            all[size_t(i)]++;
        whole = all.substr(0, all.size() - frac.size());
        frac = all.substr(all.size() - frac.size());
    }
    size_t lead = whole.find_first_not_of('0');
    whole = lead == std::string::npos ? "0" : whole.substr(lead);
    return Compose(negative, whole, frac, s);
}

template <typename T>
std::string FormatFloating(T v, std::string_view format) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    // Large enough for the longest fixed-point form of a double (denormals have over 300 zeros).
    char buf[1200];
    // Converts in the type T itself, so a float yields the shortest digits that read back as that
    // float: 0.1f gives 0.1, not the longer digits of its value as a double.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed);
    if (ec != std::errc()) return "NaN";
    return FormatReal(std::signbit(v), std::string_view(buf, size_t(end - buf)), format);
}

}  // namespace

std::string NumberFormat::Format(int value, std::string_view format) { return FormatInteger(value, format); }

std::string NumberFormat::Format(int64_t value, std::string_view format) {
    return FormatInteger(value, format);
}

std::string NumberFormat::Format(float value, std::string_view format) {
    return FormatFloating(value, format);
}

std::string NumberFormat::Format(double value, std::string_view format) {
    return FormatFloating(value, format);
}

}  // namespace trayek
