#pragma once
// The root of a widget tree drawn over the screen. Its widgets are laid out in reference pixels;
// the canvas scales them to the real screen, following its width, its height or a blend of both.
// Canvases with a higher sorting order are drawn above (and hit before) lower ones. A canvas
// below another canvas is laid out as an ordinary rectangle of its parent's tree; disabling it
// hides its widgets.
#include "platform/engine/Component.h"
#include "platform/ui/InstanceList.h"

#include <glm/glm.hpp>

namespace trayek {

class Canvas : public Component, public InstanceList<Canvas> {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    // How a screen of another shape than the reference is met: by following its width, its height
    // or a blend (matchWidthOrHeight); by Expand, which scales so that the whole reference fits on
    // the screen, so the canvas is never narrower nor lower than the reference; or by Shrink, which
    // scales so that the screen fits in the reference, so the canvas is never wider nor higher.
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    glm::vec2 referenceResolution{1280.0f, 720.0f};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    // 0 follows the screen's width, 1 its height, in between a blend (in powers of two).
    float matchWidthOrHeight = 0;
    // Reference pixels per screen pixel with ConstantPixelSize.
    float scaleFactor = 1;
    int sortingOrder = 0;

    // Screen pixels per reference pixel for a screen of this size; never 0.
    float ScaleFactorFor(glm::vec2 screenSize) const;
    // The canvas's own rectangle in reference pixels: its lower-left corner at the origin.
    glm::vec2 CanvasSize(glm::vec2 screenSize) const { return screenSize / ScaleFactorFor(screenSize); }
    // True when no canvas sits above this one.
    bool isRootCanvas() const;
};

}  // namespace trayek
