// Scene files: every field kind read and written back, strict errors for broken files (each
// naming file, object and field, all of a file's errors together, nothing left behind), the order
// fields are applied in, references to objects and components, and scene events from data.
#include "platform/data/SceneFile.h"
#include "DataTestComponents.h"
#include "platform/data/Content.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {

// Turns JSON text into scenes, and scenes back into JSON, and compares the resulting objects,
// fields, references and messages with exact values. The tests share a fixture that starts an
// engine, points content at the fixture folder and resets the static probes in the test
// components, so counts do not carry over from one test to the next. Text goes through the
// fixture's loader into a new scene, where objects are looked up again by name. The save test
// starts from objects built in code instead. Broken input is held in a table, and one loop checks
// its messages, object count and wake count.
const std::string kFixtures = std::string(TRAYEK_CONTENT_DIR) + "/../tests/platform/data/files";
// A label rather than a path to open: the JSON is passed as text, and this name becomes the start
// of the messages the loader produces, so the expected errors are built from the same constant.
const std::string kFile = "content/scenes/Test.json";

// Google Test builds a new fixture object for each test, so the engine and the scene counter start
// afresh. The probes in DataTestComponents are static and outlive the fixture, which is why the
// constructor must reset them.
struct SceneFileTest : ::testing::Test {
    Engine engine;
    SceneFileTest() {
        Content::SetDir(kFixtures);
        // The counter is compared with absolute numbers such as 2 or 0, so wakes left from an
        // earlier test in the same process would make those checks fail.
        DataTest_Kinds::awakeCount = 0;
        // The log is compared as a whole list in the field order test, so entries from an earlier
        // load have to go first.
        DataTest_ProbeLog().clear();
    }
    // Loads `json` into a fresh scene; returns the scene (check `ok`).
    Scene Load(const std::string& json, bool* ok = nullptr, std::vector<std::string>* errors = nullptr) {
        // The counter is raised before use, giving Test1, Test2 and so on. The table test loads
        // many times within one fixture, and this keeps the scene names apart.
        Scene s = SceneManager::CreateScene("Test" + std::to_string(++scenes));
        bool r = SceneFile::LoadFromString(json, kFile, s, errors);
        // The scene is returned even when loading failed, so a caller can check that nothing was
        // left in it. Callers that expect success must check the flag before they look up objects.
        if (ok) *ok = r;
        return s;
    }
    // Looks at root objects alone and returns the first match, or null if there is none. Children
    // have to be reached through a root's transform, and a scene with two roots of the same name
    // needs another way to tell them apart.
    static GameObject* Root(Scene s, const std::string& name) {
        for (GameObject* g : s.GetRootGameObjects())
            if (g->name == name) return g;
        return nullptr;
    }
    // Counts the scenes made through Load. Scenes that tests create directly through SceneManager
    // carry names of their own and are not counted.
    int scenes = 0;
};

}  // namespace

