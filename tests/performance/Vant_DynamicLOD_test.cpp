// Level of detail: which mesh a record gets by quality level and distance (exact edges included),
// the automatic distances from the object's size, a hidden object, a record without lower meshes,
// registration and destruction, the far-state detector and the visibility events.
#include "performance/Vant_DynamicLOD.h"

#include "performance/Vant_AddToLODList.h"
#include "performance/Vant_LODDetector.h"
#include "performance/Vant_VisibilityBehaviour.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {

// The renderer, filter and object are one unit box at the origin. The three meshes have equal
// content but are separate objects, so the pointer held by the filter tells which level was
// chosen.
struct LODFixture : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    std::shared_ptr<Mesh> m0 = Mesh::Primitive(PrimitiveType::Box);
    // Lower meshes of the same size, so the bounds stay those of a unit box.
    std::shared_ptr<Mesh> m1 = std::make_shared<Mesh>(*m0);
    std::shared_ptr<Mesh> m2 = std::make_shared<Mesh>(*m0);
    GameObject& object = GameObject::Create("lod", scene);
    MeshFilter& filter = object.AddComponent<MeshFilter>(m0);
    MeshRenderer& renderer = object.AddComponent<MeshRenderer>();

    // Builds a new record on each call, so distances computed for one record don't leak into the
    // next case. The defaults 6 and 9 are the ones a unit box gets automatically.
    Vant_LODData Data(float d1 = 6, float d2 = 9) {
        Vant_LODData data;
        data.meshFilter = &filter;
        data.meshRenderer = &renderer;
        data.lod0 = m0;
        data.lod1 = m1;
        data.lod2 = m2;
        data.lodDistance1 = d1;
        data.lodDistance2 = d2;
        return data;
    }
    // Compares pointers, since the copies have the same content. A null mesh also ends up as
    // "other".
    const char* Name(const std::shared_ptr<Mesh>& m) const {
        return m == m0 ? "lod0" : m == m1 ? "lod1" : m == m2 ? "lod2" : "other";
    }
};

TEST_F(LODFixture, MeshByLevelAndDistance) {
    // At level 2, below 6 m gives lod0, between the distances lod1 and beyond 9 m lod2, while
    // exactly 6 or 9 changes nothing. Level 1 has no such gap: exactly 6 m already gives lod2.
    // Where a change is expected, before differs from after, so a call that did nothing would
    // fail.
    struct Case {
        const char* name;
        int level;
        float d;
        bool hidden;
        const char* before;
        const char* after;
    };
    // Distances 6 and 9 m: an automatic object of size (1, 1, 1).
    const Case cases[] = {{"level 2 near", 2, 3, false, "lod2", "lod0"},
                          {"level 2 between", 2, 7, false, "lod0", "lod1"},
                          {"level 2 far", 2, 12, false, "lod0", "lod2"},
                          {"level 2 at exactly 6 m: unchanged", 2, 6, false, "lod2", "lod2"},
                          {"level 2 at exactly 9 m: unchanged", 2, 9, false, "lod0", "lod0"},
                          {"level 1 near", 1, 3, false, "lod0", "lod1"},
                          {"level 1 at exactly 6 m", 1, 6, false, "lod0", "lod2"},
                          {"level 0: unchanged", 0, 12, false, "lod0", "lod0"},
                          {"hidden: lowest whatever the distance", 2, 1, true, "lod0", "lod2"}};
    for (const Case& c : cases) {
        Vant_LODData data = Data();
        // The std::string makes this compare the text; two const char pointers would be compared
        // by address.
        filter.mesh = std::string(c.before) == "lod0" ? m0 : std::string(c.before) == "lod1" ? m1 : m2;
        // A disabled renderer is what marks the object as hidden.
        renderer.SetEnabled(!c.hidden);
        Vant_DynamicLOD::Switch(data, c.d, c.level);
        EXPECT_STREQ(Name(filter.mesh), c.after) << c.name;
    }
}

