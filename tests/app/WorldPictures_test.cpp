// Jakarta as the player sees it at noon, at night with the street lamps on, and in the rain: each
// offscreen picture of the demo drive matches its stored reference within a tolerance, and the
// three differ from one another by far more than that, so a weather or hour that stopped showing
// would fail. Needs a GL 3.3 context (SDL's offscreen driver gives one); without one it is skipped.
// TRAYEK_UPDATE_REFERENCE=1 writes the pictures as the new references (after a change to the city,
// the bus or the traffic that shows, look at them before keeping them).
#include "app/backends/AppWindow.h"
#include "app/backends/GameView.h"
#include "app/backends/GlApi.h"
#include "app/backends/PixelImage.h"
#include "app/host/GameHost.h"
#include "app/host/HeadlessRunner.h"
#include "app/host/Trace.h"

#include "AppTestSupport.h"
#include "DemoPictures.h"
#include "platform/render/Screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace trayek {
namespace {

namespace fs = std::filesystem;
constexpr int kWidth = 320, kHeight = 180;

fs::path ReferenceOf(const std::string& name) {
    return fs::path(TRAYEK_CONTENT_DIR).parent_path() / ("tests/app/files/jakarta-" + name + ".png");
}

struct Look {
    const char* name;
    const char* weather;
    double seconds;
};

// Noon and night from the start of the drive; the rain is drawn after it has faded in for a while.
constexpr Look kLooks[] = {
    {"noon", "dayWheather", 6}, {"night", "nightWheather", 6}, {"rain", "sunsetWheather", 16}};

struct WorldPictures : ::testing::Test {
    app_test::TempDir dir;
    AppWindow window;

    void SetUp() override {
        std::string error;
        if (!app_test::OpenHiddenWindow(window, kWidth, kHeight, error))
            GTEST_SKIP() << "no GL 3.3 context here: " << error;
    }

    PixelImage Draw(const Look& look) {
        AppOptions o;
        o.mode = AppMode::Headless;
        o.demo = true;
        o.seed = 3;
        o.seconds = look.seconds;
        o.weather = look.weather;
        o.profileDir = (dir / look.name).string();
        o.width = kWidth;
        o.height = kHeight;
        // The world and the minimap only: the HUD's widgets have their own tests.
        return app_test::DrawWorld(window, o);
    }
};

TEST_F(WorldPictures, NoonNightAndRainMatchTheirReferencesAndDifferFromEachOther) {
    std::map<std::string, PixelImage> pictures;
    bool update = false;
    if (const char* u = std::getenv("TRAYEK_UPDATE_REFERENCE"); u && *u == '1') update = true;
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        PixelImage picture = Draw(look);
        ASSERT_EQ(picture.width, kWidth);
        std::string error;
        if (update) {
            ASSERT_TRUE(picture.WritePng(ReferenceOf(look.name), error)) << error;
        } else {
            PixelImage reference;
            ASSERT_TRUE(PixelImage::ReadPng(ReferenceOf(look.name), reference, error)) << error;
            auto d = PixelImage::Compare(picture, reference);
            ASSERT_TRUE(d.sameSize);
            if (d.meanError >= 4.0 || d.differentShare >= 0.04) {
                fs::path keep =
                    fs::temp_directory_path() / ("trayek-jakarta-" + std::string(look.name) + ".png");
                (void)picture.WritePng(keep, error);
                ADD_FAILURE() << look.name << " differs from " << ReferenceOf(look.name) << " (mean error "
                              << d.meanError << ", " << d.differentShare * 100
                              << "% of pixels off); written to " << keep;
            }
        }
        pictures[look.name] = picture;
    }
    // Far beyond the tolerance above: each look is its own.
    for (auto [a, b] : {std::pair{"noon", "night"}, std::pair{"noon", "rain"}, std::pair{"night", "rain"}}) {
        auto d = PixelImage::Compare(pictures[a], pictures[b]);
        EXPECT_GT(d.meanError, 12.0) << a << " against " << b;
        EXPECT_GT(d.differentShare, 0.2) << a << " against " << b;
    }
    if (update) GTEST_SKIP() << "wrote the references";
}

}  // namespace
}  // namespace trayek
