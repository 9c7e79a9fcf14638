/*
 * Turns binding documents into lists of input sources per control and back into JSON. Load stacks
 * three layers, the built-in text, the defaults file and the player's file, and each goes through
 * the same Apply, which replaces the controls it finds named. Apply checks a whole document
 * against a copy before it changes anything, so a refused layer leaves the one below in force.
 * ParseInput and InputName translate between names and SDL codes, for reading and for writing or
 * error text.
 */
#include "app/backends/InputBindings.h"

#include "platform/data/JsonFile.h"
#include "platform/engine/Log.h"

#include <SDL.h>
#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

namespace trayek {
namespace {

// Apply accepts exactly this number and ToJson writes it. The built-in text goes through Apply as
// well, so its version has to change together with this one.
constexpr int kFileVersion = 1;

// The shipped bindings, in the file's own form so that both go through one reader.
constexpr const char* kBuiltIn = R"({
  "version": 1,
  "bindings": {
    "throttle": ["Up", "W", "Pad righttrigger"],
    "brake": ["Down", "S", "Pad lefttrigger"],
    "steer": {"left": ["Left", "A"], "right": ["Right", "D"], "axis": ["Pad leftx"]},
    "handbrake": ["Space", "Pad a"],
    "engine": ["I", "Pad guide"],
    "gearUp": ["Left Shift", "Pad y"],
    "gearDown": ["Left Ctrl"],
    "door": ["E", "Pad x"],
    "lights": ["L", "Pad dpup"],
    "indicatorLeft": [",", "Q", "Pad leftshoulder"],
    "indicatorRight": [".", "R", "Pad rightshoulder"],
    "hazards": ["X", "Pad rightstick"],
    "wiper": ["V", "Pad dpdown"],
    "horn": ["H", "Pad b"],
    "musicalHorn1": ["1", "Pad dpleft"],
    "musicalHorn2": ["2", "Pad dpright"],
    "cameraNext": ["C", "Pad leftstick"],
    "cameraView0": ["F1"],
    "cameraView1": ["F2"],
    "cameraView2": ["F3"],
    "cameraView3": ["F4"],
    "cameraView4": ["F5"],
    "pause": ["P", "Pad start"],
    "back": ["Escape", "Pad back", "Pad b"],
    "screenshot": ["F12"],
    "fullscreen": ["F11"],
    "submit": ["Return", "Keypad Enter", "Space", "Pad a"],
    "focusNext": ["Tab", "Down", "Right", "Pad dpdown", "Pad dpright"],
    "focusPrevious": ["Up", "Left", "Pad dpup", "Pad dpleft"],
    "resetObject": ["F9"],
    "freeLook": ["F6"],
    "strobe": ["B"]
  }
})";

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// plain char can give for non-ASCII bytes.
std::string Lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Replaces the contents of `out`. An empty list is accepted and leaves the control without inputs.
// After a mistake `out` holds the entries read before it, so callers must drop it when this
// returns false.
bool ReadInputList(const nlohmann::json& list, const std::string& field, std::vector<InputSource>& out,
                   std::string& error) {
    if (!list.is_array()) {
        error = fmt::format("{}: expected a list of input names, got {}", field, list.type_name());
        return false;
    }
    out.clear();
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& item = list[i];
        std::string where = fmt::format("{}[{}]", field, i);
        if (!item.is_string()) {
            error = fmt::format("{}: expected an input name, got {}", where, item.type_name());
            return false;
        }
        std::string why;
        auto input = InputBindings::ParseInput(item.get<std::string>(), why);
        if (!input) {
            error = fmt::format("{}: {}", where, why);
            return false;
        }
        out.push_back(*input);
    }
    return true;
}

}  // namespace

