#pragma once
// A value picked by dragging along a bar. The value always lies within [minValue, maxValue]
// (whole numbers only, when set so); a change raises onValueChanged with the new value, setting
// the value it already has raises nothing. The fill and handle rectangles follow the value.
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SceneValueEvent.h"
#include "platform/ui/Selectable.h"

namespace trayek {

class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SceneValueEvent<float> onValueChanged;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    float value() const { return Fit(value_); }
    // 0 at minValue, 1 at maxValue.
    float normalizedValue() const;

    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    void SetNormalizedValue(float n);
    // Changing the range or rounding re-fits the value (and reports a change).
    void SetMinValue(float v);
    void SetMaxValue(float v);
    void SetWholeNumbers(bool v);

    // The value under a screen point (pixels, y down) on this slider's rectangle, as a drag sets
    // it; nothing when the slider cannot be used.
    void SetValueFromScreenPoint(glm::vec2 point, glm::vec2 screenSize);

    struct Fields;

protected:
    void OnEnable() override { UpdateVisuals(); }

private:
    float Fit(float v) const;
    void Set(float v, bool notify);
    // Stores `v` fitted and reports it when it differs from `previous`.
    void Store(float v, float previous, bool notify);
    void UpdateVisuals();
    float minValue_ = 0;
    float maxValue_ = 1;
    bool wholeNumbers_ = false;
    float value_ = 0;
};

}  // namespace trayek