TEST_F(LODFixture, MissingMeshesAndAutomaticDistances) {
    Vant_LODData data = Data(0, 0);
    data.lod1 = nullptr;
    data.lod2 = nullptr;
    renderer.SetEnabled(false);
    // Hidden and 50 m away both ask for the lowest mesh, but with both lower ones missing the
    // filter must not be handed a null.
    Vant_DynamicLOD::Switch(data, 50, 2);
    EXPECT_EQ(filter.mesh, m0) << "no lower mesh: the mesh stays";

    renderer.SetEnabled(true);
    Vant_LODData automatic = Data(0, 0);
    automatic.automaticDistance = true;
    // With both distances still 0, 1 m counts as beyond them and picks lod2; the same call then
    // fills in the distances for later.
    Vant_DynamicLOD::Switch(automatic, 1, 2);
    EXPECT_EQ(filter.mesh, m2) << "the first pass with distances 0";
    // The 3 is the sum of the unit box's squared sides, 1 + 1 + 1.
    EXPECT_EQ(automatic.lodDistance1, 6) << "unit box: volume 3";
    EXPECT_EQ(automatic.lodDistance2, 9);
    // The same 1 m is now below 6, so the near mesh returns.
    Vant_DynamicLOD::Switch(automatic, 1, 2);
    EXPECT_EQ(filter.mesh, m0) << "the next pass uses the computed distances";

    Vant_LODData onlyLow = Data();
    onlyLow.lod1 = nullptr;
    filter.mesh = m0;
    // 1 m is below the first distance and would pick lod1; as that is missing, the choice falls to
    // lod2.
    Vant_DynamicLOD::Switch(onlyLow, 1, 1);
    EXPECT_EQ(filter.mesh, m2) << "level 1 with only lod2";
}

TEST_F(LODFixture, RegistrationFollowsTheObjectsLife) {
    GameObject& camObject = GameObject::Create("cam", scene);
    // The camera stays at the origin, so the object's z is also its distance.
    camObject.SetTag("MainCamera");
    camObject.AddComponent<Camera>();
    auto& manager = GameObject::Create("lod manager", scene).AddComponent<Vant_DynamicLOD>();
    // Only the lower meshes are given; the return to m0 at 3 m shows that the filter's own mesh
    // serves as the near one.
    auto& add = object.AddComponent<Vant_AddToLODList>();
    add.lod1 = m1;
    add.lod2 = m2;
    // The highest level lets the distance choose between all three meshes; level 0 would leave
    // them as they are.
    QualitySettings::SetQualityLevel(QualitySettings::count() - 1);
    object.transform().SetPosition({0, 0, 20});
    engine.RunFrames(3);
    ASSERT_EQ(manager.lodDatas.size(), 1u);
    EXPECT_EQ(filter.mesh, m2) << "20 m away, beyond 9 m";
    // A still object moved, by itself or through a parent, is measured where it now is.
    object.isStatic = true;
    object.transform().SetPosition({0, 0, 3});
    engine.RunFrames(2);
    EXPECT_EQ(filter.mesh, m0) << "moved to 3 m";
    GameObject& parent = GameObject::Create("parent", scene);
    // The parent is still at the origin here, so joining it doesn't move the object. Moving the
    // parent by 4 m then makes the distance 3 + 4 = 7, between 6 and 9.
    object.transform().SetParent(&parent.transform());
    parent.transform().SetPosition({0, 0, 4});
    engine.RunFrames(2);
    EXPECT_EQ(filter.mesh, m1) << "carried to 7 m";
    // From here on the fixture's object, filter and renderer references point to destroyed things
    // and must not be used.
    DestroyImmediate(&object);
    engine.RunFrames(2);
    EXPECT_TRUE(manager.lodDatas.empty());
}

TEST_F(LODFixture, DetectorStartsFarAndVisibilityEdgesFireOnce) {
    GameObject& zone = GameObject::Create("zone", scene);
    // The zone is inactive while the listener is added, so the event raised at the start can't be
    // missed.
    zone.SetActive(false);
    auto& detector = zone.AddComponent<Vant_LODDetector>();
    int exits = 0;
    detector.OnPlayerExit.AddListener(Delegate<>::Bind(this, 1, [&] { ++exits; }));
    zone.SetActive(true);
    // No player exists in the scene, so this exit comes from the starting state and not from
    // someone leaving.
    engine.Step(0.02f);
    EXPECT_EQ(exits, 1);

    auto& visibility = object.AddComponent<Vant_VisibilityBehaviour>();
    int shown = 0, hidden = 0;
    visibility.OnVisible.AddListener(Delegate<>::Bind(this, 2, [&] { ++shown; }));
    visibility.OnInvisible.AddListener(Delegate<>::Bind(this, 3, [&] { ++hidden; }));
    engine.Step(0.02f);
    // The events are raised by hand because this scene has no camera that could make the renderer
    // visible.
    renderer.OnBecameVisible.Raise();
    renderer.OnBecameInvisible.Raise();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(hidden, 1);
}

}  // namespace
