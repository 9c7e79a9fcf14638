// Animator controller files: strict reading with errors that name the file and the field, the
// shipped controllers, and finding controllers by name.
#include "platform/anim/AnimatorController.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

using namespace trayek;

namespace {

// Checks that controller JSON is read in full, that a bad text gives one exact error, and that
// controllers are found by name. The two reading tests start from this text: one parses it as it
// stands, the other swaps a single piece before parsing. The other two go through the lookup by
// name, either directly or through an Animator, and judge the result by what the engine log
// caught. A row that swaps text depends on the exact spelling and spacing here, so a change of
// layout can break it.
const char* kGood = R"({
  "version": 1,
  "parameters": [{"name": "multiplier", "type": "float", "default": 1}, {"name": "Go", "type": "trigger"},
                 {"name": "n", "type": "int"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle"},
    {"name": "Gate", "length": 2, "speedParameter": "multiplier", "motion": "Boom",
     "tracks": [{"path": "Arm", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [0, 0, 90]}]}],
     "events": [{"time": 1, "operation": "Halfway", "argument": "up"}]}
  ],
  "transitions": [{"from": "Any State", "to": "Gate", "conditions": [{"parameter": "Go"}, {"parameter": "n", "greater": 2}], "duration": 0.5}]
})";

}  // namespace

// Names in the file become indexes on reading, so the checks compare indexes with FindState and
// FindParameter instead of fixed numbers.
TEST(AnimatorControllerFile, ReadsEveryPart) {
    std::string error;
    auto c = AnimatorController::FromJson(nlohmann::json::parse(kGood), "Good.json", error);
    // The rest of the test dereferences the controller, so a failed read has to end it here, with
    // the reader's own message.
    ASSERT_TRUE(c) << error;
    EXPECT_EQ(c->defaultStateIndex(), 0);
    const auto& gate = c->states[size_t(c->FindState("Gate"))];
    EXPECT_EQ(gate.motion, "Boom");
    EXPECT_EQ(gate.speedParameterIndex, c->FindParameter("multiplier"));
    // The Arm track turns from 0 to 90 degrees over 2 s, so a linear sample at 1 s gives 90 * 1 /
    // 2 = 45.
    EXPECT_EQ(gate.tracks[0].Sample(1).z, 45);
    // The argument is a variant, and std::get throws if the JSON string was stored as another
    // kind.
    EXPECT_EQ(std::get<std::string>(gate.events[0].argument), "up");
    // "Any State" is not among the declared states; a transition from it is collected in a list of
    // its own.
    ASSERT_EQ(c->AnyStateTransitions().size(), 1u);
    EXPECT_EQ(c->transitions[0].conditions[1].mode, AnimatorController::ConditionMode::Greater);
}

