/*
 * Turns a JSON list of timed inputs into checked steps in time order, ready to be handed out as
 * the run advances. Load reads the file and passes the document to Parse, which runs ParseStep
 * over the entries and stops at the first mistake. The steps gather in a local list and move into
 * the caller's script only once the whole list is good, so a failed load leaves that script as it
 * was. Errors travel up as text: the step and its field come from ParseStep, and Load puts the
 * file name in front.
 */
#include "app/host/InputScript.h"

#include "platform/data/Content.h"
#include "platform/data/JsonFile.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace trayek {
namespace {

// Fills `step` from one entry. The caller sets step.index first, because the error texts quote it;
// after a false return the step may be half filled and must be dropped.
bool ParseStep(const nlohmann::json& j, InputScriptStep& step, std::string& error) {
    auto fail = [&](std::string_view field, std::string text) {
        error = fmt::format("step {}, field \"{}\": {}", step.index, field, text);
        return false;
    };
    if (!j.is_object()) {
        error = fmt::format("step {}: expected an object such as {{\"at\": 1, \"key\": \"E\"}}, got {}",
                            step.index, j.type_name());
        return false;
    }
    // Unknown names are refused before anything else, so a misspelt "clik" is reported by name and
    // not as a step with no action.
    static const char* kFields[] = {"at", "control", "value", "key", "click", "quit"};
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (std::find(std::begin(kFields), std::end(kFields), it.key()) == std::end(kFields))
            return fail(it.key(), "unknown field (expected at, control and value, key, click or quit)");
    }

    auto at = j.find("at");
    if (at == j.end()) return fail("at", "missing");
    if (!at->is_number()) return fail("at", fmt::format("expected seconds, got {}", at->type_name()));
    step.at = at->get<double>();
    // The isfinite test also stops NaN, which would pass `< 0` and then break the ordering that
    // the sort in Parse relies on.
    if (!std::isfinite(step.at) || step.at < 0)
        return fail("at", fmt::format("{} is not 0 or more seconds", at->dump()));

    // A step does one thing: {"at": 1} counts 0 and {"at": 1, "key": "E", "quit": true} counts 2,
    // and both are refused. The last branch below relies on this count when it reads "quit"
    // without looking for it.
    int actions = int(j.contains("control")) + int(j.contains("key")) + int(j.contains("click")) +
                  int(j.contains("quit"));
    if (actions != 1) {
        error = fmt::format("step {}: expected exactly one of control, key, click or quit, got {}",
                            step.index, actions);
        return false;
    }
    if (j.contains("value") && !j.contains("control"))
        return fail("value", "only a control step takes a value");

    if (auto c = j.find("control"); c != j.end()) {
        step.kind = InputScriptStep::Kind::Control;
        if (!c->is_string())
            return fail("control", fmt::format("expected a control name, got {}", c->type_name()));
        auto control = InputControlFromName(c->get<std::string>());
        if (!control) return fail("control", fmt::format("unknown control \"{}\"", c->get<std::string>()));
        step.control = *control;
        auto v = j.find("value");
        if (v == j.end()) return fail("value", "missing");
        if (v->is_boolean()) {
            step.value = v->get<bool>() ? 1.0f : 0.0f;
        } else if (v->is_number()) {
            double value = v->get<double>();
            // A two-sided control reaches from -1 to 1, the others from 0 to 1, so -0.5 is
            // accepted only for the first sort. The range test is written as a negation so that
            // NaN fails it too.
            double low = IsTwoSided(*control) ? -1 : 0;
            if (!(value >= low && value <= 1))
                return fail("value", fmt::format("{} is outside {} to 1 for {}", v->dump(), low,
                                                 c->get<std::string>()));
            step.value = float(value);
        } else {
            return fail("value", fmt::format("expected a number, got {}", v->type_name()));
        }
    } else if (auto k = j.find("key"); k != j.end()) {
        step.kind = InputScriptStep::Kind::Key;
        if (!k->is_string()) return fail("key", fmt::format("expected a key name, got {}", k->type_name()));
        std::string why;
        auto input = InputBindings::ParseInput(k->get<std::string>(), why);
        if (!input) return fail("key", why);
        if (input->kind == InputSource::Kind::PadAxis)
            return fail("key", fmt::format("\"{}\" is a gamepad axis, not a button; use a control step",
                                           k->get<std::string>()));
        step.input = *input;
        step.target = k->get<std::string>();
    } else if (auto t = j.find("click"); t != j.end()) {
        step.kind = InputScriptStep::Kind::Click;
        // A lone "#" is refused with the empty string, since it marks an id but gives none.
        if (!t->is_string() || t->get<std::string>().empty() || t->get<std::string>() == "#")
            return fail("click", "expected \"#id\" or the name of an object");
        step.target = t->get<std::string>();
        // Only the "#id" form has its characters checked, without the leading "#"; a plain object
        // name is kept as written.
        if (step.target[0] == '#' && !Content::IsSafeName(std::string_view(step.target).substr(1)))
            return fail("click",
                        fmt::format("\"{}\": an id may only use letters, digits, '_' and '-' (a name "
                                    "is written without \"#\")",
                                    step.target));
    } else {
        step.kind = InputScriptStep::Kind::Quit;
        const auto& q = j.at("quit");
        // {"quit": false} counts as an action above but would ask for nothing, so it is an error
        // and not a silent no-op.
        if (!q.is_boolean() || !q.get<bool>()) return fail("quit", "expected true");
    }
    return true;
}

}  // namespace

bool InputScript::Parse(const nlohmann::json& doc, InputScript& out, std::string& error) {
    if (!doc.is_array()) {
        error = fmt::format("expected a list of steps, got {}", doc.type_name());
        return false;
    }
    std::vector<InputScriptStep> steps;
    steps.reserve(doc.size());
    for (size_t i = 0; i < doc.size(); ++i) {
        InputScriptStep step;
        // Set before ParseStep so that errors can name the step; it keeps the place in the file
        // even after the sort moves the step.
        step.index = i;
        if (!ParseStep(doc[i], step, error)) return false;
        steps.push_back(std::move(step));
    }
    // TakeDue stops at the first step that is not due yet, so times must ascend. Steps 0, 1 and 2
    // at 3, 1 and 3 seconds come out as 1, 0, 2: the stable sort keeps 0 ahead of 2.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const InputScriptStep& a, const InputScriptStep& b) { return a.at < b.at; });
    // Reached only when no step failed; the new list starts from its first step, whatever the old
    // one had handed out.
    out.steps_ = std::move(steps);
    out.next_ = 0;
    return true;
}

bool InputScript::Load(const std::filesystem::path& file, InputScript& out, std::string& error) {
    nlohmann::json doc;
    std::string why;
    if (!trayek::ReadJsonFile(file.string(), doc, why)) {
        error = fmt::format("Script \"{}\": {}", file.string(), why);
        return false;
    }
    if (!Parse(doc, out, why)) {
        error = fmt::format("Script \"{}\": {}", file.string(), why);
        return false;
    }
    return true;
}

}  // namespace trayek
