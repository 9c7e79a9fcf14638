#pragma once
// A colour with 8-bit channels, as particles and pixel buffers carry it. From a float colour each
// channel is round(clamp(c, 0, 1) × 255), halves to the even neighbour (0.5 → 128).
#include "platform/engine/Color.h"

#include <cmath>
#include <cstdint>

namespace trayek {

struct Color32 {
    uint8_t r = 0, g = 0, b = 0, a = 255;

    constexpr Color32() = default;
    constexpr Color32(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha)
        : r(red), g(green), b(blue), a(alpha) {}
    Color32(const Color& c) : r(Channel(c.r)), g(Channel(c.g)), b(Channel(c.b)), a(Channel(c.a)) {}

    Color ToColor() const { return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f}; }

    friend constexpr bool operator==(const Color32& x, const Color32& y) {
        return x.r == y.r && x.g == y.g && x.b == y.b && x.a == y.a;
    }

private:
    static uint8_t Channel(float c) {
        if (!(c > 0)) return 0;  // also NaN
        if (c >= 1) return 255;
        return uint8_t(std::nearbyint(c * 255.0f));  // the default rounding mode: halves to even
    }
};

}  // namespace trayek
