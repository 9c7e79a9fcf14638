// The render world's grid of still renderers: still boxes are seen and handed to the draw walk
// exactly where moving ones would be, across cell and block edges and in negative cells; a still
// box that moves (by itself or through its parent) is followed; boxes whose cells leave every
// view report leaving it once.
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace trayek;

namespace {
struct StaticIndexTest : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    Camera* camera = nullptr;

    void SetUp() override {
        GameObject& c = GameObject::Create("cam", scene);
        c.SetTag("MainCamera");
        camera = &c.AddComponent<Camera>();
        camera->farClipPlane = 200;
        camera->SetAspect(1);
    }
    MeshRenderer& Box(const std::string& name, glm::vec3 position, bool still = true) {
        GameObject& g = GameObject::Create(name, scene);
        g.isStatic = still;
        g.transform().SetPosition(position);
        g.AddComponent<MeshFilter>(PrimitiveType::Box);
        return g.AddComponent<MeshRenderer>();
    }
    std::vector<std::string> Drawn() {
        std::vector<std::string> names;
        RenderWorld::Get().ForEachVisibleMesh(*camera, [&](Renderer& r, const Mesh&, const glm::mat4&) {
            names.push_back(r.gameObject().name);
        });
        std::sort(names.begin(), names.end());
        return names;
    }
};
}  // namespace

TEST_F(StaticIndexTest, StillBoxesAreSeenWhereMovingOnesWouldBe) {
    struct Case {
        const char* name;
        glm::vec3 position;
        bool seen;
    };
    const Case cases[] = {{"ahead", {0, 0, 10}, true},
                          {"ahead across a block edge", {5, 0, 257}, false},  // beyond the far plane
                          {"far ahead near the far plane", {0, 0, 195}, true},
                          {"ahead in a negative cell", {-30, 0, 60}, true},
                          {"behind", {0, 0, -20}, false},
                          {"beside, out of the view", {200, 0, 20}, false},
                          {"straddling the view's edge", {12, 0, 20}, true},
                          {"beyond the far plane", {0, 0, 400}, false}};
    for (const Case& c : cases) {
        Box(std::string("still ") + c.name, c.position);
        Box(std::string("moving ") + c.name, c.position, false);
    }
    engine.Step(0.02f);
    EXPECT_EQ(RenderWorld::Get().indexedCount(), std::size(cases));
    const std::vector<std::string> drawn = Drawn();
    for (const Case& c : cases) {
        for (const char* kind : {"still ", "moving "}) {
            const std::string name = std::string(kind) + c.name;
            GameObject* g = GameObject::Find(name);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->GetComponent<MeshRenderer>()->isVisible(), c.seen) << name;
            EXPECT_EQ(std::count(drawn.begin(), drawn.end(), name), c.seen ? 1 : 0) << name;
        }
    }
}

TEST_F(StaticIndexTest, MovedStillBoxesAreFollowedAndLeavingIsReportedOnce) {
    GameObject& holder = GameObject::Create("holder", scene);
    holder.isStatic = true;
    MeshRenderer& sign = Box("sign", {0, 0, 30});
    sign.transform().SetParent(&holder.transform());
    MeshRenderer& wall = Box("wall", {0, 0, -40});
    MeshRenderer& kiosk = Box("kiosk", {0, 0, 60});  // never moves
    // Shared with the listeners: the engine's teardown after the test still raises the leaving.
    auto held = std::make_shared<std::map<std::string, std::vector<std::string>>>();
    std::map<std::string, std::vector<std::string>>& events = *held;
    int key = 0;
    for (MeshRenderer* r : {&sign, &wall, &kiosk}) {
        const std::string name = r->gameObject().name;
        events[name];
        r->OnBecameVisible.Add(
            Delegate<>::Bind(this, ++key, [held, name] { (*held)[name].push_back("in"); }));
        r->OnBecameInvisible.Add(
            Delegate<>::Bind(this, ++key, [held, name] { (*held)[name].push_back("out"); }));
    }
    engine.Step(0.02f);
    EXPECT_EQ(events["wall"], (std::vector<std::string>{}));

    // The wall is carried in front of the camera, the sign away with its parent.
    wall.transform().SetPosition({0, 0, 50});
    holder.transform().SetPosition({0, 0, -100});
    engine.Step(0.02f);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"kiosk", "wall"}));

    // The camera turns round: the wall's cell leaves the view.
    camera->transform().SetEulerAngles({0, 180, 0});
    engine.Step(0.02f);
    engine.Step(0.02f);
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"sign"}));

    // Switched off while seen, and on again.
    sign.SetEnabled(false);
    engine.Step(0.02f);
    sign.SetEnabled(true);
    engine.Step(0.02f);
    using List = std::vector<std::string>;
    EXPECT_EQ(events["sign"], (List{"in", "out", "in", "out", "in"}));
    EXPECT_EQ(events["wall"], (List{"in", "out"}));
    EXPECT_EQ(events["kiosk"], (List{"in", "out"})) << "its cell left every view";
}
