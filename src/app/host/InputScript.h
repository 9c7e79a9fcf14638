#pragma once
// A timed list of inputs that replays a drive exactly: control values, presses of bound keys,
// clicks on widgets and the end of the run, each at a number of seconds of run time.
//
// File form: [{"at": 0, "control": "throttle", "value": 1}, {"at": 3, "key": "E"},
// {"at": 4, "click": "#playButton"}, {"at": 5, "quit": true}]. A control keeps its value until a
// later step sets it again; a key press lasts one frame; a click names an object by "#id" or name.
#include "app/backends/InputBindings.h"
#include "platform/input/InputControl.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace trayek {

struct InputScriptStep {
    enum class Kind { Control, Key, Click, Quit };
    size_t index = 0;  // place in the file
    double at = 0;
    Kind kind = Kind::Quit;
    InputControl control = InputControl::Throttle;
    float value = 0;
    InputSource input;
    std::string target;  // Key: the input's name; Click: "#id" or an object name
};

class InputScript {
public:
    // Reads the steps; on a mistake returns false with `error` naming the step's index (from 0)
    // and field, as in "step 2, field \"control\": unknown control \"thrust\"".
    static bool Parse(const nlohmann::json& document, InputScript& out, std::string& error);
    // The same from a file; `error` then starts with the file's name.
    static bool Load(const std::filesystem::path& file, InputScript& out, std::string& error);

    // Steps in time order (steps with the same time keep their file order).
    const std::vector<InputScriptStep>& steps() const { return steps_; }

    // Hands out, in order, the steps due by `time` that were not handed out yet.
    template <typename F>
    void TakeDue(double time, F&& handle) {
        while (next_ < steps_.size() && steps_[next_].at <= time) handle(steps_[next_++]);
    }
    bool finished() const { return next_ >= steps_.size(); }
    void Rewind() { next_ = 0; }

private:
    std::vector<InputScriptStep> steps_;
    size_t next_ = 0;
};

}  // namespace trayek
