#include "platform/ui/Canvas.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cmath>

namespace trayek {

REGISTER_ENUM(Canvas::ScaleMode, {{"ConstantPixelSize", Canvas::ScaleMode::ConstantPixelSize},
                                  {"ScaleWithScreenSize", Canvas::ScaleMode::ScaleWithScreenSize}});

REGISTER_COMPONENT(Canvas, Component)
    .Field("scaleMode", &Canvas::scaleMode)
    .Field("referenceResolution", &Canvas::referenceResolution)
    .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
    .Field("scaleFactor", &Canvas::scaleFactor)
    .Field("sortingOrder", &Canvas::sortingOrder);

float Canvas::ScaleFactorFor(glm::vec2 screen) const {
    float s = 1;
    if (scaleMode == ScaleMode::ConstantPixelSize) {
        s = scaleFactor;
    } else if (referenceResolution.x > 0 && referenceResolution.y > 0 && screen.x > 0 && screen.y > 0) {
        float match = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
        float logW = std::log2(screen.x / referenceResolution.x);
        float logH = std::log2(screen.y / referenceResolution.y);
        s = std::exp2(logW + (logH - logW) * match);
    }
    return std::isfinite(s) && s > 0 ? s : 1.0f;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

}  // namespace trayek
