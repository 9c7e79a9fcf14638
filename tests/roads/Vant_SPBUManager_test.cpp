// Fuel stations: the refuel panel's amount and price, buying through the money, the refill that
// pours the fuel in while the gauge fills, the price rule, and the pump lane that opens the panel
// when the engine is switched off in it.
#include "roads/Vant_SPBUManager.h"
#include "platform/engine/Mathf.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "roads/RoadsFixture.h"
#include "roads/Vant_PomBehaviour.h"

using namespace trayek;

namespace {

// Builds a station and its widgets by hand on top of the driving scene. Tests set the tank, open
// the panel, move the slider and buy, then compare money, fuel, widget visibility and the count of
// open transactions.
struct SpbuTest : roads_test::RoadsTest {
    Vant_SPBUManager* spbu = nullptr;
    Button* engineButton = nullptr;
    Slider* slider = nullptr;
    GameObject* panel = nullptr;
    GameObject* warning = nullptr;
    Image* gauge = nullptr;
    int transactions = 0;  // open ones

    void SetUp() override {
        RoadsTest::SetUp();
        GameObject& root = GameObject::Create("SPBU");
        // Kept inactive until the widget references below are assigned, so the station does not
        // wake up with empty ones.
        root.SetActive(false);
        spbu = &root.AddComponent<Vant_SPBUManager>();
        engineButton = &Widget("EngineButton", nullptr).AddComponent<Button>();
        panel = &Widget("Panel", nullptr);
        panel->SetActive(false);
        slider = &Widget("Slider", panel).AddComponent<Slider>();
        spbu->amountLabel = &Widget("AmountLabel", panel).AddComponent<Text>();
        spbu->priceLabel = &Widget("PriceLabel", panel).AddComponent<Text>();
        warning = &Widget("Warning", nullptr);
        warning->SetActive(false);
        GameObject& g = Widget("Gauge", nullptr);
        gauge = &g.AddComponent<Image>();
        gauge->type = Image::Type::Filled;
        g.SetActive(false);
        spbu->engineBtn = engineButton;
        spbu->amountSlider = slider;
        spbu->spbuAmount = panel;
        spbu->spbuWarning = warning;
        spbu->refillImage = gauge;
        root.SetActive(true);
        // Start adds one and end takes one away, so 0 means each opened transaction was closed,
        // and 1 means the panel's transaction is still running.
        Vant_GameManager::OnTransactionStart.Add(Delegate<>::Bind(this, 1, [this] { ++transactions; }));
        Vant_GameManager::OnTransactionEnd.Add(Delegate<>::Bind(this, 2, [this] { --transactions; }));
        // GetMoney adds its argument to the balance, so passing the difference gives exactly
        // 100000 whatever the scene started with. A negative difference lowers it in the same way.
        Vant_MoneyManager::GetMoney(100000 - Vant_MoneyManager::_Instance->money);
        engine.Step(kDt);
    }
    static GameObject& Widget(const std::string& name, GameObject* parent) {
        GameObject& g = GameObject::Create(name);
        if (parent) g.transform().SetParent(&parent->transform(), false);
        return g;
    }
    int Money() const { return Vant_MoneyManager::_Instance->money; }
    std::string AmountLabel() const { return spbu->amountLabel->text; }
    std::string PriceLabel() const { return spbu->priceLabel->text; }
    // Opens the panel with `fuel` in the tank and drags the slider to `value`.
    void Open(float fuel, float value) {
        // The tank must be set before the panel opens, because the slider's opening level is taken
        // from it: 32.5 of 65 units opens at 0.5.
        Vant_BusElementAssistant::SetFuel(fuel);
        Vant_SPBUManager::ShowAmount();
        slider->SetValue(value);
    }
};

// The amount is slider * 65 minus the fuel, floored at 0, at 250 a unit. A tank at -6.5 filled to
// 1 takes 65 + 6.5 = 71.5 units for 17,875. At 0.15 the amount is 9.75 and the price 2437.5, which
// the label rounds up to 2,438.
TEST_F(SpbuTest, TheAmountFollowsTheSliderAndIsNeverNegative) {
    struct Case {
        const char* name;
        float fuel, slider;
        float amount;
        const char* amountLabel;
        const char* priceLabel;
    } cases[] = {
        {"an empty tank filled up", 0, 1, 65, "65.00", "16,250"},
        {"half a tank topped up", 32.5f, 1, 32.5f, "32.50", "8,125"},
        {"dragged below the opening level", 32.5f, 0.2f, 0, "0.00", "0"},
        {"an overfull fresh tank", 100, 1, 0, "0.00", "0"},
        {"a tank run below empty", -6.5f, 1, 71.5f, "71.50", "17,875"},
        {"a price with a half", 0, 0.15f, 9.75f, "9.75", "2,438"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.fuel, c.slider);
        EXPECT_NEAR(spbu->amount, c.amount, 1e-3f);
        EXPECT_GE(spbu->price, 0);
        EXPECT_EQ(AmountLabel(), c.amountLabel);
        EXPECT_EQ(PriceLabel(), c.priceLabel);
        // The slider cannot go below the opening level: with half a tank, a drag to 0.2 is held at
        // 0.5. An overfull tank of 100 would open at about 1.54, beyond the slider's end, hence
        // the cap at 1.
        EXPECT_GE(slider->value(), std::min(spbu->defaultValue, 1.0f) - 1e-6f);
        spbu->EndTransaction();
    }
    EXPECT_EQ(transactions, 0);
}

// The charge drops the fraction that the label rounds: 9.75 * 250 = 2437.5 shows as 2,438 but
// costs 2437. Buying nothing, with the slider untouched or the tank overfull, still closes the
// transaction and runs a refill that has to end.
TEST_F(SpbuTest, BuyingChargesTheTruncatedPriceAndFillsTheTank) {
    struct Case {
        const char* name;
        float fuel, slider;
        int charged;
        float fuelAfter;
    } cases[] = {
        {"an empty 65 tank", 0, 1, 16250, 65},
        {"the half in the price is not charged", 0, 0.15f, 2437, 9.75f},
        {"the slider untouched", 20, 20.0f / 65, 0, 20},
        {"an overfull tank", 100, 1, 0, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(c.fuel, c.slider);
        EXPECT_EQ(transactions, 1);
        const int before = Money();
        spbu->CheckMoney();
        EXPECT_EQ(before - Money(), c.charged);
        EXPECT_EQ(transactions, 0);
        EXPECT_FALSE(panel->activeSelf());
        EXPECT_TRUE(gauge->gameObject().activeSelf());
        EXPECT_TRUE(Vant_SPBUManager::Refilling());
        // Bounds the wait at 10 s of game time, so a refill that never finishes fails the next
        // check instead of hanging the test.
        float t = 0;
        while (Vant_SPBUManager::Refilling() && t < 10) Run(kDt), t += kDt;
        EXPECT_FALSE(Vant_SPBUManager::Refilling()) << "the refill never ended";
        EXPECT_NEAR(Vant_BusElementAssistant::Fuel(), c.fuelAfter, 0.35f);
        // Holds for the tank of 100 units too, although 100 / 65 is above 1.
        EXPECT_LE(spbu->refillTarget, 1.0f);
        Run(1.1f);
        EXPECT_FALSE(gauge->gameObject().activeSelf()) << "the gauge is hidden 1 s after the refill";
    }
}

// 65 units in 5 s is 13 a second, so about 63.7 are in the tank at 4.9 s. The further 0.15 s ends
// just past the 5 s mark.
TEST_F(SpbuTest, AnEmptyTankTakesFiveSecondsToFill) {
    Open(0, 1);
    spbu->CheckMoney();
    Run(4.9f);
    EXPECT_TRUE(Vant_SPBUManager::Refilling());
    EXPECT_NEAR(Vant_BusElementAssistant::Fuel(), 65 * 4.9f / 5, 0.5f);
    Run(0.15f);
    EXPECT_FALSE(Vant_SPBUManager::Refilling());
}

TEST_F(SpbuTest, RefuellingATankThatRanDryRaisesTheEmptyTankNoMore) {
    int empties = 0;
    Vant_GameManager::OnEmptyFuelStart.Add(Delegate<>::Bind(this, 3, [&] { ++empties; }));
    Vant_BusElementAssistant::SpawnBus({0, 0, 0}, glm::quat(1, 0, 0, 0));
    Vant_BusElementAssistant::SetFuel(0.05f);
    SetSpeed(36);  // 0.07 units a second: dry within the second
    // 0.05 units at 0.07 a second last about 0.7 s, so the bus spends over a second with a dry
    // tank and the event must still have been raised just once.
    Run(2);
    ASSERT_EQ(empties, 1);
    ASSERT_LE(Vant_BusElementAssistant::Fuel(), 0.0f);
    // Halted at the pump with the tank below 0 (by up to one frame's burn), then filled.
    SetSpeed(0);
    Vant_SPBUManager::ShowAmount();
    slider->SetValue(1);
    spbu->CheckMoney();
    // Longer than the 5 s a full refill takes, so the fuel has climbed from below 0 through 0 by
    // the time the count is checked.
    Run(6);
    EXPECT_FALSE(Vant_SPBUManager::Refilling());
    EXPECT_GT(Vant_BusElementAssistant::Fuel(), 60.0f);
    EXPECT_EQ(empties, 1) << "the refill must not raise the empty tank again";
    // Driving on, the full tank raises nothing.
    SetSpeed(36);
    Run(3);
    EXPECT_EQ(empties, 1);
}

// A full tank costs 16,250 against a balance of 1000. A refused purchase takes no money, starts no
// refill and leaves the transaction open, whether it comes through CheckMoney or straight through
// Buy.
TEST_F(SpbuTest, WithoutEnoughMoneyThePanelStaysOpen) {
    Vant_MoneyManager::GetMoney(1000 - Money());
    Open(0, 1);
    spbu->CheckMoney();
    spbu->Buy();  // a control bound to Buy itself
    EXPECT_EQ(Money(), 1000);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(transactions, 1);
    EXPECT_TRUE(Object("NotEnoughMoney").activeSelf());
    EXPECT_FALSE(Vant_SPBUManager::Refilling());
}

// GetPrice is static and must answer without a station as well: 10 units cost 3000 at the
// station's own 300, and 2500 at the default 250 once the station is destroyed.
TEST_F(SpbuTest, ThePriceRuleWithAndWithoutAStation) {
    spbu->pricePerLitre = 300;
    EXPECT_FLOAT_EQ(Vant_SPBUManager::GetPrice(10), 3000);
    spbu->gameObject().SetActive(false);
    Destroy(&spbu->gameObject());
    engine.Step(kDt);
    EXPECT_FLOAT_EQ(Vant_SPBUManager::GetPrice(10), 2500);
}

// Adds a pump lane to the station. The tests enter and leave it by calling the trigger directly,
// so the bus's position does not matter, only its heading, speed and engine.
struct PumpTest : SpbuTest {
    Vant_PomBehaviour* pump = nullptr;

    void SetUp() override {
        SpbuTest::SetUp();
        // The lane runs along +z; its local down axis points to the right of a bus driving it. It
        // stands away from the bus: the test says when the bus enters and leaves.
        pump = &MakeZone<Vant_PomBehaviour>("Pump", {200, 0, 0}, {4, 4, 14});
        // Local forward becomes world up and local up becomes world left, so local down is +x, the
        // right-hand side of a bus facing +z.
        pump->transform().SetRotation(Mathf::LookRotation(Mathf::Up, Mathf::Left));
        pump->checkIteration = 0.2f;
        pump->gameObject().SetActive(true);
        // Gives the pump a HUD handler to take off while the bus is in the lane; the listener
        // counts below depend on it.
        Vant_GameManager::OnTrafficEnd.Add(Vant_UIManager::Instance.Get(), &Vant_UIManager::HideAIRemoval);
        engine.Step(kDt);
    }
    // The unrotated bus faces +z, the right way, and a yaw of 180 is the wrong way. Heading and
    // speed are set before entering, and 0.3 s covers at least one of the pump's checks, made
    // every 0.2 s.
    void Halt(bool rightWay) {
        bus->transform().SetRotation(rightWay ? glm::quat(1, 0, 0, 0) : Mathf::Euler(0, 180, 0));
        SetSpeed(0);
        Enter(*pump, BusBody());
        Run(0.3f);
    }
    // The engine must be off before the click, since a click while it is starting opens nothing.
    void EngineOff() {
        Car().StopEngine();
        engineButton->Click();
    }
};

TEST_F(PumpTest, HaltingTheRightWayShowsTheWarningAndTheEngineOffOpensThePanel) {
    Halt(true);
    EXPECT_TRUE(log.Contains("Player Enter PetrolPump!!"));
    EXPECT_TRUE(log.Contains("masuk pom"));
    EXPECT_TRUE(warning->activeSelf());
    EngineOff();
    EXPECT_TRUE(log.Contains("Player Engine Off!!"));
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_FALSE(warning->activeSelf());
    EXPECT_EQ(transactions, 1);
}

TEST_F(PumpTest, TheWrongWayGetsNoWarning) {
    Halt(false);
    EXPECT_TRUE(log.Contains("wrong side"));
    EXPECT_FALSE(warning->activeSelf());
}

TEST_F(PumpTest, StartingTheEngineNeverOpensThePanel) {
    Halt(true);
    Car().StopEngine();
    Car().StartEngine();
    ASSERT_TRUE(Car().engineStarting());
    engineButton->Click();
    EXPECT_FALSE(panel->activeSelf());
}

// Traces the transaction count: engine off opens one, the cancel closes it, engine off opens
// another, the purchase closes that, and the last engine off opens none, which leaves 0.
TEST_F(PumpTest, APurchaseDetachesTheEngineHandlerAndACancelKeepsIt) {
    Halt(true);
    Vant_BusElementAssistant::SetFuel(30);
    EngineOff();
    spbu->EndTransaction();  // cancel
    EngineOff();
    EXPECT_TRUE(panel->activeSelf()) << "after a cancel the engine off reopens the panel";
    spbu->CheckMoney();
    EXPECT_FALSE(panel->activeSelf());
    EngineOff();
    EXPECT_FALSE(panel->activeSelf()) << "after a purchase nothing until the bus re-enters";
    EXPECT_EQ(transactions, 0);
}

TEST_F(PumpTest, LeavingTheLaneDetachesAndHandsTheOfferBackToTheHud) {
    // Taken before the bus enters, as the number that has to be restored after each visit.
    const size_t listeners = Vant_GameManager::OnTrafficEnd.Count();
    Halt(true);
    EXPECT_EQ(Vant_GameManager::OnTrafficEnd.Count(), listeners - 1) << "the HUD's handler is detached";
    Leave(*pump, BusBody());
    EXPECT_FALSE(warning->activeSelf());
    EXPECT_EQ(engineButton->onClick.ListenerCount(), 0u);
    EXPECT_EQ(Vant_GameManager::OnTrafficEnd.Count(), listeners) << "attached again once the bus left";
    // Entering and leaving again never attaches it twice.
    Halt(true);
    Leave(*pump, BusBody());
    EXPECT_EQ(Vant_GameManager::OnTrafficEnd.Count(), listeners);
}

// The engine can stop with or without a button click, and both ways must open the panel. When the
// stop and the click come together, they must still open only one transaction.
TEST_F(PumpTest, TheEngineKeyOpensThePanelAsTheButtonDoes) {
    Halt(true);
    Car().StartEngine();
    // Gives the starter time to finish, because the test needs a running engine to switch off.
    Run(3);
    ASSERT_TRUE(Car().engineRunning());
    // The key stops the engine through the vehicle's controls, with no click on the button.
    Car().StopEngine();
    Run(0.1f);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(transactions, 1);
    spbu->EndTransaction();
    // The button stops it and clicks: one panel, one transaction.
    Car().StartEngine();
    Run(3);
    EngineOff();
    Run(0.1f);
    EXPECT_EQ(transactions, 1);
    spbu->CheckMoney();
    Car().StartEngine();
    Run(3);
    Car().StopEngine();
    Run(0.1f);
    EXPECT_FALSE(panel->activeSelf()) << "after a purchase nothing until the bus re-enters";
}

}  // namespace