// The prefix "mouse " or "pad ", in either case, picks the device; every other name is looked up
// as a key. The codes returned are SDL's own numbers, so they can be compared directly with those
// in SDL events.
std::optional<InputSource> InputBindings::ParseInput(std::string_view name, std::string& error) {
    std::string lower = Lower(name);
    if (lower.rfind("mouse ", 0) == 0) {
        std::string b = lower.substr(6);
        // SDL numbers its mouse buttons from 1, which leaves 0 free to mean an unknown name.
        int code = b == "left"     ? SDL_BUTTON_LEFT
                   : b == "right"  ? SDL_BUTTON_RIGHT
                   : b == "middle" ? SDL_BUTTON_MIDDLE
                                   : 0;
        if (!code) {
            error =
                fmt::format("unknown mouse button \"{}\" (Mouse Left, Mouse Right or Mouse Middle)", name);
            return std::nullopt;
        }
        return InputSource{InputSource::Kind::MouseButton, code, 0};
    }
    if (lower.rfind("pad ", 0) == 0) {
        std::string p = lower.substr(4);
        SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(p.c_str());
        // Buttons are tried before axes, and the half sign is cut off only afterwards. "Pad
        // lefty-" is no button, so the "-" sets half to -1 and "lefty" is looked up as the axis;
        // "Pad lefty" keeps half at 0, the whole axis.
        if (b != SDL_CONTROLLER_BUTTON_INVALID) return InputSource{InputSource::Kind::PadButton, int(b), 0};
        int half = 0;
        if (!p.empty() && (p.back() == '+' || p.back() == '-')) {
            half = p.back() == '+' ? 1 : -1;
            p.pop_back();
        }
        SDL_GameControllerAxis a =
            p.empty() ? SDL_CONTROLLER_AXIS_INVALID : SDL_GameControllerGetAxisFromString(p.c_str());
        if (a == SDL_CONTROLLER_AXIS_INVALID) {
            error = fmt::format("unknown gamepad button or axis \"{}\"", name);
            return std::nullopt;
        }
        return InputSource{InputSource::Kind::PadAxis, int(a), half};
    }
    // SDL needs a terminated string, which a string_view does not promise, hence the copy. It
    // keeps the caller's spelling because SDL compares key names without regard to case.
    std::string key(name);
    SDL_Scancode sc = key.empty() ? SDL_SCANCODE_UNKNOWN : SDL_GetScancodeFromName(key.c_str());
    if (sc == SDL_SCANCODE_UNKNOWN) {
        error = fmt::format("unknown key \"{}\"", name);
        return std::nullopt;
    }
    return InputSource{InputSource::Kind::Key, int(sc), 0};
}

// The way back from ParseInput: the half sign is put behind the axis name again, so code and half
// survive being written and read. SDL gives null for a pad code it has no name for, which is shown
// as "?".
std::string InputBindings::InputName(const InputSource& in) {
    switch (in.kind) {
        case InputSource::Kind::Key:
            return SDL_GetScancodeName(SDL_Scancode(in.code));
        case InputSource::Kind::MouseButton:
            return in.code == SDL_BUTTON_LEFT    ? "Mouse Left"
                   : in.code == SDL_BUTTON_RIGHT ? "Mouse Right"
                                                 : "Mouse Middle";
        case InputSource::Kind::PadButton: {
            const char* s = SDL_GameControllerGetStringForButton(SDL_GameControllerButton(in.code));
            return fmt::format("Pad {}", s ? s : "?");
        }
        case InputSource::Kind::PadAxis: {
            const char* s = SDL_GameControllerGetStringForAxis(SDL_GameControllerAxis(in.code));
            return fmt::format("Pad {}{}", s ? s : "?", in.half > 0 ? "+" : in.half < 0 ? "-" : "");
        }
    }
    return "?";
}

bool InputBindings::Apply(const nlohmann::json& doc, std::string& error) {
    if (!doc.is_object()) {
        error = fmt::format("expected an object with \"version\" and \"bindings\", got {}", doc.type_name());
        return false;
    }
    // Stray names are looked for before missing ones, so a misspelt "bindings" is reported under
    // the name actually written.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != "version" && it.key() != "bindings") {
            error = fmt::format("{}: unknown field (expected \"version\" and \"bindings\")", it.key());
            return false;
        }
    }
    auto version = doc.find("version");
    if (version == doc.end()) {
        error = "version: missing";
        return false;
    }
    // The type test comes first because get would throw on a string or an object. It also refuses
    // 1.0, which the JSON library holds as a float.
    if (!version->is_number_integer() || version->get<int64_t>() != kFileVersion) {
        error = fmt::format("version: expected {}, got {}", kFileVersion, trayek::DescribeJson(*version));
        return false;
    }
    auto bindings = doc.find("bindings");
    if (bindings == doc.end()) {
        error = "bindings: missing";
        return false;
    }
    if (!bindings->is_object()) {
        error = fmt::format("bindings: expected an object of controls, got {}", bindings->type_name());
        return false;
    }

    // All changes go into this copy, which replaces the object only after the last control has
    // been read. Any return before that leaves the current bindings as they were.
    InputBindings result = *this;
    for (auto it = bindings->begin(); it != bindings->end(); ++it) {
        std::string field = "bindings." + it.key();
        auto control = InputControlFromName(it.key());
        if (!control) {
            error = fmt::format("{}: unknown control", field);
            return false;
        }
        // Starts empty for each control, so a binding is replaced and not merged: a steer object
        // with just "left" ends up with no right side and no axis.
        ControlBinding binding;
        if (IsTwoSided(*control)) {
            if (!it->is_object()) {
                error = fmt::format("{}: expected an object with \"left\", \"right\" and \"axis\", got {}",
                                    field, it->type_name());
                return false;
            }
            // Right-hand inputs and axes are read into separate lists, then joined with the axes
            // last. The joined order therefore does not depend on the order of the fields, which
            // matters because == on bindings compares lists element by element.
            std::vector<InputSource> right, axes;
            for (auto side = it->begin(); side != it->end(); ++side) {
                std::string sub = field + "." + side.key();
                if (side.key() == "left") {
                    if (!ReadInputList(*side, sub, binding.negative, error)) return false;
                } else if (side.key() == "right") {
                    if (!ReadInputList(*side, sub, right, error)) return false;
                } else if (side.key() == "axis") {
                    if (!ReadInputList(*side, sub, axes, error)) return false;
                    // InputMapper takes a whole axis in `inputs` as a signed value, so a key or
                    // button has no place in this list.
                    for (size_t i = 0; i < axes.size(); ++i) {
                        if (axes[i].kind != InputSource::Kind::PadAxis) {
                            error = fmt::format("{}[{}]: \"{}\" is not a gamepad axis", sub, i,
                                                InputName(axes[i]));
                            return false;
                        }
                    }
                } else {
                    error = fmt::format("{}: unknown field (expected \"left\", \"right\" and \"axis\")", sub);
                    return false;
                }
            }
            binding.inputs = std::move(right);
            binding.inputs.insert(binding.inputs.end(), axes.begin(), axes.end());
        } else {
            if (!ReadInputList(*it, field, binding.inputs, error)) return false;
        }
        result.Of(*control) = std::move(binding);
    }
    *this = std::move(result);
    return true;
}

