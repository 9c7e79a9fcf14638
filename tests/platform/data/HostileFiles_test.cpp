// Hostile files: numbers beyond a double, brackets nested tens of thousands deep, whole numbers
// that would wrap and floats that would become infinite. Every reader turns them into one error
// naming the file (and the object and field where there is one) and never crashes.
#include "platform/anim/AnimatorController.h"
#include "platform/audio/AudioList.h"
#include "platform/data/Content.h"
#include "platform/data/JsonFile.h"
#include "platform/data/SceneFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/LayerCollisionMatrix.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace trayek;

namespace {

const std::string kFixtures = std::string(TRAYEK_CONTENT_DIR) + "/../tests/platform/data/files";

std::string Nested(size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string KindsScene(const std::string& fields) {
    return R"({"format": 1, "objects": [{"id": "bus", "name": "Bus", "components": [{"type": "DataTest_Kinds", "fields": )" +
           fields + "}]}]}";
}

struct Hostile {
    const char* name;
    std::string text;
    std::string expected;  // a part of the error
};

// Writes `text` to a scratch file and gives its path.
std::string Scratch(const std::string& name, const std::string& text) {
    auto dir = std::filesystem::temp_directory_path() / "trayek-hostile";
    std::filesystem::create_directories(dir);
    auto path = dir / name;
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
}

}  // namespace

TEST(JsonFile, ParsesAndDescribesWithoutThrowing) {
    const Hostile cases[] = {
        {"number beyond a double", R"({"a": 1e400})", "not valid JSON: number overflow"},
        {"negative number beyond a double", "[-1e99999]", "not valid JSON: number overflow"},
        {"deep arrays", Nested(90000), "nested deeper than 256 levels at byte 256"},
        {"deep objects", std::string(300, '{'), "nested deeper than 256 levels"},
        {"truncated", R"({"a": [1, 2)", "not valid JSON: parse error"},
        {"broken UTF-8", "\"\xff\xfe\"", "not valid JSON: parse error"},
        {"empty", "", "not valid JSON"},
    };
    for (const auto& c : cases) {
        nlohmann::json j;
        std::string why;
        EXPECT_FALSE(ParseJson(c.text, j, why)) << c.name;
        EXPECT_NE(why.find(c.expected), std::string::npos) << c.name << ": " << why;
    }
    nlohmann::json j;
    std::string why;
    // Brackets inside strings do not nest, and the limit itself is allowed.
    EXPECT_TRUE(ParseJson("[\"" + std::string(1000, '[') + "\"]", j, why)) << why;
    EXPECT_TRUE(ParseJson(Nested(kJsonMaxDepth), j, why)) << why;
}

TEST(JsonFile, NumbersAreReadWithinTheirRange) {
    struct Case {
        const char* text;
        int64_t lo, hi;
        bool ok;
        int64_t value;
        const char* error;
    };
    const Case cases[] = {
        {"18446744073709551614", INT32_MIN, INT32_MAX, false, 0, "18446744073709551614 is out of range"},
        {"9223372036854775808", INT64_MIN, INT64_MAX, false, 0, "is out of range"},
        {"4294967297", 0, 31, false, 0, "4294967297 is out of range 0..31"},
        {"-1", 0, 31, false, 0, "-1 is out of range 0..31"},
        {"31", 0, 31, true, 31, ""},
        {"-2147483648", INT32_MIN, INT32_MAX, true, INT32_MIN, ""},
        {"2.5", 0, 31, false, 0, "expected a whole number, found number"},
        {"\"7\"", 0, 31, false, 0, "expected a whole number, found string"},
    };
    for (const auto& c : cases) {
        int64_t out = 0;
        std::string why;
        EXPECT_EQ(JsonInteger(nlohmann::json::parse(c.text), c.lo, c.hi, out, why), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(out, c.value) << c.text;
        else
            EXPECT_NE(why.find(c.error), std::string::npos) << c.text << ": " << why;
    }
    float f = 0;
    std::string why;
    EXPECT_FALSE(JsonFloat(nlohmann::json::parse("1e39"), f, why));
    EXPECT_NE(why.find("out of a float's range"), std::string::npos) << why;
    EXPECT_TRUE(JsonFloat(nlohmann::json::parse("-3e38"), f, why));
    EXPECT_EQ(DescribeJson(nlohmann::json::parse(Nested(200))), "an array of 1 value");
    EXPECT_EQ(DescribeJson(nlohmann::json::parse(R"(["Passenger", 2])")), R"(["Passenger",2])");
    EXPECT_EQ(DescribeJson(std::string(100, 'x')), "\"" + std::string(40, 'x') + "...\"");
}

// Each hostile file read by the reader that meets it in the game.
TEST(HostileFiles, SceneFieldsFailTheLoadNamingFileObjectAndField) {
    Engine engine;
    Content::SetDir(kFixtures);
    const Hostile cases[] = {
        {"number beyond a double", KindsScene(R"({"speed": 1e400})"),
         "content/scenes/Hostile.json: not valid JSON"},
        {"deep nesting", KindsScene(R"({"numbers": )" + Nested(90000) + "}"),
         "nested deeper than 256 levels"},
        {"unsigned above int64", KindsScene(R"({"count": 18446744073709551614})"),
         "object \"bus\", component DataTest_Kinds, field \"count\": 18446744073709551614 is out of range"},
        {"int above int32", KindsScene(R"({"count": 4294967297})"),
         "field \"count\": 4294967297 is out of range"},
        {"float beyond a float", KindsScene(R"({"speed": 1e39})"),
         "field \"speed\": 1e+39 is out of a float's range"},
        {"vector beyond a float", KindsScene(R"({"v3": [0, 1e39, 0]})"),
         "field \"v3\": 1e+39 is out of a float's range at index 1"},
        {"enum beyond its type", KindsScene(R"({"mode": 18446744073709551615})"), "field \"mode\":"},
        {"deep value in a message",
         R"({"format": 1, "objects": [{"id": "bus", "template": )" + Nested(250) + "}]}",
         "object \"bus\", key \"template\": expected a template name (letters, digits, '_' and '-'), found "
         "an "
         "array of 1 value"},
    };
    for (const auto& c : cases) {
        trayek::Scene s = SceneManager::CreateScene(std::string("Hostile") + c.name);
        std::vector<std::string> errors;
        LogCapture log;
        EXPECT_FALSE(SceneFile::LoadFromString(c.text, "content/scenes/Hostile.json", s, &errors)) << c.name;
        std::string all;
        for (const auto& e : errors) all += e + "\n";
        EXPECT_NE(all.find(c.expected), std::string::npos) << c.name << ":\n" << all;
        EXPECT_TRUE(s.GetRootGameObjects().empty()) << c.name;
    }
}

TEST(HostileFiles, EngineFilesGiveTheirDefaultsAndOneError) {
    Engine engine;
    const Hostile physics[] = {
        {"layer beyond int32", R"({"version": 1, "ignore": [[4294967297, 0]]})",
         "names no layer: 4294967297"},
        {"number beyond a double", R"({"version": 1, "ignore": [[1e400, 0]]})",
         "not valid JSON: number overflow"},
        {"deep entry", R"({"version": 1, "ignore": [)" + Nested(100000) + "]}", "nested deeper"},
        {"deep pair", R"({"version": 1, "ignore": [)" + Nested(250) + "]}",
         "is not a pair of layers: an array of 1 value"},
        {"version wrapping to 1", R"({"version": 18446744073709551617})", "\"version\" must be 1"},
    };
    for (const auto& c : physics) {
        LogCapture log;
        EXPECT_FALSE(LayerCollisionMatrix::Load(Scratch("physics.json", c.text))) << c.name;
        EXPECT_TRUE(log.ContainsSubstring(c.expected)) << c.name;
        EXPECT_TRUE(LayerCollisionMatrix::Meet(1, 0)) << c.name;  // the bad entry is left out
    }
    LayerCollisionMatrix::Reset();

    const Hostile audio[] = {
        {"number beyond a double", R"({"version": 1e400})", "not valid JSON: number overflow"},
        {"deep nesting", R"({"version": 1, "items": )" + Nested(100000) + "}", "nested deeper"},
        {"version wrapping", R"({"version": 18446744073709551615})", "format version 18446744073709551615"},
    };
    for (const auto& c : audio) {
        std::vector<std::string> errors;
        AudioList list = AudioList::LoadFile(Scratch("audio.json", c.text), errors);
        ASSERT_FALSE(errors.empty()) << c.name;
        EXPECT_NE(errors[0].find(c.expected), std::string::npos) << c.name << ": " << errors[0];
        EXPECT_TRUE(list.items.empty()) << c.name;
    }

    const Hostile animators[] = {
        {"number beyond a double", R"({"parameters": [{"name": "x", "type": "Float", "default": 1e400}]})",
         "not valid JSON: number overflow"},
        {"deep nesting", Nested(100000), "nested deeper"},
    };
    for (const auto& c : animators) {
        LogCapture log;
        EXPECT_EQ(AnimatorController::LoadFile(Scratch("anim.json", c.text)), nullptr) << c.name;
        EXPECT_TRUE(log.ContainsSubstring(c.expected)) << c.name;
    }
}

// Every content file is found through the one content folder (--content), never the build tree.
TEST(ContentRoot, EngineFilesComeFromTheContentFolder) {
    Engine engine;
    Content::SetDir("/somewhere/else");
    EXPECT_EQ(AudioList::DefaultPath(), "/somewhere/else/audio/audio.json");
    EXPECT_EQ(LayerCollisionMatrix::DefaultPath(), "/somewhere/else/physics.json");
    EXPECT_EQ(AnimatorController::ContentFolder(), "/somewhere/else/animators");
    Content::SetDir(TRAYEK_CONTENT_DIR);
}

// A deep object hierarchy: a file may nest objects 1000 levels deep, in any order of its objects;
// deeper is an error, not minutes of loading. Activity changes walk a deep hierarchy without
// running out of stack.
TEST(HostileFiles, DeepHierarchies) {
    Engine engine;
    Content::SetDir(kFixtures);
    auto chain = [](int depth, bool childrenFirst) {
        std::string objects;
        for (int k = 0; k < depth; ++k) {
            const int i = childrenFirst ? depth - 1 - k : k;
            if (!objects.empty()) objects += ",";
            objects += R"({"id": "o)" + std::to_string(i) + "\"" +
                       (i ? R"(, "parent": "#o)" + std::to_string(i - 1) + "\"" : std::string()) + "}";
        }
        return R"({"format": 1, "objects": [)" + objects + "]}";
    };
    struct Case {
        int depth;
        bool childrenFirst;
        bool ok;
    };
    for (const Case c : {Case{1000, false, true}, Case{1000, true, true}, Case{1001, false, false},
                         Case{5000, true, false}}) {
        trayek::Scene s =
            SceneManager::CreateScene("Deep" + std::to_string(c.depth) + (c.childrenFirst ? "r" : ""));
        std::vector<std::string> errors;
        LogCapture log;
        EXPECT_EQ(SceneFile::LoadFromString(chain(c.depth, c.childrenFirst), "content/scenes/Deep.json", s,
                                            &errors),
                  c.ok)
            << c.depth;
        if (!c.ok) {
            ASSERT_FALSE(errors.empty()) << c.depth;
            EXPECT_NE(errors[0].find("objects nest deeper than 1000 levels"), std::string::npos) << errors[0];
        }
    }

    // Activity changes walk the deepest allowed hierarchy without the call stack.
    trayek::Scene s = SceneManager::CreateScene("DeepActive");
    ASSERT_TRUE(SceneFile::LoadFromString(chain(1000, false), "content/scenes/Deep.json", s));
    GameObject* top = s.GetRootGameObjects().at(0);
    top->SetActive(false);
    for (GameObject* g : s.GetRootGameObjects()) EXPECT_FALSE(g->activeInHierarchy());
    top->SetActive(true);
    EXPECT_TRUE(top->activeInHierarchy());
}

// A hierarchy built in code has no depth limit: 100 000 levels parented one under the other,
// the top moved, turned, scaled and switched off and on, the bottom's world placement read and the
// whole chain destroyed: each step takes time in proportion to the depth and no call stack.
TEST(HostileFiles, DeepHierarchiesBuiltInCode) {
    Engine engine;
    trayek::Scene s = SceneManager::CreateScene("DeepInCode");
    constexpr int kDepth = 100000;
    GameObject& top = GameObject::Create("top", s);
    Transform* last = &top.transform();
    for (int i = 1; i < kDepth; ++i) {
        GameObject& g = GameObject::Create("o", s);
        g.transform().SetParent(last, false);
        g.transform().SetLocalPosition({0, 0, 1});
        last = &g.transform();
    }
    top.transform().SetLocalPosition({5, 0, 0});
    top.transform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    top.transform().SetLocalScale({2, 2, 2});
    const glm::vec3 bottom = last->position();
    EXPECT_NEAR(bottom.x, 5 + 2 * float(kDepth - 1), 1.0f);
    EXPECT_NEAR(glm::abs(glm::dot(last->rotation(), top.transform().rotation())), 1.0f, 1e-5f);
    EXPECT_EQ(last->lossyScale(), glm::vec3(2));
    top.SetActive(false);
    EXPECT_FALSE(last->gameObject().activeInHierarchy());
    top.SetActive(true);
    EXPECT_TRUE(last->gameObject().activeInHierarchy());
    Destroy(&top);
    engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(s.GetRootGameObjects().empty());
}
