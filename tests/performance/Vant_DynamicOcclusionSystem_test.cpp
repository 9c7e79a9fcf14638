// The occlusion system: the quality step by measured frame rate with its far plane, shader level
// and terrain values; the pass cadence; what the pass decides for renderers, sounds and lights;
// the far switch across scene loads; and the one system per run.
#include "performance/Vant_DynamicOcclusionSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Shader.h"
#include "platform/render/Terrain.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {

// The camera sits at the origin looking along +z, so a test's z is depth in front of it and a
// negative z is behind it.
struct OcclusionFixture : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    GameObject& camObject = GameObject::Create("cam", scene);
    Camera& camera = camObject.AddComponent<Camera>();

    OcclusionFixture() {
        // Six levels, L0 to L5, starting at L2. The expected far planes, shader levels and terrain
        // values depend on this count.
        QualitySettings::SetLevels({{"L0"}, {"L1"}, {"L2"}, {"L3"}, {"L4"}, {"L5"}}, 2);
        camObject.SetTag("MainCamera");
    }
    // The object is inactive while its camera and tags are set, so they are already there when
    // activation starts the system. With active switched on at once, it would gather its lists
    // without them.
    Vant_DynamicOcclusionSystem& System(bool active = true) {
        GameObject& g = GameObject::Create("occlusion", scene);
        g.SetActive(false);
        auto& s = g.AddComponent<Vant_DynamicOcclusionSystem>();
        s.cam = &camera;
        s.tags = {"Occ"};
        s.tagsForDisableGO = {"Far"};
        if (active) g.SetActive(true);
        return s;
    }
    GameObject& Tagged(const char* name, const char* tag, glm::vec3 pos) {
        GameObject& g = GameObject::Create(name, scene);
        g.SetTag(tag);
        g.transform().SetPosition(pos);
        return g;
    }
    // The MeshFilter gives the renderer a unit box as its bounds, and the tag puts it among the
    // objects the pass manages.
    MeshRenderer& Box(const char* name, glm::vec3 pos) {
        GameObject& g = Tagged(name, "Occ", pos);
        g.AddComponent<MeshFilter>(PrimitiveType::Box);
        return g.AddComponent<MeshRenderer>();
    }
};

TEST_F(OcclusionFixture, QualityStepsByMeasuredRate) {
    // Below 15 steps down and above 30 steps up; 15 and 30 themselves stay. From level 2 the far
    // plane is 500 - 2 = 498 and the shader level 2 × 100 + 100 = 300, whichever way the step
    // goes. At the floor and the top the level can't move, yet the values are written again.
    struct Case {
        const char* name;
        int level, fps, lastFPS;
        int levelAfter;
        float farPlane;  // NAN-free: -1 = not recomputed
        int shaderLod;
    };
    // N = 6: far plane = 500 - the level before the step; shader LOD = that level * 100 + 100.
    const Case cases[] = {{"14 steps down", 2, 14, 0, 1, 498, 300},
                          {"15 stays", 2, 15, 0, 2, -1, -1},
                          {"30 stays", 2, 30, 0, 2, -1, -1},
                          {"31 steps up", 2, 31, 0, 3, 498, 300},
                          {"the same rate twice: no step", 2, 14, 14, 2, -1, -1},
                          {"floor: no step below 0, values still recomputed", 0, 10, 0, 0, 500, 100},
                          {"top stays at the top", 5, 75, 0, 5, 495, 600}};
    for (const Case& c : cases) {
        QualitySettings::SetQualityLevel(c.level);
        // Each case gets its own system, destroyed at the end of the loop, because a second one
        // beside it would be refused.
        Vant_DynamicOcclusionSystem& s = System();
        s.currentQuality = c.level;
        s.lastFPS = c.lastFPS;
        // 1234 and -5 are values the formulas don't give for these cases, so finding them
        // afterwards proves that nothing was written.
        camera.farClipPlane = 1234;
        Shader::SetGlobalMaximumLOD(-5);
        // Twice the frames over two seconds gives back exactly the rate of the case: 14 becomes 28
        // / 2.
        s.CheckFrameRate(uint64_t(c.fps) * 2, 2.0);
        EXPECT_EQ(s.FramesPerSec, c.fps) << c.name;
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.levelAfter) << c.name;
        EXPECT_EQ(s.currentQuality, c.levelAfter) << c.name << ": read after the check";
        EXPECT_EQ(camera.farClipPlane, c.farPlane < 0 ? 1234.0f : c.farPlane) << c.name;
        EXPECT_EQ(Shader::globalMaximumLOD(), c.shaderLod < 0 ? -5 : c.shaderLod) << c.name;
        DestroyImmediate(&s.gameObject());
    }
}

