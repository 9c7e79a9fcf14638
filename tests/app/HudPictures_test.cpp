// The driving HUD and each of its dialogs drawn offscreen with the game's renderer and widget
// presenter at 1280x720 and 1920x1080: every picture shows the dialog (it differs from the HUD
// without it). With TRAYEK_PICTURES set to a folder the pictures are written there to be looked at.
// Needs a GL 3.3 context (SDL's offscreen driver gives one); without one the test is skipped.
#include "DemoPictures.h"
#include "app/backends/AppWindow.h"
#include "app/backends/GameView.h"
#include "app/backends/PixelImage.h"

#include "platform/render/Screen.h"
#include "services/AdOrchestration.h"
#include "services/Admanager.h"
#include "ui/HudFixture.h"
#include "ui/Vant_UIManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace {

using namespace trayek;

// Asks are never answered: the traffic offer stays on its own.
struct NoAds : AdOrchestration {
    std::string none;
    void ShowInterstitial() override {}
    void ShowRewardAd(std::string_view) override {}
    void ShowBigBanner() override {}
    void HideBigBanner() override {}
    bool AppOpenAllowed() const override { return false; }
    bool AppOpenAdLoaded() const override { return false; }
    void ShowAppOpenAd() override {}
    const std::string& PendingReward() const override { return none; }
};

struct HudPictures : ui_test::HudTest {
    NoAds noAds;
    std::unique_ptr<AppWindow> window;
    std::unique_ptr<GameView> view;

    // A hidden window of the screen's size; false when no GL context can be had.
    bool Open(glm::ivec2 size) {
        view.reset();
        window = std::make_unique<AppWindow>();
        std::string error;
        if (!app_test::OpenHiddenWindow(*window, size.x, size.y, error)) return false;
        Screen::SetSize(size.x, size.y);
        view = std::make_unique<GameView>(*window);
        EXPECT_TRUE(view->Init(error)) << error;
        return true;
    }
    void SetUp() override {
        AppWindow::UseOffscreenDriver();
        Load();
        ASSERT_NE(ui, nullptr);
        Spawn();
    }
    void TearDown() override {
        view.reset();
        window.reset();
    }

    PixelImage Picture() {
        view->Draw();
        return view->Capture();
    }
};

TEST_F(HudPictures, EveryDialogIsDrawnAtBothScreenSizes) {
    struct Shot {
        const char* name;
        std::function<void(Vant_UIManager&)> open, close;
    };
    const Shot shots[] = {
        {"hud", [](Vant_UIManager&) {}, [](Vant_UIManager&) {}},
        {"result", [](Vant_UIManager& ui) { ui.ShowResult(); }, [](Vant_UIManager& ui) { ui.CloseResult(); }},
        {"tilang", [](Vant_UIManager& ui) { ui.ShowTilang(); }, [](Vant_UIManager& ui) { ui.HideTilang(); }},
        {"emptyfuel", [](Vant_UIManager& ui) { ui.ShowEmptyFuel(); },
         [](Vant_UIManager& ui) { ui.HideEmptyFuel(); }},
        {"toll", [](Vant_UIManager& ui) { ui.ShowTollPayment(); },
         [](Vant_UIManager& ui) { ui.HideTollPayment(); }},
        {"airemoval",
         [&](Vant_UIManager& ui) {
             AdOrchestration::Set(&noAds);  // the offer itself, before its ad covers it
             ui.ShowAIRemoval("REMOVE THE QUEUE");
         },
         [&](Vant_UIManager& ui) {
             ui.DismissAIRemoval();
             AdOrchestration::Set(Object("HUD").GetComponent<Admanager>());
         }},
        {"notenough",
         [](Vant_UIManager& ui) {
             ui.ShowTilang();
             Vant_MoneyManager::UseMoney(Vant_MoneyManager::_Instance->money + 1500);
         },
         [](Vant_UIManager& ui) {
             ui.HideTilang();
             Vant_MoneyManager::_Instance->notEnoughMoneyGO->SetActive(false);
         }},
        {"pause", [](Vant_UIManager& ui) { ui.TogglePauseMenu(); },
         [](Vant_UIManager& ui) { ui.TogglePauseMenu(); }},
        {"settings",
         [](Vant_UIManager& ui) {
             ui.TogglePauseMenu();
             ui.ShowSettings();
         },
         [](Vant_UIManager& ui) { ui.TogglePauseMenu(); }},
        {"ad", [](Vant_UIManager&) { AdOrchestration::Current().ShowInterstitial(); },
         [this](Vant_UIManager&) { Step(120); }},
    };
    const char* folder = std::getenv("TRAYEK_PICTURES");
    for (glm::ivec2 size : {glm::ivec2(1280, 720), glm::ivec2(1920, 1080)}) {
        if (!Open(size)) GTEST_SKIP() << "no GL 3.3 context here";
        PixelImage plain = Picture();
        for (const Shot& s : shots) {
            s.open(*ui);
            Step();
            PixelImage picture = Picture();
            ASSERT_EQ(picture.width, size.x);
            if (std::string(s.name) != "hud") {
                EXPECT_GT(PixelImage::Compare(picture, plain).differentShare, 0.01)
                    << s.name << " " << size.x;
            }
            if (folder) {
                std::string error;
                auto file = std::filesystem::path(folder) /
                            (std::string(s.name) + "-" + std::to_string(size.x) + ".png");
                EXPECT_TRUE(picture.WritePng(file, error)) << error;
            }
            s.close(*ui);
            Step();
        }
    }
}

}  // namespace
