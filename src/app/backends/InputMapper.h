#pragma once
// Turns raw device input (keys, mouse buttons, gamepad buttons and axes) and scripted control
// values into the controls of InputState through the bindings. A key pressed and released between
// two frames still counts as held for one frame, so short taps are never lost.
#include "app/backends/InputBindings.h"
#include "platform/input/InputState.h"

#include <array>
#include <bitset>

namespace trayek {

class InputMapper {
public:
    explicit InputMapper(InputBindings bindings = InputBindings::BuiltIn());

    void SetBindings(InputBindings bindings) { bindings_ = std::move(bindings); }
    const InputBindings& bindings() const { return bindings_; }

    void SetDown(const InputSource& source, bool down);
    // A gamepad axis, -1..1 (sticks) or 0..1 (triggers).
    void SetPadAxis(int axis, float value);
    // Down for the coming frame only (an input script's key press).
    void Tap(const InputSource& source);
    // A control held at `value` until set again (an input script); 0 gives it back to the devices.
    void SetScripted(InputControl c, float value);
    // Camera drag in pixels and zoom in wheel steps, summed until the next Update.
    void AddLook(float dx, float dy) { look_ += glm::vec2(dx, dy); }
    void AddZoom(float steps) { zoom_ += steps; }
    // Everything up (focus lost, gamepad removed).
    void ReleaseAll();

    // Ends the frame's input: writes the controls into `state` and forgets taps.
    void Update(InputState& state);

    static constexpr float kStickDeadZone = 0.15f;

private:
    static constexpr int kKeys = 512, kMouse = 8, kPadButtons = 32, kPadAxes = 8;
    float Level(const InputSource& s) const;
    bool& Slot(const InputSource& s, bool tap);

    InputBindings bindings_;
    std::array<bool, kKeys> keys_{}, keyTaps_{};
    std::array<bool, kMouse> mouse_{}, mouseTaps_{};
    std::array<bool, kPadButtons> pad_{}, padTaps_{};
    std::array<float, kPadAxes> axes_{};
    std::array<float, kInputControlCount> scripted_{};
    glm::vec2 look_{0.0f};
    float zoom_ = 0;
    bool dummy_ = false;
};

}  // namespace trayek