// Puts the file name before the reason from Apply, giving text such as "keys.json": field
// bindings.door[1]: unknown key "Foo". Load builds its log line around that text.
bool InputBindings::ApplyFile(const std::filesystem::path& file, std::string& error) {
    nlohmann::json doc;
    std::string why;
    if (!trayek::ReadJsonFile(file.string(), doc, why)) {
        error = fmt::format("\"{}\": {}", file.string(), why);
        return false;
    }
    if (!Apply(doc, why)) {
        error = fmt::format("\"{}\": field {}", file.string(), why);
        return false;
    }
    return true;
}

// Starts from an object without any inputs, so a control that the text does not name is left
// unbound.
InputBindings InputBindings::BuiltIn() {
    InputBindings b;
    std::string error;
    bool ok = b.Apply(nlohmann::json::parse(kBuiltIn), error);
    (void)ok;  // the built-in text is checked by the tests
    return b;
}

// If the defaults rebind door and horn and the player's file names only horn, door comes from the
// defaults, horn from the player and the rest from the built-in text.
InputBindings InputBindings::Load(const std::filesystem::path& defaultsFile,
                                  const std::filesystem::path& playerFile) {
    InputBindings b = BuiltIn();
    std::string error;
    if (!b.ApplyFile(defaultsFile, error)) Log::Error("Bindings file {}; using the built-in bindings", error);
    std::error_code ec;
    // An empty path or an absent file is normal for a player without own bindings and gives no
    // message. The error_code overload makes a failed lookup count as absent instead of throwing.
    if (!playerFile.empty() && std::filesystem::exists(playerFile, ec)) {
        if (!b.ApplyFile(playerFile, error))
            Log::Error("Bindings file {}; using the default bindings", error);
    }
    return b;
}

// Writes every control, bound or not, in the form that Apply reads. The inputs of a two-sided
// control are split by kind again: pad axes go under "axis", the others under "right".
nlohmann::json InputBindings::ToJson() const {
    nlohmann::ordered_json controls;
    auto names = [](const std::vector<InputSource>& list) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& in : list) out.push_back(InputName(in));
        return out;
    };
    for (int i = 0; i < kInputControlCount; ++i) {
        auto c = static_cast<InputControl>(i);
        const ControlBinding& b = Of(c);
        if (IsTwoSided(c)) {
            std::vector<InputSource> right, axes;
            for (const auto& in : b.inputs)
                (in.kind == InputSource::Kind::PadAxis ? axes : right).push_back(in);
            // The JSON library makes an object of a braced list when each element is a pair that
            // starts with a string.
            controls[std::string(InputControlName(c))] = {
                {"left", names(b.negative)}, {"right", names(right)}, {"axis", names(axes)}};
        } else {
            controls[std::string(InputControlName(c))] = names(b.inputs);
        }
    }
    nlohmann::ordered_json doc;
    doc["version"] = kFileVersion;
    doc["bindings"] = controls;
    // The ordered document becomes the plain JSON type by way of its text. Plain objects sort
    // their keys, so the result is alphabetical and not in the order of the controls.
    return nlohmann::json::parse(doc.dump());
}

}  // namespace trayek
