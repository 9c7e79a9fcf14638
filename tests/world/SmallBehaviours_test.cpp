// The small world behaviours: the smoke trail's growth, the scale pulse's turning points, the
// terrain surface lookups (and their answers without a terrain), the wandering prop, the tree and
// mute settings, the random material, the performance-test driver and the event-system check.
#include "WorldFixture.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Terrain.h"
#include "platform/ui/EventSystem.h"
#include "platform/vehicle/DrivingCamera.h"
#include "ui/Vant_UIManager.h"
#include "world/Vant_AudioBehaviour.h"
#include "world/Vant_AutoMovimientoMedusa.h"
#include "world/Vant_EventSystemChecker.h"
#include "world/Vant_LineRenderSmoke.h"
#include "world/Vant_PerformanceTest.h"
#include "world/Vant_RandomMat.h"
#include "world/Vant_ScalePingPong.h"
#include "world/Vant_SeinSound.h"
#include "world/Vant_TerrainSurface.h"
#include "world/Vant_TreeContainer.h"
#include "world/Vant_WiperSound.h"

#include <vector>

using namespace trayek;
using world_test::WorldTest;

namespace {

// Adds nothing to WorldTest; it gives these tests a suite name of their own.
struct SmallTest : WorldTest {};

// The line starts with 2 points and gains one every 0.25 s, so reaching 10 takes 8 x 0.25 = 2 s,
// which is the length of the first run.
TEST_F(SmallTest, SmokeGrowsOnePointAQuarterSecondUpToTen) {
    GameObject& g = GameObject::Create("Exhaust");
    g.transform().SetPosition({1, 0.5f, -5});
    LineRenderer& line = g.AddComponent<LineRenderer>();
    g.AddComponent<Vant_LineRenderSmoke>();
    engine.Step(0.01f);
    EXPECT_EQ(line.positionCount(), 2);
    engine.Run(2.0f, 0.01f);
    EXPECT_EQ(line.positionCount(), 10);
    // Five more seconds would be time for 20 further points, so this checks the limit and not just
    // the growth.
    engine.Run(5.0f, 0.01f);
    EXPECT_EQ(line.positionCount(), 10);
    // Point 0 stays at the exhaust; the others have risen.
    EXPECT_EQ(line.GetPosition(0), g.transform().position());
    // The bound is 0.5 + 0.375 = 0.875, measured against the exhaust's own height of 0.5.
    EXPECT_GT(line.GetPosition(9).y, 0.5f + 0.25f * 1.5f);
}

TEST_F(SmallTest, ThePulseTurnsBackNearItsEnds) {
    GameObject& g = GameObject::Create("Marker");
    Vant_ScalePingPong& p = g.AddComponent<Vant_ScalePingPong>();
    p.target = 1.2f;
    p.speed = 1;
    p.StartPingPong();
    std::vector<float> turns;  // the scale at each turn
    // A turn is seen as a change of currentTargetScale, so the goal is first read after
    // StartPingPong; read earlier, the start itself could count as a turn.
    glm::vec3 goal = p.currentTargetScale;
    // The cap of 3000 steps, 30 s of game time, ends the test if the pulse never turns.
    for (int i = 0; i < 3000 && turns.size() < 4; ++i) {
        engine.Step(0.01f);
        if (p.currentTargetScale != goal) {
            turns.push_back(g.transform().localScale().x);
            goal = p.currentTargetScale;
        }
    }
    ASSERT_EQ(turns.size(), 4u);
    for (size_t i = 0; i < turns.size(); ++i) {
        // The first turn is at the large end, so even entries are upper turns and odd ones lower
        // turns.
        if (i % 2 == 0) {
            EXPECT_GT(turns[i], 1.142f) << "turn " << i;
            EXPECT_LT(turns[i], 1.146f) << "turn " << i;
        } else {
            EXPECT_LT(turns[i], 1.058f) << "turn " << i;
            EXPECT_GT(turns[i], 1.054f) << "turn " << i;
        }
    }
    // Stopping midway must put the scale back to exactly 1, not leave it where the pulse was.
    p.StopPingPong();
    EXPECT_EQ(g.transform().localScale(), glm::vec3(1.0f));
}

TEST_F(SmallTest, TerrainSurfaceFindsTheMainTextureAndAnswersWithoutATerrain) {
    glm::vec3 inside(30, 0, 10);
    // Without a terrain the mix is empty and the main texture is 0, so a caller gets a usable
    // index in either case.
    EXPECT_TRUE(Vant_TerrainSurface::GetTextureMix(inside).empty()) << "no terrain";
    EXPECT_EQ(Vant_TerrainSurface::GetMainTexture(inside), 0);

    GameObject& g = GameObject::Create("Terrain");
    g.transform().SetPosition({0, 0, 0});
    Terrain& t = g.AddComponent<Terrain>();
    t.size = {100, 10, 50};
    t.alphamapWidth = 2;
    t.alphamapHeight = 1;
    t.alphamapLayers = 3;
    // Two cells of three weights each. The terrain is 100 wide, so the first cell covers x from 0
    // to 50 and the second from 50 to 100.
    t.alphamaps = {1, 0, 0, 0.2f, 0.5f, 0.5f};
    struct Case {
        const char* name;
        glm::vec3 at;
        int main;
        size_t weights;
    };
    // x = 70 gives 70 / 100 x 2 = 1.4, the second cell, where layers 1 and 2 tie at 0.5. x = -40
    // gives -0.8, which a plain cast to int would turn into cell 0, so the sign has to be checked
    // too. Outside the terrain the main texture is 0, the same answer as for a real layer 0; only
    // the number of weights tells them apart.
    for (Case c :
         {Case{"first cell", {10, 0, 10}, 0, 3}, Case{"a tie: the first wins", {70, 0, 10}, 1, 3},
          Case{"beyond the far edge", {130, 0, 10}, 0, 0}, Case{"before the corner", {-40, 0, 10}, 0, 0},
          Case{"beyond the length", {10, 0, 80}, 0, 0}}) {
        EXPECT_EQ(Vant_TerrainSurface::GetMainTexture(c.at), c.main) << c.name;
        EXPECT_EQ(Vant_TerrainSurface::GetTextureMix(c.at).size(), c.weights) << c.name;
    }
    t.alphamaps = {0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Vant_TerrainSurface::GetMainTexture({10, 0, 10}), 0) << "all weights 0";
    // Width, height and layers still promise six weights, so the lookup has to check the array's
    // real length before it reads.
    t.alphamaps.clear();
    EXPECT_EQ(Vant_TerrainSurface::GetMainTexture({10, 0, 10}), 0) << "a splat map shorter than its size";
}

TEST_F(SmallTest, AWanderingPropStaysAtItsHeight) {
    GameObject& g = GameObject::Create("Medusa");
    g.transform().SetPosition({5, 2, 5});
    Vant_AutoMovimientoMedusa& m = g.AddComponent<Vant_AutoMovimientoMedusa>();
    engine.Step(0.02f);
    glm::vec3 first = m.Target();
    EXPECT_EQ(first.y, 2);
    EXPECT_LE(std::abs(first.x - 5), 3);
    // Adds up the length of the path rather than the distance from the start, so a prop that
    // wanders back still counts as moving. The 1000 steps cover 20 s, enough for at least three
    // new points even at 6 s each.
    float moved = 0;
    glm::vec3 last = g.transform().position();
    for (int i = 0; i < 1000; ++i) {
        engine.Step(0.02f);
        EXPECT_EQ(g.transform().position().y, 2);
        moved += glm::length(g.transform().position() - last);
        last = g.transform().position();
    }
    EXPECT_GT(moved, 1);
    EXPECT_NE(m.Target(), first) << "a new point every 3 to 6 s";
}

TEST_F(SmallTest, TreesFollowTheTreeSettingWhileActive) {
    GameObject& trees = GameObject::Create("Trees");
    GameObject& holder = GameObject::Create("Tree Container");
    // The container sits on a different object from the trees it switches. On the trees themselves
    // it would go inactive with them and miss the toggle that brings them back.
    holder.AddComponent<Vant_TreeContainer>().container = Ref<GameObject>(&trees);
    Vant_UIManager::OnTreeToggle.Raise();
    EXPECT_FALSE(trees.activeSelf());
    Vant_UIManager::OnTreeToggle.Raise();
    EXPECT_TRUE(trees.activeSelf());
    holder.SetActive(false);
    Vant_UIManager::OnTreeToggle.Raise();
    EXPECT_TRUE(trees.activeSelf()) << "an inactive container does not listen";
}

TEST_F(SmallTest, AudioFollowsTheStoredMuteAndTheHud) {
    // Stored before the component exists, because no event is raised for the first check: the
    // silence must come from the setting.
    Vant_EasySaveManager::SetMute(true);
    GameObject& g = GameObject::Create("Ambience");
    AudioSource& source = g.AddComponent<AudioSource>();
    g.AddComponent<Vant_AudioBehaviour>();
    engine.Step(0.02f);
    EXPECT_EQ(source.volume, 0);
    // Only the event is raised and the stored mute stays true, so the volume has to follow the
    // event's argument.
    Vant_UIManager::OnMute.Raise(false);
    EXPECT_EQ(source.volume, 1);
    Vant_UIManager::OnMute.Raise(true);
    EXPECT_EQ(source.volume, 0);
}

TEST_F(SmallTest, RandomMaterialWithNoneToPickKeepsTheRenderersOwn) {
    GameObject& g = GameObject::Create("Prop");
    // Kept inactive while the renderer list is filled, so the component first runs with its fields
    // in place. The material list is still empty then, and picking from it must be skipped.
    g.SetActive(false);
    g.AddComponent<MeshFilter>(PrimitiveType::Box);
    MeshRenderer& r = g.AddComponent<MeshRenderer>();
    auto own = Material::Named("Own");
    r.SetSharedMaterial(own);
    Vant_RandomMat& rm = g.AddComponent<Vant_RandomMat>();
    rm.rend = {Ref<MeshRenderer>(&r)};
    g.SetActive(true);
    EXPECT_EQ(r.sharedMaterial(), own);
    g.SetActive(false);
    auto a = Material::Named("A"), b = Material::Named("B");
    rm.mats = {a, b};
    // Activating the object again makes a new choice, this time from two materials. The pick is
    // random, so either one is accepted.
    g.SetActive(true);
    EXPECT_TRUE(r.sharedMaterial() == a || r.sharedMaterial() == b);
}

TEST_F(SmallTest, PerformanceTestStepsTheCameraAndWraps) {
    GameObject& c = GameObject::Create("Main Camera");
    c.SetTag("MainCamera");
    c.AddComponent<Camera>();
    GameObject& g = GameObject::Create("Perf");
    Vant_PerformanceTest& p = g.AddComponent<Vant_PerformanceTest>();
    // With an empty list there is no index to wrap to and no place to read, so the call has to
    // return before doing either.
    p.SetCamera();  // no places: nothing happens
    EXPECT_EQ(p.camIndex, 0);
    p.camPos = {{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    std::vector<float> xs;
    for (int i = 0; i < 4; ++i) {
        p.SetCamera();
        xs.push_back(c.transform().position().x);
    }
    // The index moves on before the camera does, so the first call goes to the second place, 10.
    // The third call wraps to 0, and the fourth shows that the cycle goes on.
    EXPECT_EQ(xs, (std::vector<float>{10, 20, 0, 10}));
    GameObject& other = GameObject::Create("Other");
    p.ToggleSceneObject(&other);
    EXPECT_FALSE(other.activeSelf());
    p.ToggleSceneObject(nullptr);
}

TEST_F(SmallTest, TheEventSystemCheckAddsOneOnlyWhenThereIsNone) {
    GameObject::Create("Canvas").AddComponent<Vant_EventSystemChecker>();
    GameObject* made = GameObject::Find("EventSystem");
    ASSERT_TRUE(made);
    ASSERT_TRUE(made->GetComponent<StandaloneInputModule>());
    EXPECT_TRUE(made->GetComponent<StandaloneInputModule>()->forceModuleActive);
    // The second check finds the EventSystem made by the first and leaves it alone, so the count
    // stays at 1.
    GameObject::Create("Canvas 2").AddComponent<Vant_EventSystemChecker>();
    EXPECT_EQ(FindObjectsOfType<EventSystem>().size(), 1u);
}

}  // namespace

namespace {

TEST_F(SmallTest, WiperStrokesAreHeardOnlyFromTheCabinAndTheIndicatorTicks) {
    GameObject& g = GameObject::Create("Wipers");
    Vant_WiperSound& wiper = g.AddComponent<Vant_WiperSound>();
    Vant_SeinSound& sein = g.AddComponent<Vant_SeinSound>();
    // Raised after the component is added, since it knows the view only from these events.
    DrivingCamera::OnTopView.Raise();
    wiper.WiperUp();
    EXPECT_EQ(Plays("Wiper_Up"), 0) << "outside the cabin";
    DrivingCamera::OnCabinView.Raise();
    wiper.WiperUp();
    wiper.WiperDown();
    // Exactly one: the stroke made outside the cabin was dropped, not kept back until the view
    // changed.
    EXPECT_EQ(Plays("Wiper_Up"), 1);
    EXPECT_EQ(Plays("Wiper_Down"), 1);
    sein.Winker1();
    sein.Winker2();
    EXPECT_EQ(Plays("Winker_1"), 1);
    EXPECT_EQ(Plays("Winker_2"), 1);
}

}  // namespace
