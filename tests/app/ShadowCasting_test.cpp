// The sun's shadows drawn offscreen with the game's renderer at the highest quality: a block over
// a white ground darkens the ground beside it where the sun throws its shadow, as its renderer's
// shadow casting says (on: seen and casting; off: seen, no shadow; shadows only: not seen, its
// shadow still on the ground), and a shadow stays with a block that moves while the view stands
// still. Needs a GL 3.3 context (SDL's offscreen driver gives one); without one the test is skipped.
#include "DemoPictures.h"
#include "app/backends/AppWindow.h"
#include "app/backends/GameView.h"
#include "app/backends/PixelImage.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace trayek {
namespace {

constexpr int kWidth = 160, kHeight = 160;

struct ShadowCasting : ::testing::Test {
    AppWindow window;

    void SetUp() override {
        std::string error;
        if (!app_test::OpenHiddenWindow(window, kWidth, kHeight, error))
            GTEST_SKIP() << "no GL 3.3 context here: " << error;
    }

public:
    static MeshRenderer& Block(const char* name, const char* mesh, glm::vec3 at, glm::vec3 size, Color c) {
        GameObject& g = GameObject::Create(name);
        g.transform().SetPosition(at);
        g.transform().SetLocalScale(size);
        PrimitiveType type{};
        EXPECT_TRUE(Mesh::ParsePrimitive(mesh, type));
        g.AddComponent<MeshFilter>().mesh = Mesh::Primitive(type);
        MeshRenderer& r = g.AddComponent<MeshRenderer>();
        auto m = std::make_shared<Material>(std::string(name) + " Look");
        m->color = c;
        r.SetSharedMaterial(m);
        return r;
    }
};

// What the camera straight above the middle sees of the ground beside the block: the middle, and
// 3 m to either side across the sun's way.
struct Look {
    glm::ivec3 middle, left, right;
};

Look LookAt(const PixelImage& p) {
    auto at = [&](int x) {
        const size_t i = size_t(((kHeight / 2) * p.width + x) * 4);
        return glm::ivec3(p.rgba[i], p.rgba[i + 1], p.rgba[i + 2]);
    };
    return {at(kWidth / 2), at(kWidth / 2 - 14), at(kWidth / 2 + 14)};
}

// The sun shines from the east (+x) at 45 degrees, so a block 4 m tall at the middle throws its
// shadow 4 m west of it, on one side of the picture; the ground is white, the block red.
struct Yard {
    Engine engine{1};
    MeshRenderer* block = nullptr;

    Yard() {
        SceneManager::CreateScene("Shadows");
        QualitySettings::SetQualityLevel(QualitySettings::count() - 1);
        RenderSettings::fog = false;
        RenderSettings::ambientLight = Color(0.2f, 0.2f, 0.2f);
        RenderSettings::ambientIntensity = 1;
        GameObject& cam = GameObject::Create("Main Camera");
        cam.SetTag("MainCamera");
        cam.transform().SetPosition({0, 30, 0});
        cam.transform().LookAt({0, 0, 0}, {0, 0, 1});
        Camera& camera = cam.AddComponent<Camera>();
        camera.clearFlags = CameraClearFlags::SolidColor;
        camera.backgroundColor = Color::black;
        GameObject& sunObject = GameObject::Create("Sun");
        sunObject.transform().LookAt(glm::vec3(-1, -1, 0));
        Light& sun = sunObject.AddComponent<Light>();
        sun.type = LightType::Directional;
        sun.intensity = 1;
        sun.color = Color::white;
        sun.shadows = LightShadows::Hard;
        sun.shadowStrength = 1;
        RenderSettings::sun = Ref<Light>(&sun);
        ShadowCasting::Block("Ground", "Plane", {0, 0, 0}, {4, 1, 4}, Color::white);
        block = &ShadowCasting::Block("Block", "Box", {0, 2, 0}, {2, 4, 2}, Color(1, 0, 0));
        engine.RunFrames(2);
    }
};

bool Red(glm::ivec3 c) { return c.x > 150 && c.y < 80; }
// One side in shadow, the other in the sun.
bool Shadowed(const Look& l) { return std::min(l.left.y, l.right.y) < std::max(l.left.y, l.right.y) / 2; }

TEST_F(ShadowCasting, TheBlocksShadowFollowsItsRenderersShadowCasting) {
    struct Case {
        const char* name;
        ShadowCastingMode mode;
        bool blockSeen, shadowSeen;
    } cases[] = {
        {"on", ShadowCastingMode::On, true, true},
        {"off", ShadowCastingMode::Off, true, false},
        {"shadows only", ShadowCastingMode::ShadowsOnly, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Yard yard;
        yard.block->shadowCastingMode = c.mode;
        GameView view(window);
        std::string error;
        ASSERT_TRUE(view.Init(error)) << error;
        view.Draw();
        const Look l = LookAt(view.Capture());
        EXPECT_GT(std::max(l.left.y, l.right.y), 150) << "the ground in the sun";
        EXPECT_EQ(Red(l.middle), c.blockSeen) << "the red block at the middle";
        EXPECT_EQ(Shadowed(l), c.shadowSeen)
            << "the shadow beside the block: " << l.left.y << " and " << l.right.y;
    }
}

// The view and the sun stand still, so what stands still keeps its shadow from frame to frame;
// a block that moves away takes its shadow with it at once.
TEST_F(ShadowCasting, AMovingBlockTakesItsShadowAlongWhileTheViewStandsStill) {
    Yard yard;
    GameView view(window);
    std::string error;
    ASSERT_TRUE(view.Init(error)) << error;
    view.Draw();
    ASSERT_TRUE(Shadowed(LookAt(view.Capture())));
    yard.block->transform().SetPosition({0, 2, 15});  // out of the picture
    yard.engine.RunFrames(1);
    view.Draw();
    const Look l = LookAt(view.Capture());
    EXPECT_FALSE(Red(l.middle));
    EXPECT_FALSE(Shadowed(l)) << l.left.y << " and " << l.right.y;
}

}  // namespace
}  // namespace trayek
