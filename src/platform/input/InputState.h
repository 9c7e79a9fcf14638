#pragma once
// The player's controls as this frame sees them: axis values and button edges, whatever device
// they came from. The app fills one once per frame before the engine steps and passes it to the
// player's driver and the HUD's keys; nothing reads it through a global.
#include "platform/input/InputControl.h"

#include <glm/glm.hpp>

#include <array>

namespace trayek {

class InputState {
public:
    // The control's value: steer -1..1, the other axes 0..1, buttons 0 or 1.
    float Axis(InputControl c) const { return value_[Index(c)]; }
    bool Held(InputControl c) const { return held_[Index(c)]; }
    // The control went down (up) since the previous frame.
    bool Pressed(InputControl c) const { return held_[Index(c)] && !wasHeld_[Index(c)]; }
    bool Released(InputControl c) const { return !held_[Index(c)] && wasHeld_[Index(c)]; }

    // Camera drag (pixels) and zoom (wheel steps, positive: closer) in this frame.
    glm::vec2 look{0.0f};
    float zoom = 0;

    // Starts a new frame with these control values; edges compare them with the previous frame's.
    void Advance(const std::array<float, kInputControlCount>& values);
    // All controls up, with no edges (focus lost, a new scene).
    void Clear();

    static constexpr float kHeldThreshold = 0.5f;

private:
    static int Index(InputControl c) { return static_cast<int>(c); }
    std::array<float, kInputControlCount> value_{};
    std::array<bool, kInputControlCount> held_{};
    std::array<bool, kInputControlCount> wasHeld_{};
};

}  // namespace trayek