// The bus comes first in the file but refers to stopA, stopB and their components, which are
// defined after it. This passes only if the objects and components exist before references are
// resolved, and if waking waits until the fields are filled in.
TEST_F(SceneFileTest, ReadsEveryFieldKindAndWakesOnlyAfterAllFieldsAreSet) {
    bool ok = false;
    Scene s = Load(R"({"format": 1, "objects": [
      {"id": "bus", "name": "Bus", "tag": "Player", "layer": "Player", "static": true,
       "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
       "components": [{"type": "DataTest_Kinds", "fields": {
          "flag": true, "count": 4, "speed": 2.5, "label": "hello", "v2": [1, 2], "v3": [1, 2, 3], "v4": [1, 2, 3, 4],
          "turn": {"quat": [0, 0, 0, 1]}, "tint": "#ff000080", "mode": "Stop", "numbers": [3, 1, 2],
          "stops": ["#stopA", "#stopB", null], "target": "#stopB", "anchor": "#stopA", "door": "#stopA",
          "other": "#stopB:DataTest_Kinds", "OnArrive": [{"target": "#stopA:DataTest_Door", "operation": "Open"}],
          "sound": "sounds/ding.wav", "spawn": "Bus"}}]},
      {"id": "stopA", "name": "Stop A", "parent": "#bus", "position": [0, 0, 5], "active": false,
       "components": [{"type": "DataTest_SlidingDoor", "enabled": false}]},
      {"id": "stopB", "name": "Stop B", "components": [{"type": "DataTest_Kinds", "fields": {"mode": 1}}]}
    ]})",
                   &ok);
    // Stops the test here on a failed load, because the lookups below would find nothing to check.
    ASSERT_TRUE(ok);
    GameObject* bus = Root(s, "Bus");
    ASSERT_NE(bus, nullptr);
    EXPECT_TRUE(bus->CompareTag("Player"));
    // The file gives the layer by name while the object holds its index, so the expected value
    // comes from the same name table instead of a fixed number.
    EXPECT_EQ(bus->layer(), LayerMask::NameToLayer("Player"));
    EXPECT_TRUE(bus->isStatic);
    EXPECT_EQ(bus->transform().localPosition(), glm::vec3(1, 2, 3));
    // The angle is read back out of a rotation, which involves floating-point trigonometry, so it
    // is compared with a tolerance. Position and scale are plain copies of small whole numbers and
    // can be compared exactly.
    EXPECT_NEAR(bus->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(bus->transform().localScale(), glm::vec3(2));

    auto* k = bus->GetComponent<DataTest_Kinds>();
    ASSERT_NE(k, nullptr);
    // Stop A has a parent, so Root cannot find it. Checking the child's name as well as its place
    // turns a wrong hierarchy into a null that the assertion below reports.
    GameObject* stopA = bus->transform().GetChild(0)->gameObject().name == "Stop A"
                            ? &bus->transform().GetChild(0)->gameObject()
                            : nullptr;
    GameObject* stopB = Root(s, "Stop B");
    ASSERT_NE(stopA, nullptr);
    ASSERT_NE(stopB, nullptr);
    EXPECT_FALSE(stopA->activeSelf());
    // The file creates a DataTest_SlidingDoor and the lookup asks for DataTest_Door, so this also
    // shows that a component is found through its base type. The object's active flag and the
    // component's enabled flag are separate, and both were set to false in the file.
    EXPECT_FALSE(stopA->GetComponent<DataTest_Door>()->enabled());
    EXPECT_TRUE(k->flag);
    EXPECT_EQ(k->count, 4);
    EXPECT_EQ(k->countAtAwake, 4);  // fields were set before Awake
    EXPECT_FLOAT_EQ(k->speed, 2.5f);
    EXPECT_EQ(k->label, "hello");
    EXPECT_EQ(k->v2, glm::vec2(1, 2));
    EXPECT_EQ(k->v4, glm::vec4(1, 2, 3, 4));
    // The text "#ff000080" is read as pairs of hex digits: ff is 255/255 = 1, the two 00 pairs are
    // 0, and 80 is 128, so alpha is 128/255, about 0.502 and not exactly one half.
    EXPECT_EQ(k->tint, Color(1, 0, 0, 128 / 255.0f));
    EXPECT_EQ(k->mode, DataTest_eMode::Stop);
    // Stop B gives its mode as the number 1 where the bus uses the name "Stop". Both spellings are
    // accepted for an enum field, and 1 maps to Run.
    EXPECT_EQ(stopB->GetComponent<DataTest_Kinds>()->mode, DataTest_eMode::Run);
    EXPECT_EQ(k->numbers, (std::vector<int>{3, 1, 2}));
    ASSERT_EQ(k->stops.size(), 3u);
    EXPECT_EQ(k->stops[0].Get(), stopA);
    EXPECT_EQ(k->stops[1].Get(), stopB);
    // A null in a list of references keeps its place as an empty entry. Dropping it would make the
    // size 2 and shift any entries that came after it.
    EXPECT_TRUE(k->stops[2].IsNone());
    EXPECT_EQ(k->target.Get(), stopB);
    EXPECT_EQ(k->anchor.Get(), &stopA->transform());
    EXPECT_EQ(k->door.Get(), stopA->GetComponent<DataTest_Door>());  // "#id" picks the field's component type
    EXPECT_EQ(k->other.Get(), stopB->GetComponent<DataTest_Kinds>());
    EXPECT_EQ(k->sound.path, "sounds/ding.wav");
    // The field keeps the path as written, relative to the content folder, and the folder is
    // joined on when the full path is asked for. Saved data therefore does not depend on where
    // content is located.
    EXPECT_EQ(k->sound.FullPath(), kFixtures + "/sounds/ding.wav");
    EXPECT_EQ(k->spawn.name, "Bus");
    // Two DataTest_Kinds components are in the file, on the bus and on Stop B, and both objects
    // are active. Both woke during the load itself, since no engine step has run.
    EXPECT_EQ(DataTest_Kinds::awakeCount, 2);
}

