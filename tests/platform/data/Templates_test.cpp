// Templates: copies in scene files with per-copy overrides and references that stay inside the
// copy, nested templates, the run-time prototype library, template fields, and broken templates.
#include "DataTestComponents.h"
#include "platform/data/Content.h"
#include "platform/data/SceneFile.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {

// Follows templates from their JSON to a shared prototype and on to the copies made from it, by
// scene files, by other templates and at run time. TemplateLibrary::Get builds a prototype on
// first request and keeps it, asleep, in a scene apart from the playing ones. The tests check that
// copies differ just where overridden and that references point inside their own copy. Wake counts
// and engine object counts show whether a prototype woke or a failed load left something behind.
const std::string kFixtures = std::string(TRAYEK_CONTENT_DIR) + "/../tests/platform/data/files";

struct TemplatesTest : ::testing::Test {
    Engine engine;
    TemplatesTest() {
        Content::SetDir(kFixtures);
        DataTest_Kinds::awakeCount = 0;
    }
    static GameObject* Root(Scene s, const std::string& name) {
        for (GameObject* g : s.GetRootGameObjects())
            if (g->name == name) return g;
        return nullptr;
    }
    // Passes null through, so a missing parent and a missing child both end as null, and lookups
    // can be chained before a single check.
    static GameObject* Child(GameObject* g, const std::string& name) {
        Transform* t = g ? g->transform().Find(name) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
};

}  // namespace

// Two copies of one template sit in the same scene, so a value or reference shared by mistake
// shows up as a difference between them.
TEST_F(TemplatesTest, SceneCopiesTakeOverridesAndKeepReferencesInsideEachCopy) {
    Scene s = SceneManager::CreateScene("Town");
    ASSERT_TRUE(SceneFile::Load("scenes/Town.json", s));
    GameObject* bus2 = Root(s, "Bus 2");
    GameObject* bus3 = Root(s, "Bus 3");
    GameObject* watcher = Root(s, "Watcher");
    ASSERT_TRUE(bus2 && bus3 && watcher);

    // Root placement and name from the scene, the rest from the template.
    EXPECT_EQ(bus2->transform().localPosition(), glm::vec3(4, 0, 0));
    EXPECT_NEAR(bus2->transform().eulerAngles().y, 90, 1e-3);
    EXPECT_TRUE(bus2->CompareTag("Player"));
    EXPECT_EQ(bus2->layer(), LayerMask::NameToLayer("Vehicle"));
    EXPECT_FLOAT_EQ(Child(bus2, "WheelFL")->GetComponent<DataTest_Wheel>()->radius, 0.6f);
    // Bus 2 has 0.6 and this copy keeps 0.5. An override written into the shared prototype instead
    // of the copy could change both.
    EXPECT_FLOAT_EQ(Child(bus3, "WheelFL")->GetComponent<DataTest_Wheel>()->radius, 0.5f);
    EXPECT_FLOAT_EQ(Child(bus3, "Door")->GetComponent<DataTest_SlidingDoor>()->openAngle, 80);

    auto* k2 = bus2->GetComponent<DataTest_Kinds>();
    auto* k3 = bus3->GetComponent<DataTest_Kinds>();
    EXPECT_EQ(k2->label, "two");
    EXPECT_EQ(k3->label, "bus");
    EXPECT_EQ(k2->count, 1);
    EXPECT_EQ(k2->target.Get(), Child(bus2, "WheelFL"));
    // Each bus must point at its own wheel. References inside a template are translated for each
    // copy, otherwise both would lead to the prototype's wheel or to the same copy's.
    EXPECT_EQ(k3->target.Get(), Child(bus3, "WheelFL"));
    EXPECT_EQ(k2->door.Get(), Child(bus2, "Door")->GetComponent<DataTest_Door>());
    EXPECT_EQ(k2->anchor.Get(), &Child(bus2, "Door")->transform());
    // An override's reference is written in the scene, so it names the scene's objects.
    EXPECT_EQ(k2->other.Get(), watcher->GetComponent<DataTest_Kinds>());

    // The scene reaches into copies with "#copy/inner".
    auto* w = watcher->GetComponent<DataTest_Kinds>();
    EXPECT_EQ(w->door.Get(), Child(bus2, "Door")->GetComponent<DataTest_Door>());
    EXPECT_EQ(w->target.Get(), Child(bus3, "WheelFL"));
    EXPECT_EQ(w->spawn.Get(), TemplateLibrary::Get("Bus"));
    EXPECT_TRUE(bus2->activeInHierarchy());
    // Bus 2, Bus 3 and the watcher make three. The Bus prototype also carries a DataTest_Kinds and
    // is loaded by now, so a count of 4 would mean that it had woken.
    EXPECT_EQ(DataTest_Kinds::awakeCount, 3);
}

