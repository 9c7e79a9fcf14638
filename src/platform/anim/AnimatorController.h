#pragma once
// An animation controller: the parameters, named states and transitions that animators of doors,
// gates, figures and panels share. Controllers are content files, content/animators/<Name>.json,
// loaded on first use and cached for the run, or built in code and registered under a name.
//
// File form (format version 1; unknown keys and wrong types are errors naming the file and field):
//   {"version": 1, "description": "...",
//    "parameters": [{"name": "speed", "type": "float", "default": 1}, {"name": "Go", "type": "trigger"}],
//    "defaultState": "Idle",                                  (optional: the first state)
//    "states": [{"name": "Door", "length": 1.5, "loop": false, "speed": 1, "speedParameter": "speed",
//                "motion": "DoorOpen",
//                "tracks": [{"path": "Panel", "property": "position",
//                            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1.5, "value": [0, 0,
//                            -0.9]}]}],
//                "events": [{"time": 0.5, "operation": "WiperUp", "argument": 1}]}],
//    "transitions": [{"from": "Any State", "to": "Door", "conditions": [{"parameter": "Go"}],
//                     "hasExitTime": false, "exitTime": 1, "duration": 0.25, "offset": 0,
//                     "canTransitionToSelf": false}]}
//
// Parameter types: "float", "int", "bool", "trigger". Conditions: a trigger needs no comparison; a bool
// takes {"equals": true|false}; an int {"equals"|"notEquals"|"greater"|"less": n}; a float
// {"greater"|"less": x}. Times of keys and events are seconds within the state's length; durations of
// transitions are seconds, exit times and offsets are normalised (0..1 of the state).
//
// Tracks move child objects (path "a/b" from the animator's object, "" the object itself) and are
// relative to the pose the target had when the animator first bound it: positions are added, rotations
// (Euler degrees) applied after the rest rotation, scales multiplied. Keys are interpolated linearly.
// Events call the named operation on every component of the animator's object (as a message) when the
// state's time passes their time.
#include "platform/engine/Value.h"

#include <glm/glm.hpp>
#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trayek {

class AnimatorController {
public:
    enum class ParameterType { Float, Int, Bool, Trigger };
    enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
    enum class TrackProperty { Position, Rotation, Scale };

    struct Parameter {
        std::string name;
        ParameterType type = ParameterType::Float;
        float defaultFloat = 0;
        int defaultInt = 0;
        bool defaultBool = false;
    };
    struct Condition {
        std::string parameter;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
        int parameterIndex = -1;  // set when the controller is compiled
    };
    struct Key {
        float time = 0;
        glm::vec3 value{0.0f};
    };
    struct Track {
        std::string path;
        TrackProperty property = TrackProperty::Position;
        std::vector<Key> keys;  // ascending times
        glm::vec3 Sample(float seconds) const;
    };
    struct Event {
        float time = 0;
        std::string operation;
        Value argument;
    };
    struct State {
        std::string name;
        float length = 1;
        bool loop = false;
        float speed = 1;
        std::string speedParameter;  // a float parameter that multiplies `speed`; empty: none
        std::string motion;          // what the renderer poses the figure with, by name
        std::vector<Track> tracks;
        std::vector<Event> events;
        int speedParameterIndex = -1;
    };
    struct Transition {
        std::string from;  // a state name, or "Any State"
        std::string to;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;
        float duration = 0;                // cross-fade, seconds
        float offset = 0;                  // normalised time at which the destination starts
        bool canTransitionToSelf = false;  // Any State transitions only
        int fromIndex = -1;                // -1: Any State
        int toIndex = -1;
    };

    static constexpr std::string_view kAnyState = "Any State";

    std::string name;
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::string defaultState;  // empty: the first state

    // Building in code.
    Parameter& AddFloat(std::string parameter, float defaultValue = 0);
    Parameter& AddInt(std::string parameter, int defaultValue = 0);
    Parameter& AddBool(std::string parameter, bool defaultValue = false);
    Parameter& AddTrigger(std::string parameter);
    State& AddState(std::string state, float length = 1, bool loop = false);
    Transition& AddTransition(std::string from, std::string to);

    // Resolves names to indices and checks the whole controller; false with `error` saying what and where.
    bool Compile(std::string& error);
    bool compiled() const { return compiled_; }

    int FindParameter(std::string_view parameter) const;
    int FindState(std::string_view state) const;
    int defaultStateIndex() const { return defaultStateIndex_; }
    const std::vector<int>& TransitionsFrom(int state) const { return transitionsFrom_[size_t(state)]; }
    const std::vector<int>& AnyStateTransitions() const { return anyStateTransitions_; }

    // Reads a controller from its file form; none with `error` naming `file` and the field.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j, const std::string& file,
                                                        std::string& error);
    // Reads and compiles a file; logs one error line and gives none when it is bad.
    static std::shared_ptr<const AnimatorController> LoadFile(const std::string& path);

    // The controller of that name: a registered one, else content/animators/<name>.json, read once per
    // run (a bad or missing file is reported once and stays none).
    static std::shared_ptr<const AnimatorController> Find(const std::string& name);
    // Makes a code-built controller findable by its name (compiling it); false, with an error line,
    // when it does not compile.
    static bool Register(std::shared_ptr<AnimatorController> controller);
    static std::string ContentFolder();

private:
    Parameter& AddParameter(std::string parameter, ParameterType type);

    bool compiled_ = false;
    int defaultStateIndex_ = 0;
    std::vector<std::vector<int>> transitionsFrom_;
    std::vector<int> anyStateTransitions_;
};

}  // namespace trayek
