#pragma once
// The player's controls, the same whether they come from the keyboard, the mouse, a gamepad or
// an input script. Axes carry a value (steer -1..1, the pedals 0..1); the rest are buttons.
#include <array>
#include <optional>
#include <string_view>

namespace trayek {

enum class InputControl {
    Throttle,
    Brake,
    Steer,
    Handbrake,
    Engine,  // start / stop
    GearUp,
    GearDown,
    Door,
    Lights,
    IndicatorLeft,
    IndicatorRight,
    Hazards,
    Wiper,
    Horn,
    MusicalHorn1,
    MusicalHorn2,
    CameraNext,
    CameraView0,
    CameraView1,
    CameraView2,
    CameraView3,
    CameraView4,
    Pause,
    Back,
    Screenshot,
    Fullscreen,
    Submit,         // presses the focused button of a dialog
    FocusNext,      // the dialog's next button
    FocusPrevious,  // the dialog's previous button
    ResetObject,    // a developer key: reloads the first loaded scene where a scene offers it
    FreeLook,       // shows a map's free-look camera in place of the driving camera, and back
    Strobe,         // switches the bus's bought strobe lights on and off
    Count
};

inline constexpr int kInputControlCount = static_cast<int>(InputControl::Count);

// The names the bindings file and input scripts use.
inline constexpr std::array<std::string_view, kInputControlCount> kInputControlNames = {
    "throttle",    "brake",       "steer",        "handbrake",     "engine",         "gearUp",
    "gearDown",    "door",        "lights",       "indicatorLeft", "indicatorRight", "hazards",
    "wiper",       "horn",        "musicalHorn1", "musicalHorn2",  "cameraNext",     "cameraView0",
    "cameraView1", "cameraView2", "cameraView3",  "cameraView4",   "pause",          "back",
    "screenshot",  "fullscreen",  "submit",       "focusNext",     "focusPrevious",  "resetObject",
    "freeLook",    "strobe"};

inline constexpr std::string_view InputControlName(InputControl c) {
    return kInputControlNames[static_cast<int>(c)];
}

inline std::optional<InputControl> InputControlFromName(std::string_view name) {
    for (int i = 0; i < kInputControlCount; ++i)
        if (kInputControlNames[i] == name) return static_cast<InputControl>(i);
    return std::nullopt;
}

// Steer is the one two-sided axis; the pedals and the handbrake are one-sided.
inline constexpr bool IsAxis(InputControl c) {
    return c == InputControl::Throttle || c == InputControl::Brake || c == InputControl::Steer ||
           c == InputControl::Handbrake;
}
inline constexpr bool IsTwoSided(InputControl c) { return c == InputControl::Steer; }

}  // namespace trayek
