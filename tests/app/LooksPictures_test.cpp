// What the player sees up close, drawn offscreen from the demo drive: from the driver's seat the
// road shows through the windscreen (an opaque windscreen, the counter-case, fills the picture
// with its tint), and a passenger waiting at a stop is drawn whole, its body below its head (with
// the figure's body hidden, the counter-case, the spot under the head shows what is behind it).
// Needs a GL 3.3 context (SDL's offscreen driver gives one); without one it is skipped.
#include "app/backends/AppWindow.h"
#include "app/backends/GameView.h"
#include "app/backends/GlApi.h"
#include "app/backends/PixelImage.h"
#include "app/host/GameHost.h"
#include "app/host/HeadlessRunner.h"
#include "app/host/Trace.h"

#include "AppTestSupport.h"
#include "DemoPictures.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Screen.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/vehicle/DrivingCamera.h"
#include "stops/Vant_PassengerBehaviour.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace trayek {
namespace {

constexpr int kWidth = 320, kHeight = 180;

struct LooksPictures : ::testing::Test {
    app_test::TempDir dir;
    AppWindow window;

    void SetUp() override {
        std::string error;
        if (!app_test::OpenHiddenWindow(window, kWidth, kHeight, error))
            GTEST_SKIP() << "no GL 3.3 context here: " << error;
    }

    // The demo drive at noon after `seconds`; `arrange` then sets the scene up, and the world
    // (no HUD) is drawn from the main camera.
    PixelImage Draw(const char* name, double seconds, const std::function<void()>& arrange) {
        return app_test::DrawWorld(
            window, app_test::NoonDemo(seconds, (dir / name).string(), kWidth, kHeight), arrange);
    }

    static glm::ivec3 At(const PixelImage& p, int x, int y) {
        const uint8_t* c = &p.rgba[size_t(4 * (y * p.width + x))];
        return {c[0], c[1], c[2]};
    }
};

// The share of pixels brighter than the windscreen's dark tint: road, pavement, sky, façades.
double BrightShare(const PixelImage& p) {
    int bright = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const uint8_t* c = &p.rgba[size_t(4 * (y * p.width + x))];
            if (0.3 * c[0] + 0.59 * c[1] + 0.11 * c[2] > 45) ++bright;
        }
    return double(bright) / double(p.width * p.height);
}

TEST_F(LooksPictures, TheCabinViewShowsTheRoadThroughTheWindscreen) {
    auto cabin = [](bool opaqueScreen) {
        return [opaqueScreen] {
            for (DrivingCamera* c : FindObjectsOfType<DrivingCamera>())
                c->SwitchView(DrivingCamera::kCabinView);
            if (opaqueScreen) {
                // The counter-case: the windscreens glazed like the side windows, but opaque, as
                // they were before.
                std::shared_ptr<Material> glass;
                auto renderers = FindObjectsOfType<MeshRenderer>();
                for (MeshRenderer* r : renderers)
                    if (!r->sharedMaterials.empty() && r->sharedMaterials[0] &&
                        r->sharedMaterials[0]->name == "BusGlass")
                        glass = r->sharedMaterials[0];
                ASSERT_TRUE(glass);
                glass = Material::Instantiate(*glass);
                glass->transparent = false;
                glass->color.a = 1;
                for (MeshRenderer* r : renderers)
                    if (!r->sharedMaterials.empty() && r->sharedMaterials[0] &&
                        r->sharedMaterials[0]->name == "BusWindscreen")
                        r->sharedMaterials = {glass};
            }
            Engine::Current().RunFrames(2);
        };
    };
    PixelImage seen = Draw("cabin", 3, cabin(false));
    PixelImage blocked = Draw("cabin-opaque", 3, cabin(true));
    EXPECT_GT(BrightShare(seen), 0.5) << "most of the cabin view is the world outside";
    EXPECT_LT(BrightShare(blocked), 0.3) << "the counter-case: an opaque windscreen hides it";
}

TEST_F(LooksPictures, AWaitingPassengerIsDrawnWholeWithItsBodyBelowItsHead) {
    glm::vec2 bodyAt{0.0f}, headAt{0.0f};
    auto place = [&](bool hideBody) {
        return [&, hideBody] {
            Camera* cam = Camera::main();
            ASSERT_NE(cam, nullptr);
            glm::vec3 ahead = cam->transform().forward();
            ahead.y = 0;
            ahead = glm::normalize(ahead);
            // Beside the bus ahead rather than before it, so the figure stands against the street
            // whatever colours its clothes were drawn.
            glm::vec3 feet =
                cam->transform().position() + ahead * 9.0f + glm::vec3(-ahead.z, 0, ahead.x) * 2.2f;
            feet.y = 0.15f;
            GameObject* figure =
                TemplateLibrary::Instantiate("Passenger1", feet, glm::quatLookAt(ahead, glm::vec3(0, 1, 0)));
            ASSERT_NE(figure, nullptr);
            if (hideBody) {
                std::vector<SkinnedMeshRenderer*> bodies;
                figure->GetComponentsInChildren(bodies);
                for (SkinnedMeshRenderer* r : bodies) r->SetEnabled(false);
            }
            auto pixel = [&](glm::vec3 p) {
                glm::vec3 v = cam->WorldToViewportPoint(p);
                return glm::vec2(v.x * kWidth, (1.0f - v.y) * kHeight);
            };
            bodyAt = pixel(feet + glm::vec3(0, 0.75f, 0));
            headAt = pixel(feet + glm::vec3(0, 1.62f, 0));
        };
    };
    PixelImage whole = Draw("figure", 2, place(false));
    PixelImage headOnly = Draw("figure-head", 2, place(true));
    ASSERT_GT(bodyAt.y, headAt.y + 3) << "the body lies below the head on the screen";
    ASSERT_TRUE(bodyAt.x >= 0 && bodyAt.x < kWidth && bodyAt.y >= 0 && bodyAt.y < kHeight);
    const glm::ivec3 head = At(whole, int(headAt.x), int(headAt.y)),
                     head2 = At(headOnly, int(headAt.x), int(headAt.y));
    EXPECT_LT(glm::length(glm::vec3(head - head2)), 20.0f) << "the head is drawn either way";
    const glm::ivec3 body = At(whole, int(bodyAt.x), int(bodyAt.y)),
                     behind = At(headOnly, int(bodyAt.x), int(bodyAt.y));
    EXPECT_GT(glm::length(glm::vec3(body - behind)), 40.0f)
        << "the body covers what is behind it (counter-case: the body hidden shows the background)";
}

}  // namespace
}  // namespace trayek