TEST_F(OcclusionFixture, ZeroRealTimeAndHalfwayRatesAreHandled) {
    Vant_DynamicOcclusionSystem& s = System();
    // Frames were counted but no time passed, so the division must be skipped and the rate stays
    // 0.
    s.CheckFrameRate(10, 0.0);
    EXPECT_EQ(s.FramesPerSec, 0) << "no real time: no rate";
    // 45 / 2 = 22.5 must give 22, which rules out rounding halves up. The 23.5 below must give 24,
    // which rules out cutting off the fraction. Only both together prove rounding to even.
    s.CheckFrameRate(45, 2.0);
    EXPECT_EQ(s.FramesPerSec, 22) << "22.5 rounds to the even neighbour";
    s.CheckFrameRate(47, 2.0);
    EXPECT_EQ(s.FramesPerSec, 24) << "23.5 rounds to the even neighbour";
}

TEST_F(OcclusionFixture, TerrainValuesForSixLevels) {
    Vant_DynamicOcclusionSystem& s = System();
    // The detail distance is the last rate plus 30, kept between 30 and 90: 10 gives 40, 75 stops
    // at 90 and -40 stops at 30. The tree distance is twice that.
    struct Case {
        int lastFPS;
        float detail, tree;
    };
    for (Case c : {Case{10, 40, 80}, Case{75, 90, 180}, Case{-40, 30, 60}}) {
        s.lastFPS = c.lastFPS;
        // The result is independent of any terrain in the scene. For level 2 of 6 the pixel error
        // is 5 × 6 - 2 = 28, the base map distance half the far plane, 498 / 2 = 249, and the full
        // tree count 50 / 6 - 2 = 6 in whole numbers.
        const auto t = s.TerrainSettingsFor(2, 6, 2, 0, 498);
        EXPECT_EQ(t.detailObjectDistance, c.detail) << "lastFPS " << c.lastFPS;
        EXPECT_EQ(t.treeDistance, c.tree) << "lastFPS " << c.lastFPS;
        EXPECT_EQ(t.treeBillboardDistance, c.detail);
        EXPECT_EQ(t.heightmapPixelError, 28);
        EXPECT_EQ(t.basemapDistance, 249);
        EXPECT_EQ(t.treeMaximumFullLODCount, 6);
    }
    // At the lowest level the number of terrains decides whether details are drawn at all: one
    // keeps them, a second turns them off.
    EXPECT_EQ(s.TerrainSettingsFor(0, 6, 0, 1, 500).detailObjectDensity, 1) << "level 0, one terrain";
    EXPECT_EQ(s.TerrainSettingsFor(0, 6, 0, 2, 500).detailObjectDensity, 0) << "level 0, two terrains";

    // A quality step that changes the terrain quality gives an active terrain its settings.
    Terrain& terrain = GameObject::Create("terrain", scene).AddComponent<Terrain>();
    QualitySettings::SetQualityLevel(2);
    s.currentQuality = 2;
    // The last terrain quality must differ from the current level, or the terrain would not be
    // given new settings.
    s.lastQuality = 0;
    // The last rate must differ from the current one too, since the same rate twice causes no
    // step. The expected 10 + 30 shows that the new rate has been stored before the distances are
    // worked out.
    s.lastFPS = 0;
    s.FramesPerSec = 10;
    camera.farClipPlane = 600;
    // Called directly, without measuring frames, which is why the rate is set by hand above.
    s.CalculateQuality();
    EXPECT_EQ(terrain.detailObjectDistance, 40) << "lastFPS 10 + 30";
    EXPECT_EQ(terrain.treeDistance, 80);
    EXPECT_EQ(terrain.heightmapPixelError, 28) << "5 x 6 - 2";
    EXPECT_EQ(terrain.treeMaximumFullLODCount, 6) << "50 div 6 - 2";
    EXPECT_EQ(terrain.heightmapMaximumLOD, 0);
}