// Inspects the prototype itself, without making a copy, so nested references must already be
// resolved when the library hands it out.
TEST_F(TemplatesTest, NestedTemplatesResolveTheirOwnCopies) {
    GameObject* convoy = TemplateLibrary::Get("Convoy");
    ASSERT_NE(convoy, nullptr);
    GameObject* lead = Child(convoy, "Lead");
    GameObject* tail = Child(convoy, "Tail");
    ASSERT_TRUE(lead && tail);
    EXPECT_EQ(lead->transform().localPosition(), glm::vec3(0, 0, 10));
    auto* k = convoy->GetComponent<DataTest_Kinds>();
    EXPECT_EQ(k->target.Get(), lead);
    EXPECT_EQ(k->door.Get(), Child(tail, "Door")->GetComponent<DataTest_Door>());
    // The tail's wheel has 0.7 and the lead's has 0.5, so the two inner copies hold separate
    // values.
    EXPECT_FLOAT_EQ(Child(tail, "WheelFL")->GetComponent<DataTest_Wheel>()->radius, 0.7f);
    EXPECT_FLOAT_EQ(Child(lead, "WheelFL")->GetComponent<DataTest_Wheel>()->radius, 0.5f);
    // The lead's own target stays on the wheel inside the lead, although the convoy around it has
    // a DataTest_Kinds with a target of its own.
    EXPECT_EQ(lead->GetComponent<DataTest_Kinds>()->target.Get(), Child(lead, "WheelFL"));
}

TEST_F(TemplatesTest, PrototypesNeverWakeAndRunTimeCopiesDo) {
    GameObject* proto = TemplateLibrary::Get("Bus");
    ASSERT_NE(proto, nullptr);
    EXPECT_EQ(TemplateLibrary::Get("Bus"), proto);  // loaded once
    EXPECT_TRUE(proto->scene() == TemplateScene());
    EXPECT_FALSE(proto->activeInHierarchy());
    EXPECT_EQ(DataTest_Kinds::awakeCount, 0);

    Scene s = SceneManager::CreateScene("Play");
    // Neither way of instantiating below names a scene, so a scene for play is made active first.
    SceneManager::SetActiveScene(s);
    // The glm constructor takes w first, so (1, 0, 0, 0) is the identity rotation.
    GameObject& copy = Instantiate(*proto, glm::vec3(0, 0, 20), glm::quat(1, 0, 0, 0));
    EXPECT_TRUE(copy.activeInHierarchy());
    EXPECT_EQ(DataTest_Kinds::awakeCount, 1);
    EXPECT_EQ(copy.GetComponent<DataTest_Kinds>()->target.Get(), Child(&copy, "WheelFL"));
    GameObject* second = TemplateLibrary::Instantiate("Bus", glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->transform().position(), glm::vec3(5, 0, 0));
    // Three objects carry this component by now: the prototype and two copies. The search must
    // return the two copies alone.
    EXPECT_EQ(FindObjectsOfType<DataTest_Kinds>().size(), 2u);  // prototypes are not found
}

