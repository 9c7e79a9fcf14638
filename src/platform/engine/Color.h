/*
 * Carries a colour as four floats that convert to and from glm vectors, blend, scale, add and
 * parse from hex text. Apart from the t of Lerp nothing is clamped, so results may leave 0..1. The
 * named constants are declared inside the class but defined after it, because a constexpr object
 * needs its type to be complete.
 */
#pragma once
// A linear colour with straight (not premultiplied) alpha, channels usually 0..1 (lights may go
// brighter): materials, lights, widget tints and fades.
#include <glm/glm.hpp>

#include <algorithm>
#include <string_view>

namespace trayek {

struct Color {
    // The default is opaque black, not clear.
    float r = 0, g = 0, b = 0, a = 1;

    constexpr Color() = default;
    constexpr Color(float red, float green, float blue, float alpha = 1.0f)
        : r(red), g(green), b(blue), a(alpha) {}
    explicit constexpr Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}

    constexpr glm::vec4 ToVec4() const { return {r, g, b, a}; }
    constexpr glm::vec3 rgb() const { return {r, g, b}; }
    constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

    // Channel by channel, t clamped to 0..1.
    static constexpr Color Lerp(const Color& from, const Color& to, float t) {
        t = std::clamp(t, 0.0f, 1.0f);
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
                from.a + (to.a - from.a) * t};
    }
    // "#rrggbb" or "#rrggbbaa" (the # may be left out); false for anything else.
    static constexpr bool TryParseHtml(std::string_view text, Color& out) {
        if (!text.empty() && text.front() == '#') text.remove_prefix(1);
        if (text.size() != 6 && text.size() != 8) return false;
        // Alpha starts at 1, so the six-digit form gives an opaque colour.
        float ch[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < text.size() / 2; ++i) {
            int hi = HexDigit(text[2 * i]), lo = HexDigit(text[2 * i + 1]);
            if (hi < 0 || lo < 0) return false;
            // "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
            ch[i] = float(hi * 16 + lo) / 255.0f;
        }
        // Written after the last digit has passed, so a failed parse leaves `out` as it was.
        out = {ch[0], ch[1], ch[2], ch[3]};
        return true;
    }

    // Exact comparison: a colour that went through arithmetic may miss a constant by rounding.
    friend constexpr bool operator==(const Color& x, const Color& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }
    // Alpha is scaled too: white * 0.5 is a half-transparent grey. Use WithAlpha to keep the
    // opacity.
    friend constexpr Color operator*(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a * k}; }
    friend constexpr Color operator*(const Color& x, const Color& y) {
        return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a};
    }
    friend constexpr Color operator+(const Color& x, const Color& y) {
        return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a};
    }

    static const Color white, black, red, green, blue, yellow, cyan, magenta, gray, grey, clear;

private:
    static constexpr int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
};

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
// Not the pure 1, 1, 0: green is 235/255 and blue 4/255, the channels of "#ffeb04".
inline constexpr Color Color::yellow{1, 0.92156863f, 0.015686275f, 1};
inline constexpr Color Color::cyan{0, 1, 1, 1};
inline constexpr Color Color::magenta{1, 0, 1, 1};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1};
// Transparent black, so a Lerp from it to a bright colour passes through darker tones as it fades
// in.
inline constexpr Color Color::clear{0, 0, 0, 0};

}  // namespace trayek