// Compares the two scenes in two ways: the JSON saved from each must be equal, and selected fields
// are read directly. The direct checks matter because a field lost in both saves would still give
// equal JSON.
TEST_F(SceneFileTest, SavedSceneLoadsBackToTheSameFields) {
    Scene a = SceneManager::CreateScene("A");
    GameObject& bus = GameObject::Create("Bus", a);
    bus.SetTag("Player");
    bus.SetLayer(LayerMask::NameToLayer("Vehicle"));
    bus.transform().SetLocalPosition({1.25f, 0, -3});
    bus.transform().SetLocalRotation(Mathf::Euler({10, 20, 30}));
    GameObject& door = GameObject::Create("Front door", a);
    // Makes the door the bus's sole child. The checks after loading depend on this to tell the two
    // roots apart and to find the door at child index 0.
    door.transform().SetParent(&bus.transform(), false);
    door.SetActive(false);
    auto& d = door.AddComponent<DataTest_SlidingDoor>();
    d.slide = 0.3f;
    d.SetEnabled(false);
    GameObject& twin = GameObject::Create("Bus", a);  // same name: gets its own id
    auto& k = bus.AddComponent<DataTest_Kinds>();
    k.flag = true;
    k.count = -7;
    k.speed = 0.1f;
    // Starts with "#" like a reference does. A text field must keep it as text, so how the string
    // is read has to follow the type of the field and not the look of the value.
    k.label = "#not a reference";
    k.v3 = {0.1f, 0.2f, 0.3f};
    k.turn = Mathf::Euler({0, 45, 0});
    // Alpha 0.5 would be 127.5 on a scale of 255, so a two-digit hex pair cannot hold it exactly.
    // The saved form has to keep more precision than that for the colour to come back equal.
    k.tint = Color(0.2f, 0.4f, 0.6f, 0.5f);
    k.mode = DataTest_eMode::Run;
    k.numbers = {1, 2};
    k.stops = {Ref<GameObject>(&twin), Ref<GameObject>(&door)};
    k.target = Ref<GameObject>(&twin);
    k.anchor = Ref<Transform>(&door.transform());
    k.door = Ref<DataTest_Door>(&d);
    k.OnArrive.calls.push_back({Ref<Object>(&d), "SetOwner", Ref<Object>(&twin)});
    // The argument is a variant, so the text is wrapped in std::string to select the string
    // alternative explicitly instead of relying on how a char pointer converts. The leading "#"
    // checks that a text argument is not taken for a reference.
    k.OnArrive.calls.push_back({Ref<Object>(&d), "SetLabel", std::string("#x")});
    k.sound = AssetRef("sounds/ding.wav");
    k.spawn = TemplateRef("Bus");

    const nlohmann::json saved = SceneFile::Save(a);
    Scene b = SceneManager::CreateScene("B");
    // Dumping to text and loading that text takes the data through the real parser, so numbers and
    // escapes must survive being written out as well as being held in a JSON value.
    ASSERT_TRUE(SceneFile::LoadFromString(saved.dump(), kFile, b));
    EXPECT_EQ(SceneFile::Save(b), saved);

    GameObject* bus2 = nullptr;
    GameObject* twin2 = nullptr;
    // Both roots are named "Bus", so Root would return whichever came first. The child count
    // separates them: the bus has the door below it and the twin has nothing. The conditional
    // yields the chosen pointer variable itself, which is then assigned.
    for (GameObject* g : b.GetRootGameObjects()) (g->transform().childCount() ? bus2 : twin2) = g;
    ASSERT_TRUE(bus2 && twin2);
    auto* k2 = bus2->GetComponent<DataTest_Kinds>();
    GameObject& door2 = bus2->transform().GetChild(0)->gameObject();
    EXPECT_EQ(door2.name, "Front door");
    EXPECT_FALSE(door2.activeSelf());
    EXPECT_FALSE(door2.GetComponent<DataTest_SlidingDoor>()->enabled());
    EXPECT_FLOAT_EQ(door2.GetComponent<DataTest_SlidingDoor>()->slide, 0.3f);
    EXPECT_EQ(k2->label, "#not a reference");
    // Compared exactly, not with a float tolerance: 0.1f has no exact binary form, so this
    // requires the saved number to carry enough digits to give back the same float.
    EXPECT_EQ(k2->speed, 0.1f);
    EXPECT_EQ(k2->tint, k.tint);
    // The target must be the twin and not the bus, although their names are equal. This would fail
    // if references were saved by object name.
    EXPECT_EQ(k2->target.Get(), twin2);
    EXPECT_EQ(k2->door.Get(), door2.GetComponent<DataTest_Door>());
    EXPECT_EQ(k2->anchor.Get(), &door2.transform());
    ASSERT_EQ(k2->OnArrive.calls.size(), 2u);
    // std::get throws if the variant holds another alternative, so this line checks the kind of
    // the argument as well as the object it refers to. The next line does the same for text.
    EXPECT_EQ(std::get<Ref<Object>>(k2->OnArrive.calls[0].argument).Get(), twin2);
    EXPECT_EQ(std::get<std::string>(k2->OnArrive.calls[1].argument), "#x");
    EXPECT_EQ(bus2->transform().localPosition(), bus.transform().localPosition());
}