TEST_F(OcclusionFixture, PassRunsEveryFrameAboveLevelZeroAndOnceASecondAtZero) {
    MeshRenderer& r = Box("box", {0, 0, 10});
    Vant_DynamicOcclusionSystem& s = System();
    engine.Step(1.0f / 60);
    ASSERT_TRUE(r.enabled());
    // Set after the first frame so that the level the test wants is the one the pass reads next.
    s.currentQuality = 2;
    // Half a turn about y puts the box behind the camera without moving it, so only a new pass can
    // change its renderer.
    camObject.transform().SetRotation(glm::quat(glm::vec3(0, glm::radians(180.0f), 0)));
    // Two frames make sure a whole pass runs after the turn.
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    EXPECT_FALSE(r.enabled()) << "level 2: the next frame's pass hides what left the view";

    // GLM takes w first, so this is no rotation and the box is in view again.
    camObject.transform().SetRotation(glm::quat(1, 0, 0, 0));
    engine.Step(1.0f / 60);
    engine.Step(1.0f / 60);
    ASSERT_TRUE(r.enabled());
    s.currentQuality = 0;
    engine.Step(1.0f / 60);  // the pass now waits a game-second
    // The turn happens while the pass is waiting, so the renderer must keep its old state until
    // the wait is over.
    camObject.transform().SetRotation(glm::quat(glm::vec3(0, glm::radians(180.0f), 0)));
    // These 30 frames end within the wait; the 40 that follow carry the game past it.
    engine.RunFrames(30);
    EXPECT_TRUE(r.enabled()) << "level 0: no pass within the second";
    engine.RunFrames(40);
    EXPECT_FALSE(r.enabled()) << "level 0: the pass after a second";
}

TEST_F(OcclusionFixture, WhatThePassDecides) {
    MeshRenderer& inView = Box("in view", {0, 0, 10});
    // At 10 m the view ends at x = 10.26, so a centre at 40 is far outside.
    MeshRenderer& offScreen = Box("centre off screen", {40, 0, 10});
    MeshRenderer& behind = Box("behind the camera", {0, 0, -10});
    // 30 m ahead on the view axis, so the line to it must pass the wall at 20 m.
    MeshRenderer& occluded = Box("behind a wall", {0, 0, 30});
    // In view and nearer than the wall, so the only collider on the line to it is its own.
    MeshRenderer& ownCollider = Box("with its own collider", {3, 0, 12});
    ownCollider.gameObject().AddComponent<BoxCollider>();
    GameObject& wall = GameObject::Create("wall", scene);
    wall.transform().SetPosition({0, 0, 20});
    // The wall has no managed tag: it blocks the view without being switched by the pass itself.
    wall.AddComponent<BoxCollider>().size = {10, 10, 1};

    // Both sounds are behind the camera, which shows that they are judged by distance and not by
    // view. At 99 m the source stays on with its distance as priority, and at exactly 100 m it is
    // off.
    GameObject& near = Tagged("sound 99 m", "Occ", {0, 0, -99});
    AudioSource& a99 = near.AddComponent<AudioSource>();
    GameObject& far = Tagged("sound 100 m", "Occ", {0, 0, -100});
    AudioSource& a100 = far.AddComponent<AudioSource>();
    for (AudioSource* a : {&a99, &a100}) {
        a->spatialBlend = 1;
        a->maxDistance = 50;
    }
    Light& lit = Tagged("light in view", "Occ", {0, 2, 10}).AddComponent<Light>();
    Light& away = Tagged("light behind", "Occ", {0, 2, -10}).AddComponent<Light>();
    // In the view like the first light, but 5 m behind the wall, so only the hidden test can lower
    // it.
    Light& hiddenLight = Tagged("light behind the wall", "Occ", {0, 0, 25}).AddComponent<Light>();
    // The two lights start in the opposite of their expected modes, so a pass that left lights
    // alone would fail.
    away.renderMode = LightRenderMode::Auto;
    lit.renderMode = LightRenderMode::ForceVertex;

    Vant_DynamicOcclusionSystem& s = System();
    s.OcclusionPass();
    EXPECT_TRUE(inView.enabled());
    EXPECT_FALSE(offScreen.enabled()) << "its centre is off screen";
    EXPECT_FALSE(behind.enabled());
    EXPECT_FALSE(occluded.enabled());
    EXPECT_TRUE(ownCollider.enabled()) << "its own collider does not hide it";
    EXPECT_TRUE(a99.enabled());
    EXPECT_EQ(a99.priority, 99);
    EXPECT_FALSE(a100.enabled());
    EXPECT_EQ(lit.renderMode, LightRenderMode::Auto);
    EXPECT_EQ(away.renderMode, LightRenderMode::ForceVertex);
    EXPECT_EQ(hiddenLight.renderMode, LightRenderMode::ForceVertex);

    // Shadows-only hiding when the level has cascades and fast mode is off.
    QualitySettings::SetShadowCascades(2);
    s.fastMethod = false;
    // The first pass disabled this renderer; it is switched on again to show that the pass now
    // leaves it on and hides it another way.
    offScreen.SetEnabled(true);
    s.OcclusionPass();
    // An object outside the view can still throw a shadow into it, so it stays enabled and casts
    // shadows only.
    EXPECT_TRUE(offScreen.enabled());
    EXPECT_EQ(offScreen.shadowCastingMode, ShadowCastingMode::ShadowsOnly);
    EXPECT_FALSE(offScreen.receiveShadows);
    // The enabled flag alone doesn't tell whether something is seen: a renderer left on for its
    // shadow counts as not visible.
    EXPECT_FALSE(s.GetVisibleRenderer(offScreen));
    EXPECT_TRUE(s.GetVisibleRenderer(inView));

    // Five boxes were made, so four remain. The reference behind is dead after this line.
    DestroyImmediate(&behind.gameObject());
    s.OcclusionPass();
    EXPECT_EQ(s.gRenderersFiltered.size(), 4u) << "a destroyed entry leaves the list";
}

