// Exhaust smoke drawn offscreen with the game's renderer: a line with the smoke shader shows soft
// round puffs at its points (full in the middle, fading to nothing at the rim), nothing between
// them and nothing at the exhaust itself, where a plain line would draw one flat ribbon. Needs a
// GL 3.3 context (SDL's offscreen driver gives one); without one the test is skipped.
#include "DemoPictures.h"
#include "app/backends/AppWindow.h"
#include "app/backends/GameView.h"
#include "app/backends/PixelImage.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/RenderSettings.h"

#include <gtest/gtest.h>

#include <memory>

namespace trayek {
namespace {

constexpr int kWidth = 160, kHeight = 90;

struct SmokePuffs : ::testing::Test {
    AppWindow window;

    void SetUp() override {
        std::string error;
        if (!app_test::OpenHiddenWindow(window, kWidth, kHeight, error))
            GTEST_SKIP() << "no GL 3.3 context here: " << error;
    }

    // A white line 1 m wide, 5 m ahead of a camera over black: its first point above the middle of
    // the view, the next two 2 m to either side of the middle.
    PixelImage Draw(const char* shader) {
        Engine engine(1);
        SceneManager::CreateScene("Smoke");
        RenderSettings::fog = false;
        RenderSettings::ambientLight = Color::white;
        RenderSettings::ambientIntensity = 1;
        GameObject& cam = GameObject::Create("Main Camera");
        cam.SetTag("MainCamera");
        Camera& camera = cam.AddComponent<Camera>();
        camera.clearFlags = CameraClearFlags::SolidColor;
        camera.backgroundColor = Color::black;
        LineRenderer& line = GameObject::Create("Exhaust").AddComponent<LineRenderer>();
        auto m = std::make_shared<Material>("Smoke Test");
        m->shader = shader;
        m->transparent = true;
        line.SetSharedMaterial(m);
        line.startWidth = line.endWidth = 1;
        line.SetPositions({{0, 1.5f, 5}, {-2, 0, 5}, {2, 0, 5}});
        engine.RunFrames(2);
        return app_test::DrawView(window);
    }
};

int Brightness(const PixelImage& p, int x, int y) { return p.rgba[size_t((y * p.width + x) * 4)]; }

TEST_F(SmokePuffs, ASmokeLineIsSoftPuffsAtItsPoints) {
    const PixelImage smoke = Draw("Particles/Smoke");
    ASSERT_EQ(smoke.width, kWidth);
    // 2 m to a side at 5 m is about 31 pixels from the middle; the puffs' radius is about 8.
    const int mid = kHeight / 2;
    for (int x : {80 - 31, 80 + 31}) {
        EXPECT_GT(Brightness(smoke, x, mid), 150) << "the middle of the puff at " << x;
        const int rim = Brightness(smoke, x + 5, mid);
        EXPECT_GT(rim, 10) << "the puff reaches out from its middle";
        EXPECT_LT(rim, Brightness(smoke, x, mid) * 0.6) << "and fades towards its rim";
        EXPECT_EQ(Brightness(smoke, x + 10, mid), 0) << "beyond the rim";
    }
    EXPECT_EQ(Brightness(smoke, 80, mid), 0) << "nothing between the puffs";
    EXPECT_EQ(Brightness(smoke, 80, mid - 24), 0) << "nothing at the exhaust";

    const PixelImage ribbon = Draw("Standard");
    EXPECT_GT(Brightness(ribbon, 80, mid), 150) << "a plain line is one ribbon through its points";
}

}  // namespace
}  // namespace trayek