// Uses no fixture because it needs two engines, one after the other. The inner block destroys the
// first before the second is created.
TEST(TemplateLibrary, PrototypesAreLoadedAgainByEachEngine) {
    uint64_t first = 0;
    {
        Engine engine;
        Content::SetDir(kFixtures);
        // Keeps the key, a plain number, because the object itself is gone when the block ends.
        // Comparing addresses would not do, since a new object may be placed where the old one
        // was.
        first = Ref<GameObject>(TemplateLibrary::Get("Bus")).Key();
        // Without this check, a failed first load could let the later comparison pass for the
        // wrong reason.
        ASSERT_NE(first, 0u);
    }
    Engine engine;
    Content::SetDir(kFixtures);
    GameObject* again = TemplateLibrary::Get("Bus");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(Ref<GameObject>(again).Key(), first);
    EXPECT_TRUE(again->scene() == TemplateScene());
}

// "Bad" is requested twice and expected in the log once, so a failed load has to be remembered and
// not tried again.
TEST_F(TemplatesTest, BrokenTemplatesReportOnceAndLeaveNothing) {
    TemplateLibrary::AddSource("Two", R"({"format": 1, "objects": [{"id": "a"}, {"id": "b"}]})");
    TemplateLibrary::AddSource("Bad", R"({"format": 1, "objects": [{"id": "root", "components": [
        {"type": "DataTest_Kinds", "fields": {"target": "#nope"}}]}, {"id": "child", "parent": "#root"}]})");
    TemplateLibrary::AddSource("Self", R"({"format": 1, "objects": [{"id": "root"},
        {"id": "inner", "template": "Self", "parent": "#root"}]})");
    // Taken after the sources are added and before the first Get, so it covers whatever the failed
    // loads build along the way.
    const size_t before = engine.ObjectCount();
    LogCapture log;
    EXPECT_EQ(TemplateLibrary::Get("Two"), nullptr);
    EXPECT_EQ(TemplateLibrary::Get("Bad"), nullptr);
    EXPECT_EQ(TemplateLibrary::Get("Bad"), nullptr);
    EXPECT_EQ(TemplateLibrary::Get("Self"), nullptr);
    EXPECT_EQ(TemplateLibrary::Get("Missing"), nullptr);
    EXPECT_EQ(TemplateLibrary::Get("../Bus"), nullptr);
    // For "Self" the inner copy is refused first, while the template is still being loaded, and
    // the outer load then fails because of it. That gives two lines, with the cause before the
    // consequence.
    EXPECT_EQ(
        log.Errors(),
        (std::vector<std::string>{
            "content/templates/Two.json: a template has exactly one root object (one without \"parent\"), "
            "found 2",
            "content/templates/Bad.json: object \"root\", component DataTest_Kinds, field \"target\": "
            "reference "
            "\"#nope\": no object \"nope\" in the template",
            "content/templates/Self.json: the template contains a copy of itself",
            "content/templates/Self.json: object \"inner\": template \"Self\" could not be loaded",
            "content/templates/Missing.json: no such file",
            "content/templates/../Bus.json: a template name may only use letters, digits, '_' and '-'"}));
    EXPECT_EQ(engine.ObjectCount(), before);

    // A scene using a broken template fails whole.
    log.Clear();
    Scene s = SceneManager::CreateScene("S");
    EXPECT_FALSE(SceneFile::LoadFromString(
        R"({"format": 1, "objects": [{"id": "x"}, {"id": "b", "template": "Bad"}]})", "content/scenes/S.json",
        s));
    EXPECT_EQ(log.Errors(),
              (std::vector<std::string>{
                  "content/scenes/S.json: object \"b\": template \"Bad\" could not be loaded"}));
    // Object "x" is valid by itself but must not remain either: one broken object makes the whole
    // scene fail.
    EXPECT_EQ(engine.ObjectCount(), before);
}