TEST_F(OcclusionFixture, StillObjectsMovedAreFollowedAndNeitherTheirWholeNorTrafficNorTriggersHideThem) {
    // A tree: the collider on the whole, the crown a tagged child.
    GameObject& tree = GameObject::Create("tree", scene);
    tree.isStatic = true;
    tree.transform().SetPosition({0, 0, 15});
    // The collider reaches from z = 13 to 17 and encloses the crown's centre, so the line from the
    // camera to the crown meets it first.
    tree.AddComponent<BoxCollider>().size = {4, 8, 4};
    MeshRenderer& crown = Box("crown", {0, 1, 15});
    crown.gameObject().isStatic = true;
    crown.transform().SetParent(&tree.transform());
    // A post: a solid sibling of the pole around the pole's centre, under a whole with a trigger.
    GameObject& post = GameObject::Create("post", scene);
    post.transform().SetParent(&tree.transform());
    // This puts the post at x = 2, z = 15, where the pole's centre lies inside it.
    post.transform().SetLocalPosition({2, 0, 0});
    post.AddComponent<BoxCollider>().size = {0.5f, 6, 0.5f};
    MeshRenderer& pole = Box("pole", {2, 0, 15});
    pole.transform().SetParent(&tree.transform());
    // A still sign, and a far-switch lamp, both moved after the lists are built.
    MeshRenderer& sign = Box("sign", {0, 0, 8});
    sign.gameObject().isStatic = true;
    GameObject& lamp = Tagged("lamp", "Far", {0, 0, 10});
    lamp.isStatic = true;
    // A bus right in front of the camera.
    GameObject& bus = GameObject::Create("bus", scene);
    // The bus is larger than the boxes and lies across the line to each of them. It is the Player
    // layer that keeps it from hiding them.
    bus.SetLayer(LayerMask::NameToLayer("Player"));
    bus.transform().SetPosition({0, 0, 4});
    bus.AddComponent<BoxCollider>().size = {3, 3, 2};
    // And a waypoint's trigger volume.
    GameObject& waypoint = GameObject::Create("waypoint", scene);
    waypoint.transform().SetPosition({0, 0, 6});
    BoxCollider& volume = waypoint.AddComponent<BoxCollider>();
    // The trigger also crosses those lines, between z = 5.5 and 6.5, and is bigger than a unit
    // box, so only isTrigger lets the view through.
    volume.size = {3, 3, 1};
    volume.isTrigger = true;

    // The far switch works at half of this, so 50 m is the limit for the lamp.
    camera.farClipPlane = 100;
    Vant_DynamicOcclusionSystem& s = System();
    s.OcclusionPass();
    EXPECT_TRUE(crown.enabled()) << "the collider of its own tree does not hide it";
    EXPECT_TRUE(pole.enabled()) << "nor one of another part of its whole";
    EXPECT_TRUE(sign.enabled()) << "neither the player's bus nor a trigger volume hides the world";
    EXPECT_TRUE(lamp.activeSelf());

    sign.transform().SetPosition({0, 0, -8});
    // Only the tree is moved; the crown is marked still and follows as its child. Its place must
    // be read again in the pass, or it would still count as in view.
    tree.transform().SetPosition({60, 0, 15});
    // 70 m is inside the far plane of 100 but beyond its half, so the switch and not the camera's
    // own limit is tested.
    lamp.transform().SetPosition({0, 0, 70});
    s.OcclusionPass();
    EXPECT_FALSE(sign.enabled()) << "moved behind the camera";
    EXPECT_FALSE(crown.enabled()) << "moved off screen with its tree";
    EXPECT_FALSE(lamp.activeSelf()) << "moved beyond half the far plane";
}

