/*
 * Registers the canvas's settings by name, derives the scale from reference to screen pixels from
 * them, and tells a root canvas from a nested one.
 */
#include "platform/ui/Canvas.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cmath>

namespace trayek {

REGISTER_ENUM(Canvas::ScaleMode, {{"ConstantPixelSize", Canvas::ScaleMode::ConstantPixelSize},
                                  {"ScaleWithScreenSize", Canvas::ScaleMode::ScaleWithScreenSize}});

REGISTER_ENUM(Canvas::ScreenMatchMode, {{"MatchWidthOrHeight", Canvas::ScreenMatchMode::MatchWidthOrHeight},
                                        {"Expand", Canvas::ScreenMatchMode::Expand},
                                        {"Shrink", Canvas::ScreenMatchMode::Shrink}});

REGISTER_COMPONENT(Canvas, Component)
    .Field("scaleMode", &Canvas::scaleMode)
    .Field("referenceResolution", &Canvas::referenceResolution)
    .Field("screenMatchMode", &Canvas::screenMatchMode)
    .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
    .Field("scaleFactor", &Canvas::scaleFactor)
    .Field("sortingOrder", &Canvas::sortingOrder);

// The scale stays 1 when a screen or reference side is zero or negative, which also keeps the
// divisions and logarithms below valid.
float Canvas::ScaleFactorFor(glm::vec2 screen) const {
    float s = 1;
    if (scaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0) {
        // A 1920x720 screen with a 1280x720 reference gives 1.5 by width and 1 by height: Expand
        // takes 1, Shrink 1.5.
        const float byWidth = screen.x / referenceResolution.x, byHeight = screen.y / referenceResolution.y;
        switch (screenMatchMode) {
            case ScreenMatchMode::Expand:
                s = std::min(byWidth, byHeight);
                break;
            case ScreenMatchMode::Shrink:
                s = std::max(byWidth, byHeight);
                break;
            case ScreenMatchMode::MatchWidthOrHeight: {
                float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
                float logW = std::log2(byWidth), logH = std::log2(byHeight);
                // Blending the logarithms balances doubling against halving: ratios 2 and 0.5 at
                // match 0.5 give 1, where a plain average would give 1.25.
                s = std::exp2(logW + (logH - logW) * match);
                break;
            }
        }
    }
    // CanvasSize divides by this result, so a zero, negative or non-finite scale, such as a
    // scaleFactor of 0, becomes 1.
    return std::isfinite(s) && s > 0 ? s : 1.0f;
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent so that the canvas does not find itself.
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

}  // namespace trayek
