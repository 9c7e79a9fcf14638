// The player's bus as the chase view shows it in the demo drive at noon: with the left indicator
// switched on its left rear lamp glows amber and nothing else in the picture changes; the right
// indicator, the counter-case, lights the right lamp and leaves the left one as it was. Needs a GL
// 3.3 context (SDL's offscreen driver gives one); without one it is skipped.
#include "app/backends/AppWindow.h"
#include "app/backends/PixelImage.h"

#include "AppTestSupport.h"
#include "DemoPictures.h"
#include "core/Vant_BusElementAssistant.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

namespace trayek {
namespace {

constexpr int kWidth = 320, kHeight = 180;

struct BusPictures : ::testing::Test {
    app_test::TempDir dir;
    AppWindow window;

    void SetUp() override {
        std::string error;
        if (!app_test::OpenHiddenWindow(window, kWidth, kHeight, error))
            GTEST_SKIP() << "no GL 3.3 context here: " << error;
    }

    PixelImage Draw(const char* name, const std::function<void()>& arrange) {
        return app_test::DrawWorld(window, app_test::NoonDemo(3, (dir / name).string(), kWidth, kHeight),
                                   arrange);
    }
};

// The mean colour of the 3 x 3 pixels round `at`.
glm::vec3 Around(const PixelImage& p, glm::ivec2 at) {
    glm::vec3 sum(0.0f);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int x = std::clamp(at.x + dx, 0, p.width - 1), y = std::clamp(at.y + dy, 0, p.height - 1);
            const uint8_t* c = &p.rgba[size_t(4 * (y * p.width + x))];
            sum += glm::vec3(c[0], c[1], c[2]);
        }
    return sum / 9.0f;
}

// The share of pixels, away from the two lamps, that differ by more than a little.
double ChangedElsewhere(const PixelImage& a, const PixelImage& b, glm::ivec2 left, glm::ivec2 right) {
    int changed = 0, counted = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            auto near = [&](glm::ivec2 c) { return std::abs(x - c.x) <= 5 && std::abs(y - c.y) <= 5; };
            if (near(left) || near(right)) continue;
            const uint8_t* p = &a.rgba[size_t(4 * (y * a.width + x))];
            const uint8_t* q = &b.rgba[size_t(4 * (y * b.width + x))];
            ++counted;
            if (std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) > 30) ++changed;
        }
    return double(changed) / double(counted);
}

TEST_F(BusPictures, TheLeftIndicatorLightsTheLeftRearLamp) {
    glm::ivec2 leftLamp{0}, rightLamp{0};
    auto arrange = [&](int side) {
        return [&, side] {
            Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
            ASSERT_NE(bus, nullptr);
            if (side < 0) bus->ToggleSeinKiri();
            if (side > 0) bus->ToggleSeinKanan();
            Engine::Current().RunFrames(2);  // well inside the first lit half of the blink
            Camera* cam = Camera::main();
            ASSERT_NE(cam, nullptr);
            auto pixel = [&](glm::vec3 local) {
                glm::vec3 v = cam->WorldToViewportPoint(bus->transform().TransformPoint(local));
                return glm::ivec2(int(v.x * kWidth), int((1.0f - v.y) * kHeight));
            };
            leftLamp = pixel({-1.02f, 1.42f, -5.62f});
            rightLamp = pixel({1.02f, 1.42f, -5.62f});
        };
    };
    const PixelImage off = Draw("off", arrange(0));
    const PixelImage left = Draw("left", arrange(-1));
    const PixelImage right = Draw("right", arrange(1));
    ASSERT_LT(leftLamp.x, rightLamp.x) << "from behind, the bus's left is on the left of the picture";
    ASSERT_TRUE(leftLamp.x > 0 && rightLamp.x < kWidth && leftLamp.y > 0 && leftLamp.y < kHeight);
    if (const char* d = std::getenv("TRAYEK_PICTURE_DIR"); d && *d) {
        std::string error;
        off.WritePng(std::string(d) + "/indicator-off.png", error);
        left.WritePng(std::string(d) + "/indicator-left.png", error);
    }

    auto amber = [](glm::vec3 c) { return c.x > 150 && c.x > c.z + 60; };
    const glm::vec3 litLeft = Around(left, leftLamp), offLeft = Around(off, leftLamp);
    EXPECT_TRUE(amber(litLeft)) << "lit: " << litLeft.x << " " << litLeft.y << " " << litLeft.z;
    EXPECT_GT(glm::length(litLeft - offLeft), 60.0f) << "the left lamp changes when it lights";
    EXPECT_LT(glm::length(Around(left, rightLamp) - Around(off, rightLamp)), 15.0f)
        << "the right one does not";
    EXPECT_LT(ChangedElsewhere(left, off, leftLamp, rightLamp), 0.01) << "nothing else changes";

    // The counter-case: the right indicator lights the right lamp, not the left one.
    EXPECT_LT(glm::length(Around(right, leftLamp) - offLeft), 15.0f);
    EXPECT_TRUE(amber(Around(right, rightLamp)));
}

}  // namespace
}  // namespace trayek