// Errors found in the structure point to the place by index, such as states[1], while errors in
// meaning name the state, track or transition. The whole message is compared, so rewording one in
// the reader means changing its row.
TEST(AnimatorControllerFile, BadFilesNameTheFileAndTheField) {
    struct Row {
        const char* name;
        // The first match of from is replaced. An empty to removes the piece, and then from must
        // include its trailing comma so that the rest is still valid JSON.
        std::string from, to;  // replaced in the good file
        const char* error;
    };
    const Row rows[] = {
        {"other version", R"("version": 1)", R"("version": 2)",
         "Bad.json: format version 2 is not supported (expected 1)"},
        {"unknown key", R"("motion": "Boom")", R"("motoin": "Boom")",
         "Bad.json: states[1]: unknown key \"motoin\""},
        {"wrong kind", R"("length": 2)", R"("length": "2")",
         "Bad.json: states[1]: \"length\" must be a number, found string"},
        {"unknown parameter type", R"("type": "int")", R"("type": "integer")",
         "Bad.json: parameters[2]: \"type\" must be \"float\", \"int\", \"bool\" or \"trigger\", found "
         "\"integer\""},
        {"condition on a missing parameter", R"({"parameter": "Go"})", R"({"parameter": "Goo"})",
         "Bad.json: transitions[0].conditions[0]: no parameter \"Goo\""},
        {"comparison that does not suit", R"("greater": 2)", R"("equals": true)",
         "Bad.json: transitions[0].conditions[1]: \"equals\" must be a whole number, found boolean"},
        {"key past the state's length", R"({"time": 2, "value": [0, 0, 90]})",
         R"({"time": 3, "value": [0, 0, 90]})",
         "Bad.json: state \"Gate\": track 0 (\"Arm\"): key 1 at 3 s lies outside the state's length 2"},
        {"unknown state", R"("to": "Gate")", R"("to": "Gat")",
         "Bad.json: transition 0 (\"Any State\" -> \"Gat\"): \"Gat\" is not a state"},
        {"speed parameter of another type", R"("speedParameter": "multiplier")", R"("speedParameter": "n")",
         "Bad.json: state \"Gate\": speed parameter \"n\" must be a float"},
        {"missing default state", R"("defaultState": "Idle")", R"("defaultState": "Rest")",
         "Bad.json: default state \"Rest\" is not a state"},
        {"transition that would always fire",
         R"("conditions": [{"parameter": "Go"}, {"parameter": "n", "greater": 2}], )", "",
         "Bad.json: transition 0 (\"Any State\" -> \"Gate\"): needs conditions or an exit time, or it would "
         "fire on every frame"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row edits a fresh copy, so it holds exactly one mistake.
        std::string text = kGood;
        size_t at = text.find(row.from);
        // A row that no longer matches the good text stops the test here; replace would throw on
        // npos.
        ASSERT_NE(at, std::string::npos);
        text.replace(at, row.from.size(), row.to);
        std::string error;
        EXPECT_FALSE(AnimatorController::FromJson(nlohmann::json::parse(text), "Bad.json", error));
        EXPECT_EQ(error, row.error);
    }
}

// Goes through the content folder itself, so a newly added controller is covered without a change
// here. Subfolders are not entered.
TEST(AnimatorControllerFile, EveryShippedControllerLoads) {
    Engine engine;
    LogCapture log;
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(AnimatorController::ContentFolder())) {
        if (entry.path().extension() != ".json") continue;
        SCOPED_TRACE(entry.path().string());
        // Find takes the bare name, so TollGate.json is asked for as "TollGate".
        EXPECT_TRUE(AnimatorController::Find(entry.path().stem().string()));
        ++count;
    }
    // Without this an empty folder would pass, since the loop would check nothing.
    EXPECT_GT(count, 0);
    EXPECT_EQ(log.Errors(), std::vector<std::string>{});
}

TEST(AnimatorControllerFile, AnimatorFindsItsControllerByNameAndReportsAMissingOneOnce) {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    GameObject& boom = GameObject::Create("Boom", scene);
    Animator& anim = boom.AddComponent<Animator>();
    anim.controller = "TollGate";
    // No frame has run yet: the question itself is enough to make the animator look up its
    // controller.
    EXPECT_TRUE(anim.HasState(0, "Gate"));
    EXPECT_FLOAT_EQ(anim.GetFloat("multiplier"), 1);

    LogCapture log;
    Animator& other = GameObject::Create("Sign", scene).AddComponent<Animator>();
    other.controller = "NoSuchController";
    // Three frames give the animator several chances to repeat the complaint about its missing
    // file.
    engine.RunFrames(3);
    other.Play("Gate");
    // One error is for the unreadable file and one for the refused Play; a report on each frame
    // would raise the count.
    EXPECT_EQ(log.Errors().size(), 2u);
    EXPECT_TRUE(log.ContainsSubstring("NoSuchController.json: cannot be read"));
    EXPECT_TRUE(log.Contains("Animator on \"Sign\" has no controller; state \"Gate\" not played"));
}