TEST_F(OcclusionFixture, FarObjectsSurviveLoadsAndDeactivation) {
    Box("anchor", {0, 0, 10});  // the far switch runs only with managed objects
    GameObject& farObject = Tagged("far", "Far", {0, 0, 900});
    camera.farClipPlane = 1000;
    Vant_DynamicOcclusionSystem& s = System();
    // The limit is 1000 / 2 = 500 m and the object is 900 m away.
    s.OcclusionPass();
    EXPECT_FALSE(farObject.activeSelf()) << "beyond half the far plane";

    const int before = s.restarts;
    // Each load makes the system build its lists again while the far object is inactive. A search
    // among active objects only would lose it, and nothing would ever switch it back on.
    for (int i = 0; i < 10; ++i) SceneManager::sceneLoaded.Raise(scene, LoadSceneMode::Additive);
    EXPECT_EQ(s.restarts - before, 10) << "one restart per load";
    ASSERT_EQ(s.gObjectsForDisable.size(), 1u) << "the switched-off object is found again";
    // Now 100 m away, well inside the 500 m limit.
    farObject.transform().SetPosition({0, 0, 100});
    s.OcclusionPass();
    EXPECT_TRUE(farObject.activeSelf()) << "it returns when the camera nears";

    farObject.transform().SetPosition({0, 0, 900});
    s.OcclusionPass();
    // Must hold before the system is switched off, or the next check would pass without the object
    // having been given back.
    ASSERT_FALSE(farObject.activeSelf());
    s.SetEnabled(false);
    EXPECT_TRUE(farObject.activeSelf()) << "a switched-off system gives its objects back";
}

// The first system to become active holds the instance; the second disables itself and does not
// react to scene loads, so lists and quality are handled once.
TEST_F(OcclusionFixture, ASecondSystemRefusesAndDestroyedCamerasAreTakenAgain) {
    Vant_DynamicOcclusionSystem& first = System();
    Vant_DynamicOcclusionSystem& second = System();
    EXPECT_EQ(Vant_DynamicOcclusionSystem::_Instance.Get(), &first);
    EXPECT_FALSE(second.enabled());
    const int before = first.restarts, secondBefore = second.restarts;
    SceneManager::sceneLoaded.Raise(scene, LoadSceneMode::Single);
    EXPECT_EQ(first.restarts - before, 1);
    EXPECT_EQ(second.restarts, secondBefore);

    GameObject& other = GameObject::Create("other cam", scene);
    Camera& replacement = other.AddComponent<Camera>();
    DestroyImmediate(&camObject);
    // The tag is given only after the old camera is gone, so there is never more than one main
    // camera to choose from. The fixture's camera references are dead by now.
    other.SetTag("MainCamera");
    // The pass finds its camera destroyed and takes the tagged one before it judges anything.
    first.OcclusionPass();
    EXPECT_EQ(first.cam.Get(), &replacement);
}

TEST_F(OcclusionFixture, StatisticsText) {
    Box("box", {0, 0, 10});
    Vant_DynamicOcclusionSystem& s = System();
    Text& label = GameObject::Create("label", scene).AddComponent<Text>();
    // No frame or pass is run in this test, so the counts come from what the system gathered on
    // activation. The total for sounds, lights and flares is 1 although the box carries none of
    // them.
    s.debug = &label;
    s.FramesPerSec = 60;
    s.ms = 0.5;
    s.UpdateText();
    EXPECT_EQ(
        label.text,
        "[Current Quality: L2] [to: 60 FPS][Latency: 0.5 ms]\n[Renderers: 1 of 1]\n[GObjects: 1 and 0]\n"
        "[AudioSources: 0 of 1]\n[Lights: 0 of 1]\n[LensFlares: 0 of 1]\n[Terrains: 0 of 0]");
}

}  // namespace
