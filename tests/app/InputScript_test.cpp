// Input scripts: the steps they hold, their order, and mistakes named by step and field.
#include "app/host/InputScript.h"

#include "AppTestSupport.h"

#include <gtest/gtest.h>

namespace trayek {
namespace {

// The text itself must be valid JSON, because nlohmann's parse throws on a syntax error before
// Parse is reached. A script that Parse refuses fails the test, but is still returned.
InputScript ParseOk(const char* text) {
    InputScript script;
    std::string error;
    EXPECT_TRUE(InputScript::Parse(nlohmann::json::parse(text), script, error)) << error;
    return script;
}

TEST(InputScript, StepsInTimeOrder) {
    // Written out of order on purpose, with two ties: entries 1 and 3 at 0 s, and entries 4 and 5
    // at 4 s. Steps due at the same time must keep their written order, which gives 1, 3, 2, 4, 5,
    // 0.
    InputScript s = ParseOk(R"([
        {"at": 5, "quit": true},
        {"at": 0, "control": "throttle", "value": 1},
        {"at": 3, "key": "E"},
        {"at": 0, "control": "steer", "value": -0.5},
        {"at": 4, "click": "#playButton"},
        {"at": 4, "control": "horn", "value": true}])");
    // Stops the test here if steps are lost, since elements up to 5 are read below.
    ASSERT_EQ(s.steps().size(), 6u);
    std::vector<size_t> order;
    // `index` is the place in the written list, counted from 0, and survives the sorting. That
    // lets error messages and this test point back at the source entry.
    for (const auto& step : s.steps()) order.push_back(step.index);
    EXPECT_EQ(order, (std::vector<size_t>{1, 3, 2, 4, 5, 0}));
    EXPECT_EQ(s.steps()[0].kind, InputScriptStep::Kind::Control);
    EXPECT_EQ(s.steps()[0].control, InputControl::Throttle);
    EXPECT_FLOAT_EQ(s.steps()[1].value, -0.5f);
    EXPECT_EQ(s.steps()[2].kind, InputScriptStep::Kind::Key);
    EXPECT_EQ(s.steps()[3].target, "#playButton");
    // The horn step was written with `true`, which is stored as the number 1.
    EXPECT_FLOAT_EQ(s.steps()[4].value, 1.0f);
    EXPECT_EQ(s.steps()[5].kind, InputScriptStep::Kind::Quit);

