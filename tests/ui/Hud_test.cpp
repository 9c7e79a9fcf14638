// The driving HUD's template: it loads strictly on its own and beside a bus it knows nothing of,
// it appears once the bus is placed, and a trip's end, a payment and a shortage show the player
// what they should, with the buttons working where they are drawn.
#include "HudFixture.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/audio/AudioManager.h"
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/store/SaveStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;
using ui_test::HudTest;

namespace {

std::vector<std::string> heard;

struct Listener : Component {
    void Continue() { heard.push_back("OnContinue"); }
    void TripStart() { heard.push_back("OnTripStart"); }
};

}  // namespace

TEST(HudTemplate, LoadsOnItsOwnWithoutAnError) {
    // As the content check reads a template: alone, in an engine of its own, nothing woken.
    Engine engine;
    std::string file;
    std::vector<std::string> errors;
    EXPECT_NE(TemplateLibrary::Document("Hud", file, errors), nullptr);
    EXPECT_EQ(file, "content/templates/Hud.json");
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

struct HudTemplateTest : HudTest {
    void SetUp() override {
        heard.clear();
        SaveStore::Save("Money", 1000);
        Load();
        ASSERT_NE(ui, nullptr);
    }
};

TEST_F(HudTemplateTest, TheDrivingHudAppearsOnceTheBusIsPlaced) {
    EXPECT_FALSE(Shown("Drive"));
    Spawn();
    EXPECT_TRUE(Shown("Drive"));
    EXPECT_TRUE(Shown("SpeedLabel"));
    EXPECT_EQ(Label("ChairLabel"), "06");  // the seats of the core bus's body, as two digits
    // The dialogs and panels wait for their moments.
    for (const char* hidden : {"Result", "MoneyPanel", "NotEnoughMoney", "Pause", "DoorButton"})
        EXPECT_FALSE(Shown(hidden)) << hidden;
}

TEST_F(HudTemplateTest, TheTripResultShowsTheTripAndContinuePaysAndStartsTheNextTrip) {
    Spawn();
    auto& listener = GameObject::Create("Listener", scene).AddComponent<Listener>();
    Vant_UIManager::OnContinue.Add(&listener, &Listener::Continue);
    Vant_GameManager::OnTripStart.Add(&listener, &Listener::TripStart);
    bus->totalDistance = 100.5f;  // 1,608 reported, at 10 a unit
    Vant_BusElementAssistant::Chair();
    ui->UpdatePassengerLabel();
    EXPECT_EQ(Label("PassengerLabel"), "1");
    Vant_BusElementAssistant::IncreaseHoonkaScore(12);

    Vant_GameManager::EndTrip();
    EXPECT_TRUE(Shown("Result"));
    EXPECT_EQ(Label("DistanceResult"), "1,608.00");
    EXPECT_EQ(Label("DistanceBonusResult"), "16,080");
    EXPECT_EQ(Label("PassengerResult"), "1");
    EXPECT_EQ(Label("PassengerBonusResult"), "225");
    EXPECT_EQ(Label("HoonkaResult"), "12");
    EXPECT_EQ(Label("HoonkaBonusResult"), "1200");  // horn earnings have no grouping
    EXPECT_EQ(Label("TotalLabel"), "17,505");
    EXPECT_EQ(Label("PassengerLabel"), "0");
    Step();
    // The dialog covers the HUD: the controls below cannot be hit through it.
    EXPECT_EQ(HitAt("LightsButton"), &Object("Result"));

    ASSERT_TRUE(Click("ResultClose"));
    EXPECT_EQ(heard, (std::vector<std::string>{"OnContinue", "OnTripStart"}));
    EXPECT_FALSE(Shown("Result"));
    EXPECT_EQ(Vant_MoneyManager::_Instance->money, 1000 + 17505);
    EXPECT_EQ(SaveStore::Load<int>("Money"), 18505);
    EXPECT_EQ(Plays("Get_Money"), 1);
    EXPECT_EQ(Vant_BusElementAssistant::HoonkaCount(), 0);
}

TEST_F(HudTemplateTest, AnEmptyTripShowsZeroAndContinueStillStartsTheNextTrip) {
    Spawn();
    auto& listener = GameObject::Create("Listener", scene).AddComponent<Listener>();
    Vant_GameManager::OnTripStart.Add(&listener, &Listener::TripStart);
    Vant_GameManager::EndTrip();
    EXPECT_EQ(Label("DistanceResult"), "0.00");
    EXPECT_EQ(Label("TotalLabel"), "0");
    Step();
    ASSERT_TRUE(Click("ResultClose"));
    EXPECT_EQ(Vant_MoneyManager::_Instance->money, 1000);
    EXPECT_EQ(heard, std::vector<std::string>{"OnTripStart"});
}

TEST_F(HudTemplateTest, TheMoneyPanelShowsTheBalanceDuringATransaction) {
    Spawn();
    Vant_GameManager::StartTransaction();
    EXPECT_TRUE(Shown("MoneyPanel"));
    EXPECT_EQ(Label("MoneyLabel"), "1,000");
    Vant_MoneyManager::GetMoney(1234567);
    EXPECT_EQ(Label("MoneyLabel"), "1,235,567");
    Vant_GameManager::EndTransaction();
    EXPECT_FALSE(Shown("MoneyPanel"));
}

TEST_F(HudTemplateTest, AShortPaymentShowsTheShortageUntilDismissed) {
    Spawn();
    EXPECT_FALSE(Vant_MoneyManager::UseMoney(1500));
    EXPECT_TRUE(Shown("NotEnoughMoney"));
    EXPECT_EQ(Label("NotEnoughLabel"), "you are short of <color=red>500</color>");
    Step();
    ASSERT_TRUE(Click("NotEnoughClose"));
    EXPECT_FALSE(Shown("NotEnoughMoney"));
    EXPECT_EQ(Vant_MoneyManager::_Instance->money, 1000);
}

TEST_F(HudTemplateTest, TheDoorButtonShowsAtAStopAndOpensAndClosesTheDoor) {
    Spawn();
    Vant_BusElementAssistant::ToggleDoorButton(true);  // as a stop does when the bus halts in it
    Step();
    EXPECT_TRUE(Shown("DoorButton"));
    EXPECT_EQ(Label("DoorButtonCaption"), "Open door (E)");
    ASSERT_TRUE(Click("DoorButton"));
    EXPECT_TRUE(Vant_BusElementAssistant::DoorOpen());
    Step();
    EXPECT_EQ(Label("DoorButtonCaption"), "Close door (E)");
    ASSERT_TRUE(Click("DoorButton"));
    EXPECT_FALSE(Vant_BusElementAssistant::DoorOpen());
    EXPECT_FALSE(Shown("DoorButton"));  // closing spends the stop's offer
}

TEST_F(HudTemplateTest, TheCabinButtonsWorkTheBus) {
    Spawn();
    ASSERT_TRUE(Click("LightsButton"));
    EXPECT_EQ(bus->lightIndex, 1);
    ASSERT_TRUE(Click("SeinLeftButton"));
    EXPECT_TRUE(Shown("SeinLeft"));  // the HUD's own indicator sign, handed to the bus
    ASSERT_TRUE(Click("HazardButton"));
    EXPECT_TRUE(Shown("SeinLeft"));
    EXPECT_TRUE(Shown("SeinRight"));
    ASSERT_TRUE(Click("Hoonka1Button"));
    EXPECT_EQ(Plays("Hoonka-1"), 1);
    ASSERT_TRUE(Click("SpawnerButton"));
    EXPECT_EQ(Label("SpawnerButtonCaption"), "AI\nFalse");
    ASSERT_TRUE(Click("EngineButton"));
    EXPECT_FALSE(Vant_BusElementAssistant::Vehicle()->engineRunning());
}

TEST_F(HudTemplateTest, TheHornSoundsWhileItsButtonIsHeld) {
    Spawn();
    UIRect r = CanvasLayout::ComputeScreenRect(Object("HornButton"), {kWidth, kHeight});
    WidgetInput::PointerDown(r.center().x, r.center().y, kWidth, kHeight);
    EXPECT_EQ(Plays("Klakson-1"), 1);
    EXPECT_TRUE(AudioManager::IsPlaying("Klakson-1"));
    WidgetInput::PointerUp(r.center().x, r.center().y, kWidth, kHeight);
    EXPECT_FALSE(AudioManager::IsPlaying("Klakson-1"));
}

// A scene may show the whole HUD as the bus's canvas instead; the driving panel then goes with it.
TEST_F(HudTest, TheDrivingPanelComesWithTheCanvasTheSceneChose) {
    Load(R"({"format": 1, "objects": [
      {"id": "hub", "name": "GameManager", "components": [{"type": "Vant_GameManager"}]},
      {"id": "bus", "template": "CoreBus", "overrides": {"#:Vant_BusElementAssistant": {"uiCanvas": "#hud"}}},
      {"id": "hud", "template": "Hud", "active": false}]})");
    EXPECT_FALSE(Object("HUD").activeSelf());
    Spawn();
    EXPECT_TRUE(Shown("HUD"));
    EXPECT_TRUE(Shown("Drive"));
}
