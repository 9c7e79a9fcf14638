// Bindings: the shipped file, the player's copy over it, bad files reported with the defaults
// kept, and the mapping of devices to controls through them.
#include "app/backends/InputBindings.h"
#include "app/backends/InputMapper.h"

#include "AppTestSupport.h"
#include "platform/engine/Log.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace trayek {
namespace {

using app_test::TempDir;
namespace fs = std::filesystem;
using app_test::WriteFile;

// A name that fails to parse marks the test failed but does not stop it. The caller then carries
// on with a default InputSource, so a later mismatch may only follow from this first failure.
InputSource Key(const char* name) {
    std::string error;
    auto in = InputBindings::ParseInput(name, error);
    EXPECT_TRUE(in) << name << ": " << error;
    return in.value_or(InputSource{});
}

// Used both as the file checked against the built-in set and as the lower layer that a player's
// copy is loaded over.
const std::string kContentBindings = std::string(TRAYEK_CONTENT_DIR) + "/settings/bindings.json";

TEST(InputBindings, ContentFileIsTheBuiltInSet) {
    InputBindings fromFile = InputBindings::BuiltIn();
    std::string error;
    ASSERT_TRUE(fromFile.ApplyFile(kContentBindings, error)) << error;
    // Comparing the JSON of both sets covers all controls at once, so one binding edited in only
    // the file or only the code fails here.
    EXPECT_EQ(fromFile.ToJson(), InputBindings::BuiltIn().ToJson());
    // Every control has at least one input, and the defaults players expect are there.
    InputBindings b = InputBindings::BuiltIn();
    // The cast relies on the controls being numbered from 0 to kInputControlCount - 1 without
    // gaps.
    for (int i = 0; i < kInputControlCount; ++i)
        EXPECT_FALSE(b.Of(InputControl(i)).inputs.empty()) << InputControlName(InputControl(i));
    // Looks for membership only, so a control may have further inputs in any order. The name goes
    // through Key, which means parsed inputs are compared rather than spellings.
    auto has = [&](InputControl c, const char* key) {
        const auto& in = b.Of(c).inputs;
        return std::find(in.begin(), in.end(), Key(key)) != in.end();
    };
    EXPECT_TRUE(has(InputControl::Door, "E"));
    EXPECT_TRUE(has(InputControl::Horn, "H"));
    EXPECT_TRUE(has(InputControl::MusicalHorn1, "1"));
    EXPECT_TRUE(has(InputControl::MusicalHorn2, "2"));
    EXPECT_TRUE(has(InputControl::CameraNext, "C"));
    EXPECT_TRUE(has(InputControl::Lights, "L"));
    EXPECT_TRUE(has(InputControl::Screenshot, "F12"));
    EXPECT_TRUE(has(InputControl::Throttle, "W"));
}

TEST(InputBindings, PlayerCopyReplacesTheControlsItNames) {
    TempDir dir;
    WriteFile(dir / "bindings.json", R"({"version": 1, "bindings": {"door": ["Return", "Pad a"],
        "steer": {"left": ["J"], "right": ["K"], "axis": ["Pad rightx"]}}})");
    LogCapture log;
    // The player's file is merged control by control: a named control has its list replaced, not
    // extended, and the others keep the shipped one.
    InputBindings b = InputBindings::Load(kContentBindings, dir / "bindings.json");
    EXPECT_TRUE(log.Errors().empty());
    // Exactly two entries in the file's order. The default E must be gone from the door, and "Pad
    // a" must have become a gamepad button rather than a key.
    EXPECT_EQ(b.Of(InputControl::Door).inputs,
              (std::vector<InputSource>{Key("Return"),
                                        {InputSource::Kind::PadButton, SDL_CONTROLLER_BUTTON_A, 0}}));
    // For a two-way control the "left" list of the file ends up in `negative`, the side that
    // steers towards -1.
    EXPECT_EQ(b.Of(InputControl::Steer).negative, std::vector<InputSource>{Key("J")});
    EXPECT_EQ(b.Of(InputControl::Horn), InputBindings::BuiltIn().Of(InputControl::Horn));
}

