#pragma once
// A scrolling view: moves its content rectangle behind a viewport (by default its own
// rectangle), along the axes it allows, never past the content's ends. The normalised position
// is 0 at the left / bottom end of the content and 1 at the right / top end.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"

#include <glm/glm.hpp>

namespace trayek {

class ScrollRect : public Component {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    // Reference pixels per wheel step.
    float scrollSensitivity = 20;

    glm::vec2 normalizedPosition() const;
    void SetNormalizedPosition(glm::vec2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x) { SetNormalizedPosition({x, normalizedPosition().y}); }
    void SetVerticalNormalizedPosition(float y) { SetNormalizedPosition({normalizedPosition().x, y}); }

    // Moves the content by `delta` reference pixels of the canvas (a drag follows the finger),
    // on the allowed axes, kept within its ends.
    void ScrollBy(glm::vec2 delta);

private:
    bool Bounds(UIRect& view, UIRect& contentRect, glm::vec2& parentScale) const;
    void MoveContent(glm::vec2 canvasDelta, glm::vec2 parentScale);
};

}  // namespace trayek