// The file lists the fields as a, m, base, z, and the expected log is base, z, a, m. That is
// neither the order in the file nor alphabetical order (a, base, m, z), so the result cannot come
// from walking the JSON keys in either way.
TEST_F(SceneFileTest, FieldsAreAppliedInDeclarationOrderBaseFirst) {
    bool ok = false;
    Load(R"({"format": 1, "objects": [{"id": "o", "components": [
        {"type": "DataTest_Ordered", "fields": {"a": "a", "m": "m", "base": "base", "z": "z"}}]}]})",
         &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(DataTest_ProbeLog(), (std::vector<std::string>{"base", "z", "a", "m"}));
}

// The type an operation takes decides how its argument is read. "#button" becomes an object for
// SetOwner, while "#kept as text" stays a string for SetLabel, and the whole number 2 is accepted
// by SetSpeed as 2.0. A target of plain "#door" also works, with the operation found on one of
// that object's components.
TEST_F(SceneFileTest, SceneEventActionsCallOperationsWithEachArgumentKind) {
    bool ok = false;
    Scene s = Load(R"({"format": 1, "objects": [
      {"id": "button", "name": "Button", "components": [{"type": "DataTest_Kinds", "fields": {"OnArrive": [
        {"target": "#door:DataTest_Door", "operation": "Open"},
        {"target": "#door:DataTest_Door", "operation": "SetLocked", "argument": true},
        {"target": "#door:DataTest_Door", "operation": "SetCount", "argument": 3},
        {"target": "#door:DataTest_Door", "operation": "SetSpeed", "argument": 2.5},
        {"target": "#door:DataTest_Door", "operation": "SetSpeed", "argument": 2},
        {"target": "#door:DataTest_Door", "operation": "SetLabel", "argument": "#kept as text"},
        {"target": "#door:DataTest_Door", "operation": "SetOwner", "argument": "#button"},
        {"target": "#door:DataTest_Door", "operation": "SetOwner", "argument": null},
        {"target": "#door", "operation": "SetCount", "argument": 9},
        {"target": "#door:DataTest_Door", "operation": "Swing"},
        {"target": "#lamp", "operation": "SetActive", "argument": false}
      ]}}]},
      {"id": "door", "components": [{"type": "DataTest_SlidingDoor"}]},
      {"id": "lamp", "name": "Lamp"}
    ]})",
                   &ok);
    ASSERT_TRUE(ok);
    engine.Step(0.02f);
    Root(s, "Button")->GetComponent<DataTest_Kinds>()->OnArrive.Invoke();
    // The door object gives no name, and looking it up as "door" works because its id is used
    // instead. The list is compared as a whole, so the actions must run in file order and once
    // each. SetOwner logs "Button", the object's name, where the file used the id "button".
    EXPECT_EQ(Root(s, "door")->GetComponent<DataTest_Door>()->calls,
              (std::vector<std::string>{"Open", "SetLocked true", "SetCount 3", "SetSpeed 2.500000",
                                        "SetSpeed 2.000000", "SetLabel #kept as text", "SetOwner Button",
                                        "SetOwner none", "SetCount 9", "Swing"}));
    // This action targets an object directly, without a component, so object operations such as
    // SetActive can be called from data too.
    EXPECT_FALSE(Root(s, "Lamp")->activeSelf());
}

