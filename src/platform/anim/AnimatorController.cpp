/*
 * Turns animation controllers, read from JSON or built in code, into a checked form in which names
 * are resolved to indices, and shares them by name. Find looks in the cache first, then LoadFile
 * reads the file and FromJson hands its objects to the Read functions, which check keys and kinds
 * through Fields. Compile then checks ranges and references between parts. Controllers built with
 * the Add methods skip the JSON half and enter the cache through Register, so both routes meet the
 * same Compile. The readers share one error string: the first failure stops the reading, and the
 * half-built controller is dropped.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/data/Content.h"
#include "platform/data/JsonFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/NamedList.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <unordered_map>

namespace trayek {

namespace {

using json = nlohmann::json;

// The map is local to the function, so it is built on first use and can be filled from static
// initialisers whatever order they run in. A null entry is a valid one: it records a name that
// Find could not load.
std::unordered_map<std::string, std::shared_ptr<const AnimatorController>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<const AnimatorController>> cache;
    return cache;
}

// Gives the same words that a file uses in a parameter's "type", so messages match what was
// written there. The final return is reached only by a value outside the enum.
const char* TypeName(AnimatorController::ParameterType t) {
    switch (t) {
        case AnimatorController::ParameterType::Float:
            return "float";
        case AnimatorController::ParameterType::Int:
            return "int";
        case AnimatorController::ParameterType::Bool:
            return "bool";
        case AnimatorController::ParameterType::Trigger:
            return "trigger";
    }
    return "?";
}

// Strict reading of one JSON object: every key known, every value of its kind. `where` names the
// object inside the file ("states[1]"); the first failure fills `error` and later reads do nothing.
class Fields {
public:
    // Keeps references to the JSON object and to the error string, so both must outlive the
    // reader. The string must be empty at the start, since ok() judges by it alone. Nested readers
    // are given the same string, which is how a failure deep in a key also ends the loops over
    // states and tracks.
    Fields(const json& j, std::string where, std::string& error)
        : j_(j), where_(std::move(where)), error_(error) {
        if (!j_.is_object()) Fail("expected an object, found " + std::string(j_.type_name()));
    }
    bool ok() const { return error_.empty(); }
    const std::string& where() const { return where_; }

    // Returns false whatever happens, so that a bool reader can write `return f.Fail(...)`. If an
    // error is already there it is kept, because later failures are often only consequences of the
    // first.
    bool Fail(const std::string& what) {
        if (error_.empty()) error_ = where_.empty() ? what : where_ + ": " + what;
        return false;
    }
    // Catches misspelt keys, which would otherwise pass unnoticed as absent optional ones. The
    // ok() test must come first: if the constructor found something other than an object, asking
    // an iterator for its key would throw.
    void Allow(std::initializer_list<const char*> keys) {
        if (!ok()) return;
        for (auto it = j_.begin(); it != j_.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) {
                Fail("unknown key \"" + it.key() + "\"");
                return;
            }
        }
    }
    // Null means either that the key is absent or that an error is already recorded; only a
    // missing required key adds an error. A key that is present with the JSON value null does give
    // a pointer, and the typed readers then refuse it as the wrong kind.
    const json* Get(const char* key, bool required) {
        if (!ok()) return nullptr;
        auto it = j_.find(key);
        if (it == j_.end()) {
            if (required) Fail(std::string("missing \"") + key + "\"");
            return nullptr;
        }
        return &*it;
    }
    // An absent optional key leaves `out` as the caller set it, so the initial values of the
    // target's members serve as the file format's defaults. The other typed readers follow the
    // same rule.
    void String(const char* key, std::string& out, bool required = false) {
        if (const json* v = Get(key, required)) {
            if (!v->is_string()) return Wrong(key, "a string", *v);
            out = v->get<std::string>();
        }
    }
    void Number(const char* key, float& out, bool required = false) {
        if (const json* v = Get(key, required)) {
            if (!v->is_number()) return Wrong(key, "a number", *v);
            std::string why;
            if (!JsonFloat(*v, out, why)) Fail(std::string("\"") + key + "\": " + why);
        }
    }
    // Goes by how the number is written: 3 is accepted, but 3.0 is parsed as a floating-point
    // number and refused. The value is read into 64 bits with the int range as limits, so the
    // narrowing cast below cannot change it.
    void Integer(const char* key, int& out, bool required = false) {
        if (const json* v = Get(key, required)) {
            if (!v->is_number_integer()) return Wrong(key, "a whole number", *v);
            int64_t x = 0;
            std::string why;
            if (!JsonInteger(*v, INT32_MIN, INT32_MAX, x, why)) {
                Fail(std::string("\"") + key + "\": " + why);
                return;
            }
            out = int(x);
        }
    }
    void Bool(const char* key, bool& out, bool required = false) {
        if (const json* v = Get(key, required)) {
            if (!v->is_boolean()) return Wrong(key, "a bool", *v);
            out = v->get<bool>();
        }
    }
    void Vec3(const char* key, glm::vec3& out, bool required = false) {
        if (const json* v = Get(key, required)) {
            if (!v->is_array() || v->size() != 3 || !(*v)[0].is_number() || !(*v)[1].is_number() ||
                !(*v)[2].is_number())
                return Wrong(key, "an array of 3 numbers", *v);
            // Collected in a local first, so `out` changes as a whole or not at all: a bad third
            // number does not leave two new components behind.
            glm::vec3 r;
            std::string why;
            for (int i = 0; i < 3; ++i)
                if (!JsonFloat((*v)[i], r[i], why)) {
                    Fail(std::string("\"") + key + "\"[" + std::to_string(i) + "]: " + why);
                    return;
                }
            out = r;
        }
    }
    // Gives null for an absent array as well as for a wrong kind, so callers skip their loop in
    // both cases; the shared error tells the two apart.
    const json* Array(const char* key, bool required = false) {
        const json* v = Get(key, required);
        if (v && !v->is_array()) {
            Wrong(key, "an array", *v);
            return nullptr;
        }
        return v;
    }
    // Builds the place name for an element. With an empty `where_`, "states" and 1 give
    // "states[1]"; from there, "tracks" and 0 give "states[1].tracks[0]".
    std::string Inner(const char* key, size_t index) const {
        std::string s = where_.empty() ? std::string(key) : where_ + "." + key;
        return s + "[" + std::to_string(index) + "]";
    }

private:
    void Wrong(const char* key, const char* expected, const json& v) {
        Fail(std::string("\"") + key + "\" must be " + expected + ", found " + v.type_name());
    }
    const json& j_;
    std::string where_;
    std::string& error_;
};

// Picks the condition's mode from the parameter's type together with the comparison key that is
// present. The type comes from `c`, so the controller's parameters must have been read before its
// transitions.
bool ReadCondition(const json& j, const std::string& where, AnimatorController& c,
                   AnimatorController::Condition& out, std::string& error) {
    using Mode = AnimatorController::ConditionMode;
    using Type = AnimatorController::ParameterType;
    Fields f(j, where, error);
    f.Allow({"parameter", "equals", "notEquals", "greater", "less"});
    f.String("parameter", out.parameter, true);
    if (!f.ok()) return false;
    int p = c.FindParameter(out.parameter);
    if (p < 0) return f.Fail("no parameter \"" + out.parameter + "\"");
    const Type type = c.parameters[size_t(p)].type;
    const char* comparisons[] = {"equals", "notEquals", "greater", "less"};
    const char* given = nullptr;
    // Remembers the comparison key found and refuses a second one, so {"greater": 1, "less": 5} is
    // an error. A range is written as two conditions instead.
    for (const char* k : comparisons)
        if (j.contains(k)) {
            if (given)
                return f.Fail(std::string("give one comparison, not both \"") + given + "\" and \"" + k +
                              "\"");
            given = k;
        }
    // An empty string stands for no comparison, so the bool and float cases below report a missing
    // key and an unsuitable one with the same test.
    const std::string g = given ? given : "";
    const std::string kind = TypeName(type);
    switch (type) {
        case Type::Trigger:
            if (given) return f.Fail("trigger \"" + out.parameter + "\" takes no comparison");
            out.mode = Mode::If;
            return true;
        case Type::Bool: {
            if (g != "equals")
                return f.Fail("bool \"" + out.parameter + "\" needs \"equals\": true or false");
            bool b = true;
            f.Bool("equals", b);
            // The wanted value is folded into the mode and no threshold is set: "equals": true
            // becomes If, and "equals": false becomes IfNot.
            out.mode = b ? Mode::If : Mode::IfNot;
            return f.ok();
        }
        case Type::Int: {
            if (!given)
                return f.Fail("int \"" + out.parameter + "\" needs equals, notEquals, greater or less");
            int v = 0;
            // `given` is the key that was found, so one read serves the four comparisons. A
            // fractional value is refused here, as an int parameter could never equal it.
            f.Integer(given, v);
            out.threshold = float(v);
            out.mode = g == "equals"      ? Mode::Equals
                       : g == "notEquals" ? Mode::NotEqual
                       : g == "greater"   ? Mode::Greater
                                          : Mode::Less;
            return f.ok();
        }
        case Type::Float:
            // Equality is not offered for floats, and Compile applies the same limit to conditions
            // built in code.
            if (g != "greater" && g != "less")
                return f.Fail("float \"" + out.parameter + "\" needs \"greater\" or \"less\"");
            f.Number(given, out.threshold);
            out.mode = g == "greater" ? Mode::Greater : Mode::Less;
            return f.ok();
    }
    return f.ok();
}

// Keeps the kind the file shows: true gives a bool, 2 an int, 2.0 a float and "2" a string. Null,
// arrays and objects are refused.
bool ReadValue(const json& j, Value& out) {
    if (j.is_boolean()) return out = j.get<bool>(), true;
    // Must come before the is_number test, which is also true for whole numbers and would turn
    // them into floats. A whole number beyond the int range is refused rather than passed on as a
    // float.
    if (j.is_number_integer()) {
        int64_t x = 0;
        std::string why;
        if (!JsonInteger(j, INT32_MIN, INT32_MAX, x, why)) return false;
        return out = int(x), true;
    }
    if (j.is_number()) {
        float f = 0;
        std::string why;
        if (!JsonFloat(j, f, why)) return false;
        return out = f, true;
    }
    if (j.is_string()) return out = j.get<std::string>(), true;
    return false;
}

// Checks only the shape of the state: required keys, known keys and kinds. Lengths, key times and
// event times are left to Compile, so that states built in code are held to the same limits. On
// failure `s` may be partly filled and the caller must discard it.
bool ReadState(const json& j, const std::string& where, AnimatorController::State& s, std::string& error) {
    Fields f(j, where, error);
    f.Allow({"name", "length", "loop", "speed", "speedParameter", "motion", "tracks", "events"});
    f.String("name", s.name, true);
    f.Number("length", s.length);
    f.Bool("loop", s.loop);
    f.Number("speed", s.speed);
    f.String("speedParameter", s.speedParameter);
    f.String("motion", s.motion);
    if (const json* tracks = f.Array("tracks")) {
        // f.ok() also turns false when a reader for a track or key fails, because they write to
        // the same error string; that is what ends this loop early.
        for (size_t i = 0; i < tracks->size() && f.ok(); ++i) {
            AnimatorController::Track t;
            Fields tf((*tracks)[i], f.Inner("tracks", i), error);
            tf.Allow({"path", "property", "keys"});
            tf.String("path", t.path);
            std::string property;
            tf.String("property", property, true);
            // The name is compared only if it was read, since an empty `property` would match none
            // of the three words.
            if (tf.ok()) {
                if (property == "position")
                    t.property = AnimatorController::TrackProperty::Position;
                else if (property == "rotation")
                    t.property = AnimatorController::TrackProperty::Rotation;
                else if (property == "scale")
                    t.property = AnimatorController::TrackProperty::Scale;
                else
                    tf.Fail("\"property\" must be \"position\", \"rotation\" or \"scale\", found \"" +
                            property + "\"");
            }
            if (const json* keys = tf.Array("keys", true)) {
                for (size_t k = 0; k < keys->size() && tf.ok(); ++k) {
                    AnimatorController::Key key;
                    Fields kf((*keys)[k], tf.Inner("keys", k), error);
                    kf.Allow({"time", "value"});
                    kf.Number("time", key.time, true);
                    kf.Vec3("value", key.value, true);
                    t.keys.push_back(key);
                }
            }
            s.tracks.push_back(std::move(t));
        }
    }
    if (const json* events = f.Array("events")) {
        for (size_t i = 0; i < events->size() && f.ok(); ++i) {
            AnimatorController::Event e;
            Fields ef((*events)[i], f.Inner("events", i), error);
            ef.Allow({"time", "operation", "argument"});
            ef.Number("time", e.time, true);
            ef.String("operation", e.operation, true);
            // The argument is optional: when it is absent, the event keeps the Value it was
            // constructed with.
            if (const json* a = ef.Get("argument", false); a && !ReadValue(*a, e.argument))
                ef.Fail("\"argument\" must be a bool, number or string, found " +
                        std::string(a->type_name()));
            s.events.push_back(std::move(e));
        }
    }
    return f.ok();
}

// Leaves "from" and "to" as names, which Compile resolves, so their spelling is not checked
// against the states here. Condition parameters, by contrast, are looked up at once in `c`, as
// their type decides how the comparison is read.
bool ReadTransition(const json& j, const std::string& where, AnimatorController& c,
                    AnimatorController::Transition& t, std::string& error) {
    Fields f(j, where, error);
    f.Allow(
        {"from", "to", "conditions", "hasExitTime", "exitTime", "duration", "offset", "canTransitionToSelf"});
    f.String("from", t.from, true);
    f.String("to", t.to, true);
    f.Bool("hasExitTime", t.hasExitTime);
    f.Number("exitTime", t.exitTime);
    f.Number("duration", t.duration);
    f.Number("offset", t.offset);
    f.Bool("canTransitionToSelf", t.canTransitionToSelf);
    if (const json* conditions = f.Array("conditions")) {
        for (size_t i = 0; i < conditions->size() && f.ok(); ++i) {
            AnimatorController::Condition cond;
            if (ReadCondition((*conditions)[i], f.Inner("conditions", i), c, cond, error))
                t.conditions.push_back(std::move(cond));
        }
    }
    return f.ok();
}

bool Finite(float x) { return std::isfinite(x); }

}  // namespace

// Empties the cache, including remembered failures, so a later Find loads from disk again and
// code-built controllers have to be registered again. An animator that still holds a controller
// keeps it alive through its shared_ptr.
TRAYEK_STATIC_RESET(AnimatorControllers) { Cache().clear(); }

// Interpolates linearly between the two keys around `seconds` and holds the first and last values
// outside them. With keys 0 at 0 s and 10 at 2 s, 0.5 s gives t = 0.25 and the value 2.5.
// Components are blended separately, so a rotation track from 350 to 10 passes through 180.
glm::vec3 AnimatorController::Track::Sample(float seconds) const {
    if (keys.empty()) return glm::vec3(0.0f);
    if (seconds <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        const Key& b = keys[i];
        // Relies on the key order that Compile enforces. The first key later than `seconds` has a
        // predecessor at or before it, so the divisor below is above zero even where two keys
        // share a time. Such a pair makes a step: with 10 and then 20 both at 1 s, a sample at
        // exactly 1 s gives 20, unless the pair opens the track.
        if (seconds < b.time) {
            const Key& a = keys[i - 1];
            float t = (seconds - a.time) / (b.time - a.time);
            return a.value + (b.value - a.value) * t;
        }
    }
    return keys.back().value;
}

// Clears `compiled_`, since the resolved indices no longer cover the new content. Finish with the
// returned reference before adding another parameter, as growing the list may move its elements.
// Changes made through the reference do not clear `compiled_`, so compile after them.
AnimatorController::Parameter& AnimatorController::AddParameter(std::string parameter, ParameterType type) {
    compiled_ = false;
    Parameter& p = parameters.emplace_back();
    p.name = std::move(parameter);
    p.type = type;
    return p;
}
AnimatorController::Parameter& AnimatorController::AddFloat(std::string parameter, float defaultValue) {
    Parameter& p = AddParameter(std::move(parameter), ParameterType::Float);
    p.defaultFloat = defaultValue;
    return p;
}
AnimatorController::Parameter& AnimatorController::AddInt(std::string parameter, int defaultValue) {
    Parameter& p = AddParameter(std::move(parameter), ParameterType::Int);
    p.defaultInt = defaultValue;
    return p;
}
AnimatorController::Parameter& AnimatorController::AddBool(std::string parameter, bool defaultValue) {
    Parameter& p = AddParameter(std::move(parameter), ParameterType::Bool);
    p.defaultBool = defaultValue;
    return p;
}
AnimatorController::Parameter& AnimatorController::AddTrigger(std::string parameter) {
    return AddParameter(std::move(parameter), ParameterType::Trigger);
}
// Checks nothing: a length of 0 or a repeated name is reported by Compile. The reference is for
// filling in tracks, events and speed, and should not be kept past the next AddState.
AnimatorController::State& AnimatorController::AddState(std::string state, float length, bool loop) {
    compiled_ = false;
    State& s = states.emplace_back();
    s.name = std::move(state);
    s.length = length;
    s.loop = loop;
    return s;
}
// Takes names, so a transition may be added before the states it links. It still needs a condition
// or an exit time set through the reference, or Compile refuses it.
AnimatorController::Transition& AnimatorController::AddTransition(std::string from, std::string to) {
    compiled_ = false;
    Transition& t = transitions.emplace_back();
    t.from = std::move(from);
    t.to = std::move(to);
    return t;
}

// A negative result means that there is no such parameter. Names are unique only once Compile has
// passed.
int AnimatorController::FindParameter(std::string_view parameter) const {
    return IndexOfName(parameters, parameter);
}

int AnimatorController::FindState(std::string_view state) const { return IndexOfName(states, state); }

// Checks the controller and resolves its names to indices, in dependency order: parameters, then
// states, which refer to parameters, then transitions, which refer to both. `error` is written
// only on failure. A failed run may leave some indices updated and others not, so they count only
// while `compiled_` is true. It can be run again after changes.
bool AnimatorController::Compile(std::string& error) {
    compiled_ = false;
    auto fail = [&](const std::string& what) {
        error = what;
        return false;
    };
    if (states.empty()) return fail("a controller needs at least one state");
    for (size_t i = 0; i < parameters.size(); ++i) {
        const Parameter& p = parameters[i];
        if (p.name.empty()) return fail("parameter " + std::to_string(i) + " has no name");
        // The lookup gives a single index per name, so of two parameters with equal names at least
        // one gets an index that is not its own. The state names below are tested in the same way.
        if (FindParameter(p.name) != int(i)) return fail("parameter \"" + p.name + "\" is declared twice");
    }
    for (size_t i = 0; i < states.size(); ++i) {
        State& s = states[i];
        const std::string where = "state \"" + s.name + "\": ";
        if (s.name.empty()) return fail("state " + std::to_string(i) + " has no name");
        if (s.name == kAnyState) return fail("\"Any State\" is not a state name");
        if (FindState(s.name) != int(i)) return fail("state \"" + s.name + "\" is declared twice");
        // Written as a negated comparison so that NaN, which compares false with everything, is
        // refused too. Infinity would pass that half, hence the second test. Later checks against
        // the length depend on this one having passed. Speed needs only to be finite, so zero and
        // negative values are allowed.
        if (!(s.length > 0) || !Finite(s.length)) return fail(where + "length must be more than 0");
        if (!Finite(s.speed)) return fail(where + "speed must be a finite number");
        // Reset first, so that a second Compile after the speed parameter was removed does not
        // keep the old index.
        s.speedParameterIndex = -1;
        if (!s.speedParameter.empty()) {
            int p = FindParameter(s.speedParameter);
            if (p < 0) return fail(where + "speed parameter \"" + s.speedParameter + "\" is not a parameter");
            if (parameters[size_t(p)].type != ParameterType::Float)
                return fail(where + "speed parameter \"" + s.speedParameter + "\" must be a float");
            s.speedParameterIndex = p;
        }
        for (size_t t = 0; t < s.tracks.size(); ++t) {
            const Track& track = s.tracks[t];
            const std::string tw = where + "track " + std::to_string(t) + " (\"" + track.path + "\"): ";
            if (track.keys.empty()) return fail(tw + "needs at least one key");
            for (size_t k = 0; k < track.keys.size(); ++k) {
                float time = track.keys[k].time;
                // Both ends are allowed: in a state of length 2, keys at 0 and 2 pass and one at
                // 2.1 fails. NaN fails as well.
                if (!(time >= 0 && time <= s.length))
                    return fail(tw + "key " + std::to_string(k) + " at " + fmt::format("{}", time) +
                                " s lies outside the state's length " + fmt::format("{}", s.length));
                // Equal times are allowed and make a step; a smaller time would break the search
                // in Track::Sample.
                if (k > 0 && time < track.keys[k - 1].time)
                    return fail(tw + "key " + std::to_string(k) + " comes before the key ahead of it");
            }
        }
        // Events need no particular order in the list, unlike keys; only the range of their times
        // is checked.
        for (size_t e = 0; e < s.events.size(); ++e) {
            const Event& ev = s.events[e];
            if (ev.operation.empty())
                return fail(where + "event " + std::to_string(e) + " names no operation");
            if (!(ev.time >= 0 && ev.time <= s.length))
                return fail(where + "event \"" + ev.operation + "\" at " + fmt::format("{}", ev.time) +
                            " s lies outside the state's length " + fmt::format("{}", s.length));
        }
    }
    // Without a named default, the first state in the list is the default, so the order of states
    // matters then.
    defaultStateIndex_ = 0;
    if (!defaultState.empty()) {
        defaultStateIndex_ = FindState(defaultState);
        if (defaultStateIndex_ < 0) return fail("default state \"" + defaultState + "\" is not a state");
    }
    // Both lists are emptied before being filled, or a second Compile would enter the transitions
    // twice.
    transitionsFrom_.assign(states.size(), {});
    anyStateTransitions_.clear();
    for (size_t i = 0; i < transitions.size(); ++i) {
        Transition& t = transitions[i];
        const std::string where =
            "transition " + std::to_string(i) + " (\"" + t.from + "\" -> \"" + t.to + "\"): ";
        // An index of -1 means "from any state" here, but the lookup also gives a negative number
        // for an unknown name. The next line therefore tests the name again to tell the two apart.
        t.fromIndex = t.from == kAnyState ? -1 : FindState(t.from);
        if (t.from != kAnyState && t.fromIndex < 0) return fail(where + "\"" + t.from + "\" is not a state");
        t.toIndex = FindState(t.to);
        if (t.toIndex < 0) return fail(where + "\"" + t.to + "\" is not a state");
        if (!t.hasExitTime && t.conditions.empty())
            return fail(where + "needs conditions or an exit time, or it would fire on every frame");
        if (!(t.duration >= 0) || !Finite(t.duration)) return fail(where + "duration must be 0 or more");
        if (!(t.exitTime >= 0) || !Finite(t.exitTime)) return fail(where + "exit time must be 0 or more");
        if (!(t.offset >= 0 && t.offset <= 1)) return fail(where + "offset must lie within 0..1");
        for (Condition& c : t.conditions) {
            c.parameterIndex = FindParameter(c.parameter);
            if (c.parameterIndex < 0)
                return fail(where + "condition on \"" + c.parameter + "\", which is not a parameter");
            const ParameterType type = parameters[size_t(c.parameterIndex)].type;
            bool fits = false;
            // Repeats for code-built conditions what ReadCondition ensures for files: a trigger
            // can only be tested as set, a bool as true or false, a float as greater or less, and
            // an int by the four comparisons.
            switch (type) {
                case ParameterType::Trigger:
                    fits = c.mode == ConditionMode::If;
                    break;
                case ParameterType::Bool:
                    fits = c.mode == ConditionMode::If || c.mode == ConditionMode::IfNot;
                    break;
                case ParameterType::Float:
                    fits = c.mode == ConditionMode::Greater || c.mode == ConditionMode::Less;
                    break;
                case ParameterType::Int:
                    fits = c.mode != ConditionMode::If && c.mode != ConditionMode::IfNot;
                    break;
            }
            if (!fits)
                return fail(where + "the condition does not suit " + TypeName(type) + " \"" + c.parameter +
                            "\"");
        }
        // Lists hold indices in the order of `transitions`. With 0 Idle to Run, 1 any state to Hit
        // and 2 Idle to Jump, Idle gets {0, 2} and the any-state list {1}.
        if (t.fromIndex < 0)
            anyStateTransitions_.push_back(int(i));
        else
            transitionsFrom_[size_t(t.fromIndex)].push_back(int(i));
    }
    // Set last, after the final check, so an early return leaves the controller marked as not
    // compiled.
    compiled_ = true;
    return true;
}

// Builds a controller from parsed JSON and compiles it; on failure it returns null with `error`
// starting with `file`. It writes no log line and does not set the controller's name, which
// LoadFile does.
std::shared_ptr<AnimatorController> AnimatorController::FromJson(const json& j, const std::string& file,
                                                                 std::string& error) {
    error.clear();
    auto c = std::make_shared<AnimatorController>();
    Fields f(j, "", error);
    f.Allow({"version", "description", "parameters", "defaultState", "states", "transitions"});
    int version = 0;
    f.Integer("version", version, true);
    if (f.ok() && version != 1)
        f.Fail("format version " + std::to_string(version) + " is not supported (expected 1)");
    // Read only so that a description of the wrong kind is reported; the text is not kept.
    std::string description;
    f.String("description", description);
    f.String("defaultState", c->defaultState);
    if (const json* params = f.Array("parameters")) {
        for (size_t i = 0; i < params->size() && f.ok(); ++i) {
            Fields pf((*params)[i], f.Inner("parameters", i), error);
            pf.Allow({"name", "type", "default"});
            Parameter p;
            std::string type;
            pf.String("name", p.name, true);
            pf.String("type", type, true);
            // The type decides how "default" is read, so nothing more can be done without it.
            if (!pf.ok()) break;
            if (type == "float") {
                p.type = ParameterType::Float;
                pf.Number("default", p.defaultFloat);
            } else if (type == "int") {
                p.type = ParameterType::Int;
                pf.Integer("default", p.defaultInt);
            } else if (type == "bool") {
                p.type = ParameterType::Bool;
                pf.Bool("default", p.defaultBool);
            } else if (type == "trigger") {
                p.type = ParameterType::Trigger;
                // Only the presence of the key is tested, so even "default": false is refused.
                if (pf.Get("default", false)) pf.Fail("a trigger has no default");
            } else {
                pf.Fail("\"type\" must be \"float\", \"int\", \"bool\" or \"trigger\", found \"" + type +
                        "\"");
            }
            c->parameters.push_back(std::move(p));
        }
    }
    if (const json* states = f.Array("states", true)) {
        for (size_t i = 0; i < states->size() && f.ok(); ++i) {
            State s;
            if (ReadState((*states)[i], f.Inner("states", i), s, error)) c->states.push_back(std::move(s));
        }
    }
    // Read after the parameters whatever their order in the file, because ReadTransition looks up
    // condition parameters in `*c`.
    if (const json* transitions = f.Array("transitions")) {
        for (size_t i = 0; i < transitions->size() && f.ok(); ++i) {
            Transition t;
            if (ReadTransition((*transitions)[i], f.Inner("transitions", i), *c, t, error))
                c->transitions.push_back(std::move(t));
        }
    }
    if (!error.empty()) {
        error = file + ": " + error;
        return nullptr;
    }
    if (!c->Compile(error)) {
        error = file + ": " + error;
        return nullptr;
    }
    return c;
}

// Logs its own failures and returns null, so callers need not report them again. It does not touch
// the cache: calling it twice gives two separate controllers.
std::shared_ptr<const AnimatorController> AnimatorController::LoadFile(const std::string& path) {
    json j;
    std::string why;
    if (!ReadJsonFile(path, j, why)) {
        Log::Error("Animator controller {}: {}", path, why);
        return nullptr;
    }
    std::string error;
    auto c = FromJson(j, path, error);
    if (!c) {
        Log::Error("Animator controller {}", error);
        return nullptr;
    }
    // The controller's name is its file's name.
    std::string stem = path.substr(path.find_last_of('/') + 1);
    // "content/animators/guard.json" gives "guard". A path without a slash or without the ending
    // also works: a failed search for the slash wraps round to position 0, and a failed search for
    // the ending keeps the whole stem.
    c->name = stem.substr(0, stem.rfind(".json"));
    return c;
}

std::string AnimatorController::ContentFolder() { return Content::Path("animators"); }

// Loads a name once and afterwards answers from the cache. Since the cache is asked before the
// name is checked, a registered controller is found without a file and takes precedence over a
// file of the same name.
std::shared_ptr<const AnimatorController> AnimatorController::Find(const std::string& name) {
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    std::shared_ptr<const AnimatorController> c;
    if (name.empty() || name.find('/') != std::string::npos || name.find("..") != std::string::npos)
        Log::Error("Animator controller name \"{}\" is not a content name", name);
    else
        c = LoadFile(ContentFolder() + "/" + name + ".json");
    // Stored even when null, so a missing or broken file is logged once and not on every request.
    // A corrected file is therefore not picked up until the cache is cleared.
    cache.emplace(name, c);
    return c;
}

// Compiles the caller's own object and shares it without copying, so it should not be changed
// afterwards: an Add call would clear `compiled_` on the controller that others are using. A null
// pointer gives false without a log line, and a failed Compile leaves the cache as it was.
bool AnimatorController::Register(std::shared_ptr<AnimatorController> controller) {
    if (!controller) return false;
    std::string error;
    if (!controller->Compile(error)) {
        Log::Error("Animator controller \"{}\": {}", controller->name, error);
        return false;
    }
    // Replaces an earlier entry of that name, including a remembered failure; animators already
    // holding the old controller keep it. The name is still readable on the left, as std::move is
    // only a cast and the pointer is emptied by the assignment itself.
    Cache()[controller->name] = std::move(controller);
    return true;
}

}  // namespace trayek
