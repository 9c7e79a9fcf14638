/*
 * Turns axis values into held flags and saves the previous frame's flags first, since edges are
 * the difference between the two.
 */
#include "platform/input/InputState.h"

#include <cmath>

namespace trayek {

void InputState::Advance(const std::array<float, kInputControlCount>& values) {
    wasHeld_ = held_;
    value_ = values;
    for (int i = 0; i < kInputControlCount; ++i) held_[i] = std::fabs(values[i]) >= kHeldThreshold;
}

void InputState::Clear() {
    value_.fill(0);
    held_.fill(false);
    wasHeld_.fill(false);
    look = glm::vec2(0.0f);
    zoom = 0;
}

}  // namespace trayek
