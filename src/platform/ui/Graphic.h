#pragma once
// Something a canvas draws on its object's rectangle: the common part of labels and images, with
// its tint and whether it catches pointer hits.
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"

namespace trayek {

class Graphic : public Component {
public:
    Color color = Color::white;
    // False: pointer hits pass through to what lies below.
    bool raycastTarget = true;

    // A run-time opacity on top of `color`, set by the widget that owns this graphic (a toggle's
    // check mark is shown only while the toggle is on). Not scene data.
    float rendererAlpha() const { return rendererAlpha_; }
    void SetRendererAlpha(float alpha) { rendererAlpha_ = alpha; }

private:
    float rendererAlpha_ = 1;
};

}  // namespace trayek
