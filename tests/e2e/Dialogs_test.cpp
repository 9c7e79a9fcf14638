// The session dialogs in the real driving scene, in both cities: the demo autopilot drives until
// the tank runs dry; the empty-fuel dialog stops the bus, is bought back with money through its
// button where it is drawn, and the drive goes on; the tank runs dry again and the rewarded offer
// refills it after its two-second stand-in. A fine and a toll are settled with the keyboard, by
// paying and by the offer, and the bus can be driven again each time. Nothing logs an error.
#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_GameManager.h"
#include "core/Vant_MoneyManager.h"
#include "flow/BusAutopilot.h"
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/input/InputState.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"
#include "platform/ui/CanvasLayout.h"
#include "platform/ui/WidgetInput.h"
#include "services/Admanager.h"
#include "services/IronManager.h"
#include "support/TestSupport.h"
#include "ui/Vant_UIManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace trayek;

namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr float kWidth = 1280, kHeight = 720;

struct DialogDriveTest : ::testing::TestWithParam<const char*> {
    test_support::MemoryStore store;
    std::unique_ptr<Engine> engine;
    LogCapture log;

    void SetUp() override {
        PlayerPrefs::SetString(Vant_MapManager::kStartCityKey, GetParam());
        SaveStore::Save("Money", 10000);
        engine = std::make_unique<Engine>(11);
        AudioOutput::Silent();
        ConfigureGame();
        SceneManager::LoadScene("Essential");
        ASSERT_TRUE(RunUntil([] { return Vant_MapManager::BusPlaced(); }, 3));
        // The ad networks, as the start-up chain starts them; the first interstitial loads.
        Admanager::AllAdnetworkLoad();
        ASSERT_TRUE(RunUntil([] { return IronManager::InterstitialReady(); }, 3));
    }
    void TearDown() override {
        EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
        engine.reset();
    }

    bool RunUntil(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < int(seconds / kDt); ++i) {
            engine->Step(kDt);
            if (done()) return true;
        }
        return false;
    }
    static Vant_BusElementAssistant& Bus() { return *Vant_BusElementAssistant::_Instance; }
    static Vant_UIManager& Hud() { return *Vant_UIManager::Instance; }
    static int Money() { return Vant_MoneyManager::_Instance->money; }
    static GameObject* Find(const char* name) { return GameObject::Find(name); }
    static bool Shown(const char* name) { return Find(name) != nullptr; }
    // A click where the widget is drawn, as the window's pointer would give it.
    static bool Click(const char* name) {
        GameObject* g = Find(name);
        if (!g) return false;
        glm::vec2 c = CanvasLayout::ComputeScreenRect(*g, {kWidth, kHeight}).center();
        return WidgetInput::Click(c.x, c.y, kWidth, kHeight);
    }
    // A key's press through the dialogs' keyboard handling.
    static void Press(InputControl control) {
        static InputState in;
        std::array<float, kInputControlCount> v{};
        in.Advance(v);
        v[size_t(control)] = 1;
        in.Advance(v);
        WidgetInput::Navigate(in);
    }
    // A queue offer on the way may have asked for its ad without a tap: it closes by itself.
    // The player closes it with a click.
    bool NoAdShown() {
        for (int i = 0; i < int(20 / kDt); ++i) {
            if (!Shown("HouseAd") && !Shown("LoadingAds")) return true;
            if (Shown("HouseAd")) Click("HouseAdClose");
            engine->Step(kDt);
        }
        return false;
    }
    // How far the bus gets in `seconds`.
    float Drives(float seconds) {
        const glm::vec3 at = Bus().transform().position();
        engine->Run(seconds, kDt);
        return glm::distance(Bus().transform().position(), at);
    }
    // Drives until the tank runs dry a little way on.
    void RunDry() {
        Bus().fuel = 0.05f;
        ASSERT_TRUE(RunUntil([] { return Shown("EmptyFuel"); }, 30)) << "the tank never ran dry";
        ASSERT_LE(Bus().fuel, 0.0f);
        engine->Run(4, kDt);
        EXPECT_LT(Drives(3), 0.5f) << "the empty tank holds the bus";
    }
};

