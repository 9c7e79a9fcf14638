/*
 * Registers the image's fields and turns its fill settings into a triangle fan in screen pixels.
 * GetFillShape cuts a unit square by the clamped fraction, either moving one edge or walking its
 * border around the centre, and maps the points to the screen last. AspectFit is a separate helper
 * that depends on no image state.
 */
#include "platform/ui/Image.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"

#include <cmath>

namespace trayek {

// A nested struct may name the private member, which lets the registration below bind the raw
// field without going through SetFillAmount.
struct Image::Fields {
    static constexpr float Image::*fillAmount = &Image::fillAmount_;
};

REGISTER_ENUM(Image::Type, {{"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled}});
REGISTER_ENUM(Image::FillMethod, {{"Horizontal", Image::FillMethod::Horizontal},
                                  {"Vertical", Image::FillMethod::Vertical},
                                  {"Radial360", Image::FillMethod::Radial360}});

REGISTER_COMPONENT(Image, Graphic)
    .Field("sprite", &Image::sprite)
    .Field("type", &Image::type)
    .Field("fillMethod", &Image::fillMethod)
    .Field("fillOrigin", &Image::fillOrigin)
    .Field("fillClockwise", &Image::fillClockwise)
    .Field("fillAmount", Image::Fields::fillAmount)
    .Field("preserveAspect", &Image::preserveAspect)
    .Operation("SetFillAmount", &Image::SetFillAmount);

namespace {
float Clamp01(float v) {
    if (!(v > 0)) return 0;  // also NaN
    return v < 1 ? v : 1;
}
}  // namespace

// Clamped on reading too, since the registered field can be written directly.
float Image::fillAmount() const { return Clamp01(fillAmount_); }

void Image::SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }

UIRect Image::AspectFit(const UIRect& rect, glm::vec2 spriteSize) {
    // The negated comparisons also catch NaN; any unusable size returns the rectangle unchanged.
    if (!(spriteSize.x > 0) || !(spriteSize.y > 0) || !(rect.width > 0) || !(rect.height > 0)) return rect;
    // The tighter axis decides: a 50x50 sprite in a 200x100 rectangle gets min(4, 2) = 2 and
    // becomes 100x100.
    float k = std::min(rect.width / spriteSize.x, rect.height / spriteSize.y);
    glm::vec2 size = spriteSize * k;
    glm::vec2 min = rect.center() - size * 0.5f;
    return {min.x, min.y, size.x, size.y};
}

void Image::GetFillShape(const UIRect& r, std::vector<glm::vec2>& fan) const {
    fan.clear();
    float f = type == Type::Filled ? fillAmount() : 1.0f;
    if (f <= 0) return;
    // Work in the rectangle's unit square with v growing upwards, then map to screen pixels.
    auto toScreen = [&r](float u, float v) { return glm::vec2(r.x + u * r.width, r.y + (1 - v) * r.height); };
    float u0 = 0, u1 = 1, v0 = 0, v1 = 1;
    if (f < 1 && fillMethod == FillMethod::Horizontal) {
        if (fillOrigin == Right)
            u0 = 1 - f;
        else
            u1 = f;
    } else if (f < 1 && fillMethod == FillMethod::Vertical) {
        if (fillOrigin == Top)
            v0 = 1 - f;
        else
            v1 = f;
    } else if (f < 1 && fillMethod == FillMethod::Radial360) {
        // Start direction by origin, angles counter-clockwise from +u; clockwise sweeps go negative.
        static constexpr float kStart[4] = {270, 0, 90, 180};
        // An origin outside 0 to 3 starts from the bottom.
        float start = kStart[fillOrigin >= 0 && fillOrigin < 4 ? fillOrigin : 0];
        float sweep = 360.0f * f * (fillClockwise ? -1.0f : 1.0f);
        auto onBorder = [](float degrees) {
            float a = degrees * 3.14159265358979f / 180.0f;
            float dx = std::cos(a), dy = std::sin(a);
            // Stretches the direction until its longer component reaches 0.5, the square's edge;
            // at 45 degrees both do, which gives the corner (1, 1).
            float k = 0.5f / std::max(std::abs(dx), std::abs(dy));
            return glm::vec2(0.5f + dx * k, 0.5f + dy * k);
        };
        fan.push_back(toScreen(0.5f, 0.5f));
        glm::vec2 p = onBorder(start);
        fan.push_back(toScreen(p.x, p.y));
        // The corners passed on the way, then the end point.
        float dir = sweep < 0 ? -1.0f : 1.0f;
        // Corners sit at 45 degrees plus multiples of 90, and this finds the first one strictly
        // past the start. Clockwise from 270 with a fraction of 0.5, it is 225, then 135, and the
        // sweep ends at 90.
        float next = dir > 0 ? std::floor((start - 45.0f) / 90.0f + 1) * 90.0f + 45.0f
                             : std::ceil((start - 45.0f) / 90.0f - 1) * 90.0f + 45.0f;
        // The strict comparison leaves a corner that coincides with the end to the final point, so
        // it is not added twice.
        for (; dir * (next - (start + sweep)) < 0; next += dir * 90.0f) {
            p = onBorder(next);
            fan.push_back(toScreen(p.x, p.y));
        }
        p = onBorder(start + sweep);
        fan.push_back(toScreen(p.x, p.y));
        return;
    }
    // The corners follow the perimeter, as a fan needs; another order would make the triangles
    // overlap.
    fan.push_back(toScreen(u0, v1));
    fan.push_back(toScreen(u1, v1));
    fan.push_back(toScreen(u1, v0));
    fan.push_back(toScreen(u0, v0));
}

}  // namespace trayek
