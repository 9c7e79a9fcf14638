/*
 * Keeps a number inside a range and shows it by moving the anchors of the fill and handle. Every
 * setter ends in Store, which fits the value, updates the rectangles and then raises the event.
 * The registered fields point straight at the members and bypass Store, which is why value() fits
 * again on each read and OnEnable refreshes the rectangles.
 */
#include "platform/ui/Slider.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/ui/CanvasLayout.h"

#include <algorithm>
#include <cmath>

namespace trayek {

// Being nested, it may name the private members, which the registration below could not do from
// outside the class.
struct Slider::Fields {
    static constexpr float Slider::*minValue = &Slider::minValue_;
    static constexpr float Slider::*maxValue = &Slider::maxValue_;
    static constexpr bool Slider::*wholeNumbers = &Slider::wholeNumbers_;
    static constexpr float Slider::*value = &Slider::value_;
};

REGISTER_ENUM(Slider::Direction, {{"LeftToRight", Slider::Direction::LeftToRight},
                                  {"RightToLeft", Slider::Direction::RightToLeft},
                                  {"BottomToTop", Slider::Direction::BottomToTop},
                                  {"TopToBottom", Slider::Direction::TopToBottom}});

REGISTER_COMPONENT(Slider, Selectable)
    .Field("direction", &Slider::direction)
    .Field("fillRect", &Slider::fillRect)
    .Field("handleRect", &Slider::handleRect)
    .Field("minValue", Slider::Fields::minValue)
    .Field("maxValue", Slider::Fields::maxValue)
    .Field("wholeNumbers", Slider::Fields::wholeNumbers)
    .Field("value", Slider::Fields::value)
    .Field("onValueChanged", &Slider::onValueChanged)
    .Operation("SetValue", &Slider::SetValue)
    .Operation("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);

// The range may be given reversed, so its ends are sorted first. NaN becomes the lower end,
// because a clamp would let it through.
float Slider::Fit(float v) const {
    float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    if (std::isnan(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers_) {
        // In a range of 0.5..3.7 the whole numbers are 1..3, so 3.7 rounds to 4 and is brought
        // back to 3. A range such as 0.2..0.8 holds none, and the value stays unrounded.
        float a = std::ceil(lo), b = std::floor(hi);
        if (a <= b) v = std::clamp(Mathf::Round(v), a, b);
    }
    return v;
}

float Slider::normalizedValue() const {
    if (minValue_ == maxValue_) return 0;
    return Mathf::InverseLerp(minValue_, maxValue_, value());
}

void Slider::Store(float v, float previous, bool notify) {
    value_ = Fit(v);
    UpdateVisuals();
    // The event comes last, so a listener that reads the slider finds the new value and the
    // rectangles already in place.
    if (value_ != previous && notify) onValueChanged.Invoke(value_);
}

void Slider::Set(float v, bool notify) { Store(v, value(), notify); }

void Slider::SetNormalizedValue(float n) {
    SetValue(Mathf::LerpUnclamped(minValue_, maxValue_, Mathf::Clamp01(n)));
}

void Slider::SetMinValue(float v) {
    if (std::isnan(v)) return;
    // Must be read before the range changes. With a value of 0.2 and the minimum raised to 0.5,
    // value() would afterwards already give 0.5, and the change would go unreported.
    float before = value();
    minValue_ = v;
    Store(before, before, true);
}

void Slider::SetMaxValue(float v) {
    if (std::isnan(v)) return;
    float before = value();
    maxValue_ = v;
    Store(before, before, true);
}

void Slider::SetWholeNumbers(bool v) {
    float before = value();
    wholeNumbers_ = v;
    Store(before, before, true);
}

void Slider::SetValueFromScreenPoint(glm::vec2 p, glm::vec2 screen) {
    if (!IsUsable()) return;
    UIRect r = CanvasLayout::ComputeScreenRect(gameObject(), screen);
    float n = 0;
    switch (direction) {
        case Direction::LeftToRight:
            // The fraction is measured from the end where the direction starts: x = 150 on a bar
            // from 100 to 300 gives 0.25 here and 0.75 for RightToLeft. Points beyond the bar are
            // clamped by SetNormalizedValue.
            n = r.width > 0 ? (p.x - r.x) / r.width : 0;
            break;
        case Direction::RightToLeft:
            n = r.width > 0 ? (r.xMax() - p.x) / r.width : 0;
            break;
        case Direction::BottomToTop:
            n = r.height > 0 ? (r.yMax() - p.y) / r.height : 0;
            break;
        case Direction::TopToBottom:
            n = r.height > 0 ? (p.y - r.y) / r.height : 0;
            break;
    }
    SetNormalizedValue(n);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    // Anchors count from the left and from the bottom, so the directions that start at the right
    // or the top are mirrored.
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.Get()) {
        // At a fraction of 0.3 the fill covers 0..0.3, or 0.7..1 when reversed.
        fill->anchorMin[axis] = reversed ? 1 - n : 0;
        fill->anchorMax[axis] = reversed ? 1 : n;
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1 - n : n;
    }
}

}  // namespace trayek
