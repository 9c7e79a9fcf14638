#pragma once
// Where content sits inside a rectangle: text in its label, children in a layout group.
#include <glm/glm.hpp>

namespace trayek {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// The anchor as fractions of the free space: x 0 left .. 1 right, y 0 top .. 1 bottom.
inline glm::vec2 TextAnchorFraction(TextAnchor a) {
    int i = static_cast<int>(a);
    if (i < 0 || i > 8) i = 0;
    return {float(i % 3) * 0.5f, float(i / 3) * 0.5f};
}

}  // namespace trayek