    // Collects over all three calls, so a step handed out twice would show up as an extra entry.
    std::vector<size_t> due;
    s.TakeDue(0.0, [&](const InputScriptStep& st) { due.push_back(st.index); });
    EXPECT_EQ(due, (std::vector<size_t>{1, 3}));
    // At 3.99 s only the key step at 3 s is new; the two at 4 s must wait. The steps at 0 s are
    // not handed out again.
    s.TakeDue(3.99, [&](const InputScriptStep& st) { due.push_back(st.index); });
    EXPECT_EQ(due, (std::vector<size_t>{1, 3, 2}));
    s.TakeDue(100, [&](const InputScriptStep& st) { due.push_back(st.index); });
    // The last call jumps far past the end and must deliver all three remaining steps, not just
    // the next one.
    EXPECT_EQ(due.size(), 6u);
    EXPECT_TRUE(s.finished());
}

TEST(InputScript, MistakesNameStepAndField) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Steps count from 0 in the messages. The range depends on the control: the brake takes 0 to
    // 1, so 2 is refused, while steering takes -1 to 1, so -1.5 is refused. A step needs exactly
    // one action, hence the cases that count 0 and 2 of them.
    const Case cases[] = {
        {R"({"at": 1, "quit": true})", "expected a list of steps, got object"},
        {R"([{"at": 0, "quit": true}, 7])",
         "step 1: expected an object such as {\"at\": 1, \"key\": \"E\"}, got number"},
        {R"([{"quit": true}])", "step 0, field \"at\": missing"},
        {R"([{"at": "soon", "quit": true}])", "step 0, field \"at\": expected seconds, got string"},
        {R"([{"at": -1, "quit": true}])", "step 0, field \"at\": -1 is not 0 or more seconds"},
        {R"([{"at": 1}])", "step 0: expected exactly one of control, key, click or quit, got 0"},
        {R"([{"at": 1, "key": "E", "click": "Play"}])",
         "step 0: expected exactly one of control, key, click or quit, got 2"},
        {R"([{"at": 1, "control": "thrust", "value": 1}])",
         "step 0, field \"control\": unknown control \"thrust\""},
        {R"([{"at": 1, "control": "brake"}])", "step 0, field \"value\": missing"},
        {R"([{"at": 1, "control": "brake", "value": 2}])",
         "step 0, field \"value\": 2 is outside 0 to 1 for brake"},
        {R"([{"at": 1, "control": "steer", "value": -1.5}])",
         "step 0, field \"value\": -1.5 is outside -1 to 1 for steer"},
        {R"([{"at": 1, "control": "brake", "value": "full"}])",
         "step 0, field \"value\": expected a number, got string"},
        {R"([{"at": 1, "key": "E", "value": 1}])",
         "step 0, field \"value\": only a control step takes a value"},
        {R"([{"at": 1, "key": "Hyperspace"}])", "step 0, field \"key\": unknown key \"Hyperspace\""},
        {R"([{"at": 1, "key": "Pad leftx"}])",
         "step 0, field \"key\": \"Pad leftx\" is a gamepad axis, not a button; use a control step"},
        {R"([{"at": 1, "click": ""}])", "step 0, field \"click\": expected \"#id\" or the name of an object"},
        {R"([{"at": 1, "click": "#Horn Button"}])",
         "step 0, field \"click\": \"#Horn Button\": an id may only use letters, digits, '_' and '-' (a name "
         "is "
         "written without \"#\")"},
        {R"([{"at": 1, "quit": false}])", "step 0, field \"quit\": expected true"},
        {R"([{"at": 0, "quit": true}, {"at": 1, "kee": "E"}])",
         "step 1, field \"kee\": unknown field (expected at, control and value, key, click or quit)"},
    };
    for (const Case& c : cases) {
        InputScript s;
        std::string error;
        // The JSON is parsed here, so the table can only hold well-formed texts with mistakes in
        // their content. Syntax errors are covered through Load below.
        EXPECT_FALSE(InputScript::Parse(nlohmann::json::parse(c.text), s, error)) << c.text;
        // The whole message is compared, so any rewording in the parser has to be repeated in the
        // table.
        EXPECT_EQ(error, c.error) << c.text;
    }
}

TEST(InputScript, FileErrorsNameTheFile) {
    app_test::TempDir dir;
    InputScript s;
    std::string error;
    // A missing file is an ordinary failure with a message, not an exception.
    EXPECT_FALSE(InputScript::Load(dir / "missing.json", s, error));
    EXPECT_EQ(error, "Script \"" + (dir / "missing.json").string() + "\": cannot be read");
    app_test::WriteFile(dir / "broken.json", "[{\"at\": 1,");
    EXPECT_FALSE(InputScript::Load(dir / "broken.json", s, error));
    // rfind from position 0 tests for a prefix: the path and the start of the message are fixed,
    // while the JSON library's own details after them may vary.
    EXPECT_EQ(error.rfind("Script \"" + (dir / "broken.json").string() + "\": not valid JSON", 0), 0u)
        << error;
    // The number 1 does not count as `true` for quit. The step's message is the same as from
    // Parse, with the file's name put before it.
    app_test::WriteFile(dir / "bad.json", R"([{"at": 1, "quit": 1}])");
    EXPECT_FALSE(InputScript::Load(dir / "bad.json", s, error));
    EXPECT_EQ(error, "Script \"" + (dir / "bad.json").string() + "\": step 0, field \"quit\": expected true");
    // Hostile files: a number beyond a double and brackets nested far too deep.
    const std::pair<std::string, std::string> hostile[] = {
        {R"([{"at": 1e400, "quit": true}])", "not valid JSON: number overflow"},
        {std::string(100000, '[') + std::string(100000, ']'),
         "not valid JSON: nested deeper than 256 levels"},
    };
    // The brackets are balanced, so nothing but the depth limit can refuse that text. `error` is
    // reused between rounds, but the two reasons differ, so a message left from an earlier failure
    // would not match.
    for (const auto& [text, why] : hostile) {
        app_test::WriteFile(dir / "hostile.json", text);
        EXPECT_FALSE(InputScript::Load(dir / "hostile.json", s, error));
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace trayek
