#pragma once
// Which keys, mouse buttons and gamepad buttons or axes drive each control. The defaults come
// from the content's settings file; a copy in the player's profile folder replaces the controls it
// names. A bad file is reported (file and field) and the bindings from before it stay.
//
// File form: {"version": 1, "bindings": {"door": ["E", "Pad x"], "throttle": ["Up", "W",
// "Pad righttrigger"], "steer": {"left": ["Left", "A"], "right": ["Right", "D"], "axis":
// ["Pad leftx"]}, ...}}. Inputs are SDL key names ("Space", "Left Shift", "F12"), "Mouse Left",
// "Mouse Right", "Mouse Middle", and "Pad " + an SDL gamepad button or axis name; an axis may
// name one half ("Pad lefty-").
#include "platform/input/InputControl.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace trayek {

struct InputSource {
    enum class Kind { Key, MouseButton, PadButton, PadAxis };
    Kind kind = Kind::Key;
    int code = 0;  // SDL scancode, mouse button, SDL gamepad button or axis
    int half = 0;  // pad axes: +1 or -1 for one half, 0 for the whole axis

    friend bool operator==(const InputSource&, const InputSource&) = default;
};

struct ControlBinding {
    std::vector<InputSource> inputs;    // press = the control held; for steer: the right side and axes
    std::vector<InputSource> negative;  // steer only: the left side
    friend bool operator==(const ControlBinding&, const ControlBinding&) = default;
};

class InputBindings {
public:
    // The bindings the game ships with, also used when the content's file is unusable.
    static InputBindings BuiltIn();

    const ControlBinding& Of(InputControl c) const { return bindings_[static_cast<int>(c)]; }
    ControlBinding& Of(InputControl c) { return bindings_[static_cast<int>(c)]; }

    // Applies a bindings document over these bindings: each control it names is replaced. All or
    // nothing: on a mistake these bindings are unchanged and `error` names the field
    // ("bindings.door[1]: unknown input \"Foo\"").
    bool Apply(const nlohmann::json& document, std::string& error);
    // The same from a file; `error` then starts with the file's name.
    bool ApplyFile(const std::filesystem::path& file, std::string& error);

    // The content's defaults, then the player's copy when it exists. Each unusable file gives one
    // error line naming it, and the bindings from before it are kept.
    static InputBindings Load(const std::filesystem::path& defaultsFile,
                              const std::filesystem::path& playerFile);

    // One input from its name, or none with `error` saying why.
    static std::optional<InputSource> ParseInput(std::string_view name, std::string& error);
    static std::string InputName(const InputSource& input);

    nlohmann::json ToJson() const;

    friend bool operator==(const InputBindings&, const InputBindings&) = default;

private:
    std::array<ControlBinding, kInputControlCount> bindings_{};
};

}  // namespace trayek