TEST_P(DialogDriveTest, AnEmptyTankIsBoughtBackWithMoneyThenWithTheOfferAndTheDriveGoesOn) {
    ASSERT_NE(BusAutopilot::Engage(), nullptr);
    ASSERT_GT(Drives(8), 5.0f);

    RunDry();
    const int price = Hud().EmergencyFuelPrice();
    EXPECT_GT(price, 0);
    ASSERT_TRUE(NoAdShown());
    ASSERT_TRUE(Click("EmptyFuelPay"));
    EXPECT_FALSE(Shown("EmptyFuel"));
    EXPECT_EQ(Money(), 10000 - price);
    EXPECT_GT(Bus().fuel, 9.0f);
    EXPECT_GT(Drives(8), 5.0f) << "bought fuel: the bus drives on";

    RunDry();
    ASSERT_TRUE(NoAdShown());
    ASSERT_TRUE(Click("EmptyFuelAd"));
    EXPECT_TRUE(Shown("LoadingAds"));
    engine->Run(1.0f, kDt);
    EXPECT_TRUE(Shown("EmptyFuel")) << "the grant comes when the ad closes";
    ASSERT_TRUE(RunUntil([] { return Shown("HouseAd"); }, 2)) << "the house ad follows the loading panel";
    EXPECT_TRUE(Shown("EmptyFuel"));
    ASSERT_TRUE(Click("HouseAdClose"));
    ASSERT_TRUE(RunUntil([] { return !Shown("EmptyFuel"); }, 1));
    EXPECT_FALSE(Shown("HouseAd"));
    EXPECT_FALSE(Shown("LoadingAds"));
    EXPECT_EQ(Money(), 10000 - price);
    EXPECT_GT(Drives(8), 5.0f) << "the offer's fuel: the bus drives on";
}

TEST_P(DialogDriveTest, AFineAndATollAreSettledWithTheKeyboardByPayingAndByTheOffer) {
    VehicleController& car = *Bus().vehicle;
    struct Case {
        const char* dialog;
        bool fine;
        bool offer;
        int cost;
    };
    const Case cases[] = {{"Tilang", true, false, 1000},
                          {"Tilang", true, true, 0},
                          {"Toll Payment", false, false, 500},
                          {"Toll Payment", false, true, 0}};
    for (const Case& c : cases) {
        const int money = Money();
        if (c.fine) {
            // What the fine zone does when it halts the bus.
            car.SetCanControl(false);
            car.SetGasCut(true);
            Vant_GameManager::StartTilang();
        } else {
            Vant_GameManager::StartTollPayment();
        }
        ASSERT_TRUE(RunUntil([&] { return Shown(c.dialog); }, 4)) << c.dialog;
        EXPECT_TRUE(Shown("MoneyPanel")) << c.dialog;
        ASSERT_TRUE(NoAdShown()) << c.dialog;
        if (c.offer) Press(InputControl::FocusNext);  // from the pay button to the offer
        Press(InputControl::Submit);
        if (c.offer) {
            EXPECT_TRUE(Shown(c.dialog)) << c.dialog;
            // The loading panel, then the house ad, which closes by itself.
            ASSERT_TRUE(RunUntil([&] { return !Shown(c.dialog); }, 8)) << c.dialog;
            EXPECT_FALSE(Shown("HouseAd")) << c.dialog;
        }
        EXPECT_FALSE(Shown(c.dialog)) << c.dialog;
        EXPECT_FALSE(Shown("MoneyPanel")) << c.dialog;
        EXPECT_EQ(Money(), money - c.cost) << c.dialog << (c.offer ? " by the offer" : " paid");
        EXPECT_TRUE(car.canControl) << c.dialog;
        EXPECT_FALSE(car.gasCut) << c.dialog;
    }
}

INSTANTIATE_TEST_SUITE_P(BothCities, DialogDriveTest, ::testing::Values("Jakarta", "Bandung"));

}  // namespace