// Each broken file gives exactly these lines and leaves no object behind.
TEST_F(SceneFileTest, BrokenFilesReportEveryErrorAndLeaveNothing) {
    ASSERT_NE(TemplateLibrary::Get("Bus"), nullptr);  // templates stay loaded; count after this
    // One broken file with its expected messages. The list is compared as a whole, so a missing
    // line, an extra follow-up error or a changed order fails the case.
    struct Case {
        const char* name;
        const char* json;
        // Complete lines, including the parser's own text for malformed JSON. There the input is
        // 26 characters long and ends after the opening bracket, so the error is placed at column
        // 27, where a value was expected.
        std::vector<std::string> errors;
    };
    // Most lines begin with the scene's name, but a template that cannot be read reports under its
    // own file first. For "Tram" that gives one line for content/templates/Tram.json, followed by
    // the scene's line naming the object that wanted it.
    const std::string f = kFile + ": ";
    // The last case shows the order across objects. The unknown layer of "a" and the unknown
    // component type of "b" come first, and the field errors of "a" and "b" follow. Object and
    // component problems are thus collected for the whole file before fields are read, which is
    // also what lets a field refer to an object further down. An unknown component does not stop
    // the rest: the wheel on the same object still has its radius checked.
    const Case cases[] = {
        {"malformed JSON",
         R"({"format": 1, "objects": [)",
         {f + "not valid JSON: parse error at line 1, column 27: syntax error while parsing value - "
              "unexpected end "
              "of input; expected '[', '{', or a literal"}},
        {"not an object",
         R"([1, 2])",
         {f + "expected an object {\"format\": 1, \"objects\": [...]}, found array"}},
        {"bad version",
         R"({"format": 2, "objects": []})",
         {f + "unsupported format 2 (this game reads format 1)"}},
        {"no version", R"({"objects": []})", {f + "missing \"format\" (this game reads format 1)"}},
        {"unknown top-level key",
         R"({"format": 1, "objects": [], "camera": {}})",
         {f + "unknown top-level key \"camera\""}},
        {"objects not an array",
         R"({"format": 1, "objects": {}})",
         {f + "\"objects\": expected an array, found object"}},
        {"missing id", R"({"format": 1, "objects": [{"name": "x"}]})", {f + "objects[0]: missing \"id\""}},
        {"bad id",
         R"({"format": 1, "objects": [{"id": "a/b"}]})",
         {f + "objects[0]: id \"a/b\" may only use letters, digits, '_' and '-'"}},
        {"duplicate id",
         R"({"format": 1, "objects": [{"id": "a"}, {"id": "b"}, {"id": "a"}]})",
         {f + "object \"a\": duplicate id (objects[0] and objects[2])"}},
        {"unknown object key",
         R"({"format": 1, "objects": [{"id": "a", "colour": 1}]})",
         {f + "object \"a\": unknown key \"colour\""}},
        {"overrides without template",
         R"({"format": 1, "objects": [{"id": "a", "overrides": {}}]})",
         {f + "object \"a\": unknown key \"overrides\" (overrides need a \"template\")"}},
        {"unknown layer",
         R"({"format": 1, "objects": [{"id": "a", "layer": "Sky"}]})",
         {f + "object \"a\", key \"layer\": unknown layer \"Sky\""}},
        {"bad position",
         R"({"format": 1, "objects": [{"id": "a", "position": [1, 2]}]})",
         {f + "object \"a\", key \"position\": expected an array of 3 numbers, found array"}},
        {"bad active",
         R"({"format": 1, "objects": [{"id": "a", "active": "yes"}]})",
         {f + "object \"a\", key \"active\": expected a bool, found string"}},
        {"unknown component type",
         R"({"format": 1, "objects": [{"id": "a", "components": [{"type": "Vant_Nope"}]}]})",
         {f + "object \"a\": unknown component type \"Vant_Nope\""}},
        {"unknown field",
         R"({"format": 1, "objects": [{"id": "a", "components": [{"type": "DataTest_Kinds", "fields": {"sped": 1}}]}]})",
         {f + "object \"a\", component DataTest_Kinds: unknown field \"sped\""}},
        {"wrong field type",
         R"({"format": 1, "objects": [{"id": "stop1", "components": [
             {"type": "DataTest_Kinds", "fields": {"numbers": 3}}]}]})",
         {f +
          "object \"stop1\", component DataTest_Kinds, field \"numbers\": expected an array, found number"}},
        {"wrong element type",
         R"({"format": 1, "objects": [{"id": "a", "components": [
             {"type": "DataTest_Kinds", "fields": {"numbers": [1, 2.5]}}]}]})",
         {f + "object \"a\", component DataTest_Kinds, field \"numbers\": [1]: expected a whole number, "
              "found number"}},
        {"dangling reference",
         R"({"format": 1, "objects": [{"id": "a", "components": [
             {"type": "DataTest_Kinds", "fields": {"target": "#door"}}]}]})",
         {f + "object \"a\", component DataTest_Kinds, field \"target\": reference \"#door\": no object "
              "\"door\" in "
              "the file"}},
        {"reference to a missing component",
         R"({"format": 1, "objects": [{"id": "a", "components": [
             {"type": "DataTest_Kinds", "fields": {"door": "#a:DataTest_Door"}}]}]})",
         {f + "object \"a\", component DataTest_Kinds, field \"door\": reference \"#a:DataTest_Door\": "
              "object \"a\" "
              "has no DataTest_Door component"}},
        {"reference of the wrong type",
         R"({"format": 1, "objects": [{"id": "a", "components": [
             {"type": "DataTest_Kinds", "fields": {"door": "#a:DataTest_Kinds"}}]}]})",
         {f +
          "object \"a\", component DataTest_Kinds, field \"door\": reference \"#a:DataTest_Kinds\" is not a "
          "DataTest_Door"}},
        {"object without the field's component",
         R"({"format": 1, "objects": [{"id": "a", "components": [
             {"type": "DataTest_Kinds", "fields": {"door": "#a"}}]}]})",
         {f +
          "object \"a\", component DataTest_Kinds, field \"door\": reference \"#a\" is not a DataTest_Door"}},
        {"unknown type in a reference",
         R"({"format": 1, "objects": [{"id": "a", "components": [
             {"type": "DataTest_Kinds", "fields": {"door": "#a:Vant_Nope"}}]}]})",
         {f + "object \"a\", component DataTest_Kinds, field \"door\": reference \"#a:Vant_Nope\": unknown "
              "component type \"Vant_Nope\""}},
        {"dangling parent",
         R"({"format": 1, "objects": [{"id": "a", "parent": "#root"}]})",
         {f + "object \"a\", key \"parent\": reference \"#root\": no object \"root\" in the file"}},
        {"parent loop",
         R"({"format": 1, "objects": [{"id": "a", "parent": "#b"}, {"id": "b", "parent": "#a"}]})",
         {f + "object \"b\", key \"parent\": parent \"#a\" would make a loop"}},
        {"unknown enum name",
         R"({"format": 1, "objects": [{"id": "a", "components": [{"type": "DataTest_Kinds", "fields": {"mode": "Fly"}}]}]})",
         {f + "object \"a\", component DataTest_Kinds, field \"mode\": unknown DataTest_eMode value \"Fly\" "
              "(one of "
              "Idle Run Stop)"}},
        {"enum number without a name",
         R"({"format": 1, "objects": [{"id": "a", "components": [{"type": "DataTest_Kinds", "fields": {"mode": 3}}]}]})",
         {f + "object \"a\", component DataTest_Kinds, field \"mode\": 3 is not a DataTest_eMode value"}},
        {"colour out of range",
         R"({"format": 1, "objects": [{"id": "a", "components": [
             {"type": "DataTest_Kinds", "fields": {"tint": [1, -0.5, 0]}}]}]})",
         {f + "object \"a\", component DataTest_Kinds, field \"tint\": colour channels are 0..1 (alpha at "
              "most 1), "
              "found -0.5 at index 1"}},
        {"bad colour text",
         R"({"format": 1, "objects": [{"id": "a", "components": [{"type": "DataTest_Kinds", "fields": {"tint": "#12"}}]}]})",
         {f + "object \"a\", component DataTest_Kinds, field \"tint\": a colour text must be \"#rrggbb\" or "
              "\"#rrggbbaa\", found \"#12\""}},
        {"asset outside content",
         R"({"format": 1, "objects": [{"id": "a", "components": [
             {"type": "DataTest_Kinds", "fields": {"sound": "../secret.wav"}}]}]})",
         {f + "object \"a\", component DataTest_Kinds, field \"sound\": asset \"../secret.wav\": the path "
              "must not "
              "use \".\" or \"..\""}},
        {"absolute asset path",
         R"({"format": 1, "objects": [{"id": "a", "components": [
             {"type": "DataTest_Kinds", "fields": {"sound": "/etc/passwd"}}]}]})",
         {f +
          "object \"a\", component DataTest_Kinds, field \"sound\": asset \"/etc/passwd\": the path must be "
          "relative to content/"}},
        {"missing asset",
         R"({"format": 1, "objects": [{"id": "a", "components": [
             {"type": "DataTest_Kinds", "fields": {"sound": "sounds/none.wav"}}]}]})",
         {f +
          "object \"a\", component DataTest_Kinds, field \"sound\": asset \"sounds/none.wav\" not found in "
          "content/"}},
        {"unknown template ref",
         R"({"format": 1, "objects": [{"id": "a", "components": [
             {"type": "DataTest_Kinds", "fields": {"spawn": "Tram"}}]}]})",
         {f + "object \"a\", component DataTest_Kinds, field \"spawn\": no template \"Tram\" "
              "(content/templates/Tram.json)"}},
        {"scene event: unknown operation",
         R"({"format": 1, "objects": [{"id": "a", "components": [{"type": "DataTest_Door"},
             {"type": "DataTest_Kinds", "fields": {"OnArrive": [{"target": "#a:DataTest_Door", "operation": "Shut"}]}}]}]})",
         {f + "object \"a\", component DataTest_Kinds, field \"OnArrive\": action 0: DataTest_Door has no "
              "operation "
              "\"Shut\""}},
        {"scene event: wrong argument",
         R"({"format": 1, "objects": [{"id": "a", "components": [{"type": "DataTest_Door"},
             {"type": "DataTest_Kinds", "fields": {"OnArrive": [
               {"target": "#a:DataTest_Door", "operation": "Open"},
               {"target": "#a:DataTest_Door", "operation": "SetCount", "argument": "three"}]}}]}]})",
         {f +
          "object \"a\", component DataTest_Kinds, field \"OnArrive\": action 1: operation \"SetCount\" of "
          "DataTest_Door takes a whole number, found a string"}},
        {"scene event: argument to an operation that takes none",
         R"({"format": 1, "objects": [{"id": "a", "components": [{"type": "DataTest_Door"},
             {"type": "DataTest_Kinds", "fields": {"OnArrive": [
               {"target": "#a:DataTest_Door", "operation": "Open", "argument": 1}]}}]}]})",
         {f + "object \"a\", component DataTest_Kinds, field \"OnArrive\": action 0: operation \"Open\" of "
              "DataTest_Door takes no argument"}},
        {"scene event: dangling target",
         R"({"format": 1, "objects": [{"id": "a", "components": [
             {"type": "DataTest_Kinds", "fields": {"OnArrive": [{"target": "#gate:DataTest_Door", "operation": "Open"}]}}]}]})",
         {f + "object \"a\", component DataTest_Kinds, field \"OnArrive\": action 0: target: reference "
              "\"#gate:DataTest_Door\": no object \"gate\" in the file"}},
        {"missing template",
         R"({"format": 1, "objects": [{"id": "bus9", "template": "Tram"}]})",
         {"content/templates/Tram.json: no such file",
          f + "object \"bus9\": template \"Tram\" could not be loaded"}},
        {"override of a missing template object",
         R"({"format": 1, "objects": [{"id": "b", "template": "Bus", "overrides": {"#wheelRR:DataTest_Wheel": {"radius": 1}}}]})",
         {f +
          "object \"b\", override \"#wheelRR:DataTest_Wheel\": template \"Bus\" has no object \"wheelRR\""}},
        {"override of a missing component",
         R"({"format": 1, "objects": [{"id": "b", "template": "Bus", "overrides": {"#wheelFL:DataTest_Door": {"slide": 1}}}]})",
         {f +
          "object \"b\", override \"#wheelFL:DataTest_Door\": object \"wheelFL\" of template \"Bus\" has no "
          "DataTest_Door component"}},
        {"override field of the wrong type",
         R"({"format": 1, "objects": [{"id": "b", "template": "Bus", "overrides": {"#wheelFL:DataTest_Wheel": {"radius": "big"}}}]})",
         {f + "object \"b\", override \"#wheelFL:DataTest_Wheel\", field \"radius\": expected a number, "
              "found string"}},
        {"override reference resolves in this file",
         R"({"format": 1, "objects": [{"id": "b", "template": "Bus", "overrides": {"#bus:DataTest_Kinds": {"target": "#door"}}}]})",
         {f +
          "object \"b\", override \"#bus:DataTest_Kinds\", field \"target\": reference \"#door\": no object "
          "\"door\" in the file"}},
        {"override of an unknown object key",
         R"({"format": 1, "objects": [{"id": "b", "template": "Bus", "overrides": {"#door": {"parent": "#b"}}}]})",
         {f + "object \"b\", override \"#door\": unknown key \"parent\""}},
        {"every error of a file",
         R"({"format": 1, "objects": [
             {"id": "a", "layer": "Sky", "components": [{"type": "DataTest_Kinds", "fields": {"count": "x", "target": "#z"}}]},
             {"id": "b", "components": [{"type": "Vant_Nope"}, {"type": "DataTest_Wheel", "fields": {"radius": true}}]}]})",
         {f + "object \"a\", key \"layer\": unknown layer \"Sky\"",
          f + "object \"b\": unknown component type \"Vant_Nope\"",
          f + "object \"a\", component DataTest_Kinds, field \"count\": expected a whole number, found "
              "string",
          f + "object \"a\", component DataTest_Kinds, field \"target\": reference \"#z\": no object \"z\" "
              "in the file",
          f + "object \"b\", component DataTest_Wheel, field \"radius\": expected a number, found boolean"}},
    };
    for (const Case& c : cases) {
        // Adds the case name to any failure message below, since the checks are on the same lines
        // for all cases.
        SCOPED_TRACE(c.name);
        // Taken again for each case, so objects left behind by one case are blamed on that case
        // and do not make the following ones fail as well.
        const size_t before = engine.ObjectCount();
        // Created inside the loop so that it holds the messages of this case alone.
        LogCapture log;
        std::vector<std::string> errors;
        // Starts as the opposite of the expected result, so the check below cannot pass unless
        // Load has written to it.
        bool ok = true;
        Scene s = Load(c.json, &ok, &errors);
        EXPECT_FALSE(ok);
        // Some faults involve two objects. With "a" under "b" and "b" under "a", the first link is
        // accepted and the second one closes the loop, so the message names "b". A duplicate id
        // gives one line that names both places, objects[0] and objects[2].
        EXPECT_EQ(errors, c.errors);
        // The caller's list and the log must carry the same lines in the same order, so code that
        // passes no list still sees the full report.
        EXPECT_EQ(log.Errors(), c.errors);
        // Counts objects across the whole engine, which would also reveal objects left outside
        // this scene, such as pieces of a template copy.
        EXPECT_EQ(engine.ObjectCount(), before);
        EXPECT_TRUE(s.GetRootGameObjects().empty());
    }
    // Many cases contain a DataTest_Kinds whose object was valid up to the error, yet none has
    // woken. Errors must be found before the waking step, because an Awake that has run cannot be
    // taken back.
    EXPECT_EQ(DataTest_Kinds::awakeCount, 0);
}

// Load takes a path relative to the content folder and puts "content/" before it in messages. The
// second path is refused for its form, with a message different from the one for a file that does
// not exist.
TEST_F(SceneFileTest, MissingAndUnsafeFilesAreErrors) {
    LogCapture log;
    Scene s = SceneManager::CreateScene("X");
    EXPECT_FALSE(SceneFile::Load("scenes/Nowhere.json", s));
    EXPECT_FALSE(SceneFile::Load("../secrets.json", s));
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{"content/scenes/Nowhere.json: no such file",
                                        "content/../secrets.json: the path must not use \".\" or \"..\""}));
}
