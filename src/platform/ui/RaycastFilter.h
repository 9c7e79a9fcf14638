#pragma once
// A component that narrows its object's pointer hits to part of its rectangle (the transparent
// parts of a picture). WidgetInput asks every enabled filter on a hit object.
#include <glm/glm.hpp>

namespace trayek {

class RaycastFilter {
public:
    virtual ~RaycastFilter() = default;
    // `screenPoint` in screen pixels (origin top-left, y down) on a screen of `screenSize`.
    virtual bool IsRaycastLocationValid(const glm::vec2& screenPoint, const glm::vec2& screenSize) = 0;
};

}  // namespace trayek