TEST(InputBindings, BadPlayerFileKeepsTheDefaultsAndSaysWhy) {
    struct Case {
        const char* name;
        // A std::string because the deep nesting case is put together at run time from 100000
        // brackets.
        std::string text;
        const char* why;
    };
    // List positions in the messages count from 0, so horn[1] is the second entry. 1e400 is past
    // the largest double, about 1.8e308. 18446744073709551617 is 2^64 + 1, which would pass as
    // version 1 if it were cut to 64 bits; it has to be read as a double and refused.
    const Case cases[] = {
        {"bad JSON", R"({"version": 1, "bindings": {)", "not valid JSON"},
        {"unknown key", R"({"version": 1, "bindings": {"horn": ["H", "Hyperspace"]}})",
         "field bindings.horn[1]: unknown key \"Hyperspace\""},
        {"unknown control", R"({"version": 1, "bindings": {"jump": ["J"]}})",
         "field bindings.jump: unknown control"},
        {"wrong type", R"({"version": 1, "bindings": {"horn": "H"}})",
         "field bindings.horn: expected a list of input names, got string"},
        {"key under an axis", R"({"version": 1, "bindings": {"steer": {"axis": ["A"]}}})",
         "field bindings.steer.axis[0]: \"A\" is not a gamepad axis"},
        {"wrong version", R"({"version": 7, "bindings": {}})", "field version: expected 1, got 7"},
        {"unknown gamepad input", R"({"version": 1, "bindings": {"door": ["Pad z"]}})",
         "field bindings.door[0]: unknown gamepad button or axis \"Pad z\""},
        // Hostile files: one bad edit must not stop every later start.
        {"number beyond a double", R"({"version": 1e400, "bindings": {}})",
         "not valid JSON: number overflow"},
        {"deep nesting", R"({"version": 1, "bindings": )" + std::string(100000, '[') + "}",
         "not valid JSON: nested deeper than 256 levels"},
        {"version wrapping to 1", R"({"version": 18446744073709551617, "bindings": {}})",
         "field version: expected 1, got 1.8446744073709552e+19"},
    };
    for (const Case& c : cases) {
        TempDir dir;
        fs::path file = dir / "bindings.json";
        WriteFile(file, c.text);
        LogCapture log;
        // Load has no failure result: it hands back usable bindings whatever the player's file
        // holds, and the log is the only place where the problem shows.
        InputBindings b = InputBindings::Load(kContentBindings, file);
        EXPECT_EQ(b.ToJson(), InputBindings::BuiltIn().ToJson()) << c.name;
        // Must be an ASSERT because the next line reads element 0. One bad file gives one error
        // line, not one per layer or field.
        ASSERT_EQ(log.Errors().size(), 1u) << c.name;
        std::string line = log.Errors()[0];
        EXPECT_NE(line.find(file.string()), std::string::npos) << line;
        // Only a fragment is looked for, since the same line also carries the path and the note
        // about the defaults.
        EXPECT_NE(line.find(c.why), std::string::npos) << c.name << ": " << line;
        EXPECT_NE(line.find("using the default bindings"), std::string::npos) << line;
    }
}

TEST(InputBindings, BadDocumentChangesNothing) {
    InputBindings b = InputBindings::BuiltIn();
    std::string error;
    // The door entry is valid and only the horn is wrong, so an Apply that wrote controls as it
    // read them would leave the door on F. The whole document has to be checked before anything is
    // changed.
    EXPECT_FALSE(
        b.Apply(nlohmann::json::parse(R"({"version": 1, "bindings": {"door": ["F"], "horn": [3]}})"), error));
    EXPECT_EQ(error, "bindings.horn[0]: expected an input name, got number");
    EXPECT_EQ(b.Of(InputControl::Door), InputBindings::BuiltIn().Of(InputControl::Door));
}

TEST(InputMapper, DevicesReachTheSameControls) {
    // No bindings are passed in, so the keys and buttons below rely on the set the mapper starts
    // with.
    InputMapper mapper;
    InputState state;
    // Keys: held and released, with edges.
    mapper.SetDown(Key("E"), true);
    // Edges are worked out between one Update and the next, so each call here stands for a frame.
    // The first reports the press; the second, with no device change, reports only the hold.
    mapper.Update(state);
    EXPECT_TRUE(state.Pressed(InputControl::Door));
    mapper.Update(state);
    EXPECT_TRUE(state.Held(InputControl::Door));
    EXPECT_FALSE(state.Pressed(InputControl::Door));
    mapper.SetDown(Key("E"), false);
    mapper.Update(state);
    EXPECT_TRUE(state.Released(InputControl::Door));

    // A tap shorter than a frame still counts for one frame.
    mapper.SetDown(Key("H"), true);
    mapper.SetDown(Key("H"), false);
    // Down and up both arrived before this Update. Looking only at the key's current state would
    // miss the tap, so the press has to be remembered until a frame has seen it.
    mapper.Update(state);
    EXPECT_TRUE(state.Pressed(InputControl::Horn));
    mapper.Update(state);
    EXPECT_FALSE(state.Held(InputControl::Horn));

    // Steering: keys give full lock, the stick past its dead zone gives its share, the larger wins.
    mapper.SetDown(Key("Left"), true);
    mapper.Update(state);
    EXPECT_FLOAT_EQ(state.Axis(InputControl::Steer), -1.0f);
    mapper.SetDown(Key("Left"), false);
    // The key is let go first, as its full -1 would outweigh the stick. A deflection of 0.1 lies
    // inside the dead zone and has to give exactly 0.
    mapper.SetPadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0.1f);
    mapper.Update(state);
    EXPECT_FLOAT_EQ(state.Axis(InputControl::Steer), 0.0f);
    mapper.SetPadAxis(SDL_CONTROLLER_AXIS_LEFTX, 1.0f);
    mapper.Update(state);
    // Full deflection still reaches 1, so the dead zone takes nothing from the end of the range.
    EXPECT_FLOAT_EQ(state.Axis(InputControl::Steer), 1.0f);

    // Pedals from the triggers and from a script; a gamepad button for the handbrake.
    mapper.SetPadAxis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    mapper.SetPadAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1.0f);
    mapper.SetDown({InputSource::Kind::PadButton, SDL_CONTROLLER_BUTTON_A, 0}, true);
    // A scripted value is set on the control itself, not on a device, so the brake reads 0.5 with
    // no key or trigger down.
    mapper.SetScripted(InputControl::Brake, 0.5f);
    mapper.Update(state);
    EXPECT_FLOAT_EQ(state.Axis(InputControl::Throttle), 1.0f);
    EXPECT_FLOAT_EQ(state.Axis(InputControl::Brake), 0.5f);
    EXPECT_TRUE(state.Held(InputControl::Handbrake));
    // Clears the trigger and the button without a release event for either; the next Update then
    // shows both controls at rest.
    mapper.ReleaseAll();
    mapper.Update(state);
    EXPECT_FLOAT_EQ(state.Axis(InputControl::Throttle), 0.0f);
    EXPECT_FALSE(state.Held(InputControl::Handbrake));
}

}  // namespace
}  // namespace trayek
