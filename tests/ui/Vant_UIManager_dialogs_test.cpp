// The session dialogs on the driving HUD: each opens from its session event with its amount in the
// game's number format, is settled by paying or by the rewarded offer, gives the bus back, and
// reports itself to the trace. A rewarded grant comes once, only for its own open dialog; a refused
// payment leaves the dialog and the money panels open; the result credits once however often it is
// closed; the pause menu's way out leaves the clock at full speed.
#include "HudFixture.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/input/InputState.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/SaveStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/WidgetInput.h"
#include "services/AdOrchestration.h"
#include "services/Admanager.h"
#include "services/GooglePlayGameServices.h"
#include "services/Vant_GPGSIds.h"
#include "ui/Vant_UIManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace trayek;
using ui_test::HudTest;

namespace {

// Handlers append here in the order the events reach them, so one comparison checks which events
// came, how often and in what order. It lives at namespace scope and outlasts a fixture, which is
// why SetUp empties it, and why a test that loops over dialogs empties it again for each one.
std::vector<std::string> heard;

// Its methods are bound to the session events as member functions of a component, so a test adds
// just the ones it wants to hear. An event without a bound handler leaves no entry in heard.
struct Listener : Component {
    // Writes down the balance at the moment the event arrives, so the entry also proves the order:
    // "OnContinue:5690" can only appear if the credit was made before the event was raised.
    void Continue() { heard.push_back("OnContinue:" + std::to_string(Vant_MoneyManager::_Instance->money)); }
    void TripStart() { heard.push_back("OnTripStart"); }
    void TilangEnd() { heard.push_back("OnTilangEnd"); }
    void FuelEnd() { heard.push_back("OnEmptyFuelEnd"); }
    void TollEnd() { heard.push_back("OnTollPaymentEnd"); }
};

// Every line the game reports to the trace while it lives.
struct TraceCapture {
    std::vector<nlohmann::json> lines;
    // The lambda captures nothing; the sink hands the object back through self instead. The object
    // must therefore stay at its address while it is registered.
    TraceCapture() {
        GameTrace::SetSink(
            [](std::string_view kind, const nlohmann::json& data, void* self) {
                // The report arrives as a const reference, so it is copied before the kind is
                // added. The copy also keeps the line readable after the reporting call has
                // returned.
                nlohmann::json line = data;
                line["kind"] = std::string(kind);
                static_cast<TraceCapture*>(self)->lines.push_back(line);
            },
            this);
    }
    // Unhooks the sink before lines is destroyed; a report made later would otherwise be written
    // into a dead object.
    ~TraceCapture() { GameTrace::SetSink(nullptr, nullptr); }
    // Gives one entry for each line of the kind, as JSON text: a string keeps its quotes
    // ("\"paid\""), a number or a bool stands bare ("1", "true"). A line without the field yields
    // "-" rather than being skipped, so positions still match the order of the reports.
    std::vector<std::string> Of(const std::string& kind, const std::string& field) const {
        std::vector<std::string> out;
        // Indexing a const JSON object needs the key to exist. That holds for "kind" because the
        // sink sets it on each line it stores.
        for (const auto& l : lines)
            if (l["kind"] == kind) out.push_back(l.contains(field) ? l[field].dump() : "-");
        return out;
    }
};

// An orchestrator with no ad to show: requests wait for ever.
struct NoAds : AdOrchestration {
    // The app-open test sets these two to choose the answers the HUD gets; shown counts how often
    // it then asked for the ad.
    bool allowed = false, loaded = false;
    int shown = 0;
    // PendingReward returns a reference, so the string it refers to has to live as long as the
    // object does.
    std::string none;
    void ShowInterstitial() override {}
    void ShowRewardAd(std::string_view) override {}
    void ShowBigBanner() override {}
    void HideBigBanner() override {}
    bool AppOpenAllowed() const override { return allowed; }
    bool AppOpenAdLoaded() const override { return loaded; }
    void ShowAppOpenAd() override { ++shown; }
    const std::string& PendingReward() const override { return none; }
};

struct DialogTest : HudTest {
    Listener* listener = nullptr;
    // The loading panel, then the house ad until it closes by itself.
    static constexpr float kAdSeconds = 2.0f + 4.0f + 0.2f;

    // The order matters: the balance is saved before Load so that the scene comes up with 1000,
    // and the bus is spawned before any test reaches for the vehicle. A fatal failure on ui here
    // keeps the test body from running with a null HUD.
    void SetUp() override {
        heard.clear();
        SaveStore::Save("Money", 1000);
        Load();
        ASSERT_NE(ui, nullptr);
        Spawn();
        listener = &GameObject::Create("Listener", scene).AddComponent<Listener>();
        // The ad networks, as the start-up chain starts them; their first ads load.
        Admanager::AllAdnetworkLoad();
        // One second of frames for the first ads to load, so that a test can ask for one straight
        // away.
        Step(int(1.0f / kDt));
    }
    int Money() const { return Vant_MoneyManager::_Instance->money; }
    // Past the stand-in ad's loading panel.
    void WaitForAd() { Step(int(kAdSeconds / kDt) + 2); }
    Vant_GameManager& Hub() { return *Vant_GameManager::_Instance; }
    // The cast drops a fraction of a frame, and the two extra frames make up for it. A failed
    // ASSERT_TRUE in this helper leaves the helper but not the calling test.
    void OpenTilang() {
        Vant_GameManager::StartTilang();
        Step(int(3.0f / kDt) + 2);  // the fine scene stands for 3 s before the dialog
        ASSERT_TRUE(Shown("Tilang"));
    }
    // The fuel is set before the event, and the exact -0.25 matters later: a grant or a payment of
    // 9.75 units must end at 9.5.
    void RunDry() {
        bus->fuel = -0.25f;  // the last step left the tank a little below empty
        Vant_GameManager::StartEmptyFuel();
        ASSERT_TRUE(Shown("EmptyFuel"));
    }
};

}  // namespace

TEST_F(DialogTest, EachDialogShowsItsAmountFromThePreferencesOrItsDefault) {
    struct Case {
        const char* name;
        const char* key;
        int stored;  // 0: the key is absent
        const char* shown;
    };
    // Each key is tried absent and then stored, so both the built-in amount and the preference are
    // seen. The labels also check the comma grouping: 12500 is shown as 12,500.
    const Case cases[] = {
        {"fine by default", "DendaTilang", 0, "1,000"},
        {"fine as stored", "DendaTilang", 12500, "12,500"},
        {"toll by default", "BiayaToll", 0, "500"},
        {"toll as stored", "BiayaToll", 2000, "2,000"},
    };
    for (const Case& c : cases) {
        // Clears what an earlier case or test stored. With stored at 0 nothing is written back,
        // and the dialog has to fall back to its default.
        PlayerPrefs::DeleteKey(c.key);
        if (c.stored) PlayerPrefs::SetInt(c.key, c.stored);
        if (std::string(c.key) == "DendaTilang") {
            // Opened directly rather than through StartTilang, which would need the 3 s of the
            // fine scene first. The toll dialog opens at once from its event.
            ui->ShowTilang();
            EXPECT_EQ(Label("TilangLabel"), c.shown) << c.name;
            EXPECT_TRUE(Shown("TilangAds")) << c.name;
            ui->HideTilang();
        } else {
            Vant_GameManager::StartTollPayment();
            EXPECT_EQ(Label("TollLabel"), c.shown) << c.name;
            EXPECT_TRUE(Shown("TollAds")) << c.name;
            ui->HideTollPayment();
        }
        // Both dialogs must be gone before the next round, or its Shown checks could pass on a
        // dialog left over from this one.
        EXPECT_FALSE(Shown("Tilang") || Shown("Toll Payment")) << c.name;
    }
}

TEST_F(DialogTest, TheFineIsPaidWithMoneyAndGivesTheBusBack) {
    // The running money manager already holds its balance from the load, so the saved value and
    // the live one are set together to keep them in step.
    SaveStore::Save("Money", 5000);
    Vant_MoneyManager::_Instance->money = 5000;
    Vant_GameManager::OnTilangEnd.Add(listener, &Listener::TilangEnd);
    OpenTilang();
    // The fine zone had taken the bus; paying gives it back.
    Vant_BusElementAssistant::Vehicle()->SetCanControl(false);
    // Control off and gas cut are set by hand so that the checks after the payment see a real
    // change back, not a state that was there all along.
    Vant_BusElementAssistant::Vehicle()->SetGasCut(true);
    EXPECT_TRUE(Shown("MoneyPanel"));
    EXPECT_TRUE(Click("TilangPay"));
    // 5000 less the default fine of 1,000.
    EXPECT_EQ(Money(), 4000);
    EXPECT_FALSE(Shown("Tilang"));
    EXPECT_FALSE(Shown("MoneyPanel"));
    EXPECT_TRUE(Vant_BusElementAssistant::Vehicle()->canControl);
    EXPECT_FALSE(Vant_BusElementAssistant::Vehicle()->gasCut);
    // Comparing the whole vector also rules out a second OnTilangEnd.
    EXPECT_EQ(heard, std::vector<std::string>{"OnTilangEnd"});
}

TEST_F(DialogTest, ARefusedPaymentKeepsTheDialogAndTheMoneyPanelsOpen) {
    struct Case {
        const char* dialog;
        const char* pay;
        int shortBy;
    };
    // 800 in money: the fine (1,000) is 200 short, the toll (500) is paid, emergency fuel for a
    // 65-unit tank costs floor(6 x 2437 / 5) = 2924, 2124 short.
    const Case cases[] = {{"Tilang", "TilangPay", 200}, {"EmptyFuel", "EmptyFuelPay", 2124}};
    for (const Case& c : cases) {
        // Both rounds start from the same 800, in the live manager and in the store, so the
        // shortfall depends on the price alone: 1000 - 800 = 200 and 2924 - 800 = 2124.
        Vant_MoneyManager::_Instance->money = 800;
        SaveStore::Save("Money", 800);
        if (std::string(c.dialog) == "Tilang")
            OpenTilang();
        else
            RunDry();
        EXPECT_TRUE(Click(c.pay)) << c.dialog;
        EXPECT_TRUE(Shown(c.dialog)) << c.dialog;
        EXPECT_TRUE(Shown("MoneyPanel")) << c.dialog;
        EXPECT_TRUE(Shown("NotEnoughMoney")) << c.dialog;
        // The shortfall is plain digits inside colour markup, "2124" and not "2,124", unlike the
        // amounts on the dialogs themselves.
        EXPECT_EQ(Label("NotEnoughLabel"),
                  "you are short of <color=red>" + std::to_string(c.shortBy) + "</color>");
        EXPECT_TRUE(Shown("IAPButton0")) << c.dialog;  // the 500,000 pack covers it
        EXPECT_EQ(Money(), 800) << c.dialog;
        // Closing the notice must take away the notice alone; the unpaid dialog underneath stays.
        EXPECT_TRUE(Click("NotEnoughClose"));
        // The offer is still there to settle it.
        EXPECT_TRUE(Shown(c.dialog)) << c.dialog;
        // Nothing was paid, so the dialog is still open and has to be put away by hand before the
        // next round opens its own.
        if (std::string(c.dialog) == "Tilang")
            ui->HideTilang();
        else
            ui->HideEmptyFuel();
    }
}

TEST_F(DialogTest, EmergencyFuelCostsAFifthAboveTheStationAndFillsANegativeTankWithoutAClamp) {
    Vant_GameManager::OnEmptyFuelEnd.Add(listener, &Listener::FuelEnd);
    SaveStore::Save("Money", 10000);
    Vant_MoneyManager::_Instance->money = 10000;
    RunDry();
    // 15 % of the 65-unit tank is 9.75 units, 2437.5 at the stations' 250: 2437 whole, 2924 here.
    EXPECT_EQ(ui->EmergencyFuelPrice(), 2924);
    EXPECT_EQ(Label("EmptyFuelPriceLabel"), "2,924");
    VehicleController& v = *Vant_BusElementAssistant::Vehicle();
    // While the dialog is open the bus is held in three ways: full brake, gas cut and control
    // taken. The checks after the payment look for all three to be released.
    EXPECT_FLOAT_EQ(v.controls().brake, 1);
    EXPECT_TRUE(v.gasCut);
    EXPECT_FALSE(v.canControl);

    EXPECT_TRUE(Click("EmptyFuelPay"));
    EXPECT_EQ(Money(), 10000 - 2924);
    // The units are added to the negative level, giving 9.5. Raising the tank to zero first would
    // give 9.75 and fail here.
    EXPECT_FLOAT_EQ(bus->fuel, -0.25f + 9.75f);
    EXPECT_FALSE(Shown("EmptyFuel"));
    // The brake set for the dialog goes with it: the bus drives on.
    EXPECT_FLOAT_EQ(v.controls().brake, 0);
    EXPECT_FALSE(v.gasCut);
    EXPECT_TRUE(v.canControl);
    EXPECT_EQ(heard, std::vector<std::string>{"OnEmptyFuelEnd"});
}

TEST_F(DialogTest, TheRewardedOfferShowsTheAdPanelForTwoSecondsThenGrantsOnce) {
    struct Case {
        const char* dialog;
        const char* adButton;
        const char* settledHeard;
    };
    // The fuel dialog comes first because the check after the loop relies on its grant: the tank
    // must still read 9.5 once the fine and the toll have been settled by an ad too.
    const Case cases[] = {
        {"EmptyFuel", "EmptyFuelAd", "OnEmptyFuelEnd"},
        {"Tilang", "TilangAd", "OnTilangEnd"},
        {"Toll Payment", "TollPaymentAd", "OnTollPaymentEnd"},
    };
    Vant_GameManager::OnEmptyFuelEnd.Add(listener, &Listener::FuelEnd);
    Vant_GameManager::OnTilangEnd.Add(listener, &Listener::TilangEnd);
    Vant_GameManager::OnTollPaymentEnd.Add(listener, &Listener::TollEnd);
    for (const Case& c : cases) {
        // Without this the entry of the previous dialog would still be there, and the comparison
        // with a single event would fail.
        heard.clear();
        std::string dialog = c.dialog;
        if (dialog == "EmptyFuel")
            RunDry();
        else if (dialog == "Tilang")
            OpenTilang();
        else
            Vant_GameManager::StartTollPayment();
        // Read once the dialog is open, so the later comparison shows that settling by the ad
        // costs nothing.
        int money = Money();
        EXPECT_TRUE(Click(c.adButton)) << dialog;
        EXPECT_TRUE(Shown("LoadingAds")) << dialog;
        // 1.5 s falls inside the 2 s of the loading panel: the panel must still be up and the
        // dialog not yet settled. WaitForAd then steps well past the end of the ad.
        Step(int(1.5f / kDt));
        EXPECT_TRUE(Shown("LoadingAds")) << dialog;
        EXPECT_TRUE(Shown(dialog)) << dialog;
        WaitForAd();
        EXPECT_FALSE(Shown("LoadingAds")) << dialog;
        EXPECT_FALSE(Shown(dialog)) << dialog;
        EXPECT_EQ(Money(), money) << dialog;
        // Exactly one entry, the end event of this dialog, so the grant neither came twice nor
        // settled another dialog.
        EXPECT_EQ(heard, std::vector<std::string>{c.settledHeard}) << dialog;
        EXPECT_TRUE(Vant_BusElementAssistant::Vehicle()->canControl) << dialog;
        EXPECT_FLOAT_EQ(Vant_BusElementAssistant::Vehicle()->controls().brake, 0) << dialog;
    }
    // -0.25 + 9.75 = 9.5, the first round's grant alone. The other two rounds added no fuel.
    EXPECT_FLOAT_EQ(bus->fuel, -0.25f + 9.75f);
}

TEST_F(DialogTest, RepeatedUnknownMiscasedAndLateGrantsGrantNothing) {
    Vant_GameManager::OnEmptyFuelEnd.Add(listener, &Listener::FuelEnd);
    RunDry();
    ui->fuel_reward();
    // A second request while the first waits: one close grants, the other finds nothing left.
    ui->fuel_reward();
    WaitForAd();
    // One grant brings the tank to 9.5; a second one would have made it 19.25.
    EXPECT_FLOAT_EQ(bus->fuel, 9.5f);
    EXPECT_EQ(heard, std::vector<std::string>{"OnEmptyFuelEnd"});
    EXPECT_TRUE(AdOrchestration::Current().PendingReward().empty());

    // Capturing starts after the genuine grant, so the messages counted below come from the
    // dispatched kinds.
    LogCapture log;
    struct Case {
        const char* name;
        const char* kind;
    };
    const Case cases[] = {
        {"the same kind after its dialog closed", "RewardFuel"},
        {"lower case", "rewardfuel"},
        {"a trailing blank", "RewardFuel "},
        {"unknown", "RewardEverything"},
        {"empty", ""},
        {"a localised text", "HAPUS ANTREAN"},
        {"the toll with no toll open", "RewardToll"},
        {"the fine with no fine open", "RewardTraffic"},
        {"doubling with no result open", "ResultReward"},
    };
    // These go straight to Dispatch with no ad in between, so the refusal must come from matching
    // the kind exactly and from checking that its dialog is open.
    for (const Case& c : cases) AdOrchestration::Dispatch(c.kind);
    EXPECT_FLOAT_EQ(bus->fuel, 9.5f);
    EXPECT_EQ(heard, std::vector<std::string>{"OnEmptyFuelEnd"});
    // "HAPUS ANTREAN" is a button text that TrafficRewardKind translates into a kind. Dispatched
    // as it stands, it must not remove the queue.
    EXPECT_FALSE(Vant_UIManager::Removed);
    std::vector<std::string> infos = log.Infos();
    // Of the nine, RewardFuel, RewardToll, RewardTraffic and ResultReward are known kinds whose
    // dialog is closed, and they are dropped without this message. The other five match no kind
    // and log it.
    EXPECT_EQ(std::count(infos.begin(), infos.end(), "Reward Not Found"), 5);
    // A plain interstitial's close grants nothing either.
    RunDry();
    // No reward was asked for, so the ad's close has nothing to grant even though the fuel dialog
    // is open and could take it.
    AdOrchestration::Current().ShowInterstitial();
    WaitForAd();
    EXPECT_TRUE(Shown("EmptyFuel"));
    ui->HideEmptyFuel();
}

TEST_F(DialogTest, TheResultOfAnEmptyTripCreditsNothingAndStillStartsTheNextTrip) {
    Vant_UIManager::OnContinue.Add(listener, &Listener::Continue);
    Vant_GameManager::OnTripStart.Add(listener, &Listener::TripStart);
    Vant_GameManager::EndTrip();
    EXPECT_EQ(Label("TotalLabel"), "0");
    EXPECT_TRUE(Click("ResultClose"));
    // The balance is still the 1000 from SetUp when OnContinue arrives, and OnTripStart follows it
    // even though the total was 0.
    EXPECT_EQ(heard, (std::vector<std::string>{"OnContinue:1000", "OnTripStart"}));
}

TEST_F(DialogTest, DoublingTheResultCreditsTwiceTheTotalOnceAndTheIncomeOnce) {
    Vant_UIManager::OnContinue.Add(listener, &Listener::Continue);
    Vant_GameManager::OnTripStart.Add(listener, &Listener::TripStart);
    // Starts the stored income from zero, so the check at the end reads this trip's share alone.
    Vant_EasySaveManager::SetIncome(0);
    // One fare (225) and 212 reported distance units at 10: 2,345.
    Vant_BusElementAssistant::Chair();
    bus->totalDistance = 13.25f;
    Vant_GameManager::EndTrip();
    // 225 + 212 x 10 = 2345, shown grouped.
    EXPECT_EQ(Label("TotalLabel"), "2,345");
    // The games service counts the whole distance units and the passengers of the trip.
    const std::vector<std::string>& steps = GooglePlayGameServices::IncrementRequests();
    // The requests are searched one by one, so neither their order nor other requests in the list
    // matter. The number after the plus is the step count: 212 distance units or 1 passenger.
    for (const char* step : {"achievement_beginner_bus_driver+212", "achievement_serious_bus_driver+212",
                             "achievement_experienced_bus_driver+212", "achievement_newbie_driver+1",
                             "achievement_senior_driver+1", "achievement_elite_driver+1"})
        EXPECT_NE(std::find(steps.begin(), steps.end(), step), steps.end()) << step;
    EXPECT_TRUE(Shown("BigBanner"));
    EXPECT_TRUE(Click("ResultIklan"));
    WaitForAd();
    // 2 x 2345. The label changes while the result is still open; the money is credited when it is
    // closed.
    EXPECT_EQ(Label("TotalLabel"), "4,690");
    // The offer is switched off once used, so a player cannot ask for a second doubling from the
    // button.
    EXPECT_FALSE(Object("ResultIklan").GetComponent<Button>()->interactable);
    // Later grants of either doubling kind find the result already doubled.
    AdOrchestration::Dispatch("RewardDouble");
    AdOrchestration::Dispatch("ResultReward");
    EXPECT_EQ(Label("TotalLabel"), "4,690");

    // A double click (or a click and a key) closes once and credits once.
    EXPECT_TRUE(Click("ResultClose"));
    // Calls the close directly, since the button's dialog is already gone. A second credit would
    // show as 1000 + 2 x 4690 in the next check.
    ui->CloseResult();
    EXPECT_EQ(Money(), 1000 + 4690);
    // The income counts the trip's earnings before doubling, whereas the balance above received
    // 4690.
    EXPECT_EQ(Vant_EasySaveManager::Income(), 2345);
    EXPECT_EQ(heard, (std::vector<std::string>{"OnContinue:5690", "OnTripStart"}));
    EXPECT_FALSE(Shown("BigBanner"));
}

TEST_F(DialogTest, TheTrafficOfferAsksForAFixedKindAndTheQueueStaysRemovedUntilTheZoneEnds) {
    struct Case {
        const char* text;
        std::string_view kind;
    };
    // Different texts lead to one fixed kind, so the reward does not depend on the language the
    // offer is shown in.
    const Case cases[] = {
        {"REMOVE THE QUEUE", AdOrchestration::RemoveTheQueue},
        {"HAPUS ANTREAN", AdOrchestration::RemoveTheQueue},
        {"REMOVE THE TRAIN", AdOrchestration::RemoveTheTrain},
        {"Lewati kereta", AdOrchestration::RemoveTheTrain},
    };
    for (const Case& c : cases) EXPECT_EQ(Vant_UIManager::TrafficRewardKind(c.text), c.kind) << c.text;

    Vant_GameManager::StartTrafficStuck("HAPUS ANTREAN");
    EXPECT_TRUE(Shown("AIRemoval"));
    EXPECT_EQ(Label("AIRemovalText"), "HAPUS ANTREAN");
    // The request goes out as the offer opens, with no click, and under the fixed kind although
    // the label shows the localised text.
    EXPECT_EQ(AdOrchestration::Current().PendingReward(), "REMOVE THE QUEUE");
    WaitForAd();
    // The flag outlives the offer: the panel closes after the grant, but Removed holds until
    // EndTrafficStuck clears it.
    EXPECT_TRUE(Vant_UIManager::Removed);
    EXPECT_FALSE(Shown("AIRemoval"));
    // While removed, renewed offers show nothing and ask for nothing.
    Vant_GameManager::StartTrafficStuck("HAPUS ANTREAN");
    EXPECT_FALSE(Shown("AIRemoval"));
    EXPECT_TRUE(AdOrchestration::Current().PendingReward().empty());
    Vant_GameManager::EndTrafficStuck("HAPUS ANTREAN");
    EXPECT_FALSE(Vant_UIManager::Removed);
    // With no ad to show, the offer waits beside the road and can be put away.
    NoAds none;
    // The orchestrator is used through a pointer to this local, so Set(nullptr) must come before
    // the local goes out of scope.
    AdOrchestration::Set(&none);
    Vant_GameManager::StartTrafficStuck("REMOVE THE QUEUE");
    EXPECT_TRUE(Click("AIRemovalDismiss"));
    EXPECT_FALSE(Shown("AIRemoval"));
    // Putting the offer away is not a reward, so the queue stays.
    EXPECT_FALSE(Vant_UIManager::Removed);
    AdOrchestration::Set(nullptr);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonTabMovesAndEscapeGoesBack) {
    InputState in;
    // Feeds one frame with all controls at zero, then one with the control at 1, so each call
    // counts as a fresh press even when the same key is used twice running. The result tells
    // whether the HUD took the key.
    auto press = [&](InputControl c) {
        std::array<float, kInputControlCount> v{};
        in.Advance(v);
        v[size_t(c)] = 1;
        in.Advance(v);
        return WidgetInput::Navigate(in);
    };
    Vant_GameManager::StartTollPayment();
    EXPECT_EQ(&WidgetInput::FocusedWidget()->gameObject(), &Object("TollPaymentPay"));
    EXPECT_TRUE(press(InputControl::FocusNext));
    EXPECT_EQ(&WidgetInput::FocusedWidget()->gameObject(), &Object("TollPaymentAd"));
    // The focus goes round: back from the ad button to pay, then back again past the first button
    // to close, the last one. The FocusNext below wraps the other way, onto pay.
    press(InputControl::FocusPrevious);
    press(InputControl::FocusPrevious);
    EXPECT_EQ(&WidgetInput::FocusedWidget()->gameObject(), &Object("TollPaymentClose"));
    press(InputControl::FocusNext);
    EXPECT_TRUE(press(InputControl::Submit));  // the pay button: 500 of the 1000
    EXPECT_EQ(Money(), 500);
    EXPECT_FALSE(Shown("Toll Payment"));
    EXPECT_EQ(WidgetInput::FocusedWidget(), nullptr);
    // With the dialog closed Navigate reports the key as not taken, which leaves it to the driving
    // controls.
    EXPECT_FALSE(press(InputControl::Submit));  // no dialog: the keys are the game's

    // Esc presses the back button: the fine's close.
    OpenTilang();
    press(InputControl::Back);
    EXPECT_FALSE(Shown("Tilang"));

    // The pause menu over a dialog listens first; its back resumes.
    Vant_GameManager::StartTollPayment();
    // The focus moves to the menu's default button, so the Back below resumes the game and leaves
    // the toll dialog underneath open.
    ui->TogglePauseMenu();
    EXPECT_EQ(&WidgetInput::FocusedWidget()->gameObject(), &Object("PauseResume"));
    press(InputControl::Back);
    EXPECT_FALSE(Shown("Pause"));
    EXPECT_FLOAT_EQ(Time::timeScale(), 1);
    // Once the menu is gone the focus returns to the default button of the dialog that was waiting
    // under it.
    EXPECT_EQ(&WidgetInput::FocusedWidget()->gameObject(), &Object("TollPaymentPay"));
    // The traffic offer is not modal: the driving keys stay the game's.
    ui->HideTollPayment();
    NoAds none;
    AdOrchestration::Set(&none);
    Vant_GameManager::StartTrafficStuck("REMOVE THE QUEUE");
    // The offer does get a focused widget, yet FocusNext is not taken. Having a focus is therefore
    // no sign that the HUD owns the keys.
    EXPECT_EQ(&WidgetInput::FocusedWidget()->gameObject(), &Object("AIRemovalWatch"));
    EXPECT_FALSE(press(InputControl::FocusNext));
    AdOrchestration::Set(nullptr);
}

TEST_F(DialogTest, PauseShowsTheBannerAndLeavingTheMapResetsTheClock) {
    ui->TogglePauseMenu();
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_TRUE(Shown("BigBanner"));
    // The paused clock runs at a hundredth of its speed and does not stop.
    EXPECT_FLOAT_EQ(Time::timeScale(), 0.01f);
    EXPECT_TRUE(Click("PauseSettings"));
    EXPECT_TRUE(Shown("Settings"));
    EXPECT_TRUE(Click("SettingsBack"));
    EXPECT_FALSE(Shown("Settings"));
    EXPECT_TRUE(Shown("Pause"));
    EXPECT_TRUE(Click("PauseLeave"));
    // Leaving must undo the slow clock itself, since this way out does not pass through the resume
    // button.
    EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(DialogTest, TheSettingsTogglesStoreTheChoiceMadeLast) {
    ui->TogglePauseMenu();
    Click("PauseSettings");
    struct Case {
        const char* toggle;
        float hour;
    };
    // Each switch turns the old choice off first (which sets its own hour), then the new one on.
    for (Case c : {Case{"TimeofdayNight", 20}, Case{"TimeofdayDay", 9}, Case{"TimeofdayEvening", 17}}) {
        EXPECT_TRUE(Click(c.toggle)) << c.toggle;
        // The switched-off choice also writes an hour, so this check fails if that write comes
        // after the one of the new choice.
        EXPECT_FLOAT_EQ(Vant_UIManager::SkyHour(), c.hour) << c.toggle;
    }
    // A -1 marks the setting the toggle does not touch, which the loop then leaves unchecked.
    struct Stored {
        const char* toggle;
        int steer, quality;
    };
    for (Stored c : {Stored{"SteeringTilt", 2, -1}, Stored{"SteeringKeys", 0, -1},
                     Stored{"GraphicsHigh", -1, 2}, Stored{"GraphicsLow", -1, 0}}) {
        EXPECT_TRUE(Click(c.toggle)) << c.toggle;
        if (c.steer >= 0) {
            EXPECT_EQ(Vant_EasySaveManager::SteerInput(), c.steer) << c.toggle;
        }
        if (c.quality >= 0) {
            EXPECT_EQ(Vant_EasySaveManager::Quality(), c.quality) << c.toggle;
        }
    }
    EXPECT_TRUE(Click("PedalsLeftside"));
    // The two pedal sides share one stored flag: left is false, right is true. Clicking left first
    // and right second shows both values being written.
    EXPECT_FALSE(Vant_EasySaveManager::ReverseControl());
    EXPECT_TRUE(Click("PedalsRightside"));
    EXPECT_TRUE(Vant_EasySaveManager::ReverseControl());
    EXPECT_TRUE(Click("MuteToggle"));
    EXPECT_TRUE(Vant_EasySaveManager::Mute());
}

// A plain test and not a DialogTest, because the choices must be in the store before the HUD
// loads, and SetUp would already have loaded it.
TEST(HudSettingsTest, StoredChoicesOutsideTheTogglesAreClampedWhenTheHudStarts) {
    struct Case {
        const char* name;
        int steer, quality;
        int steerOn, qualityOn;
    };
    const Case cases[] = {
        {"in range", 1, 2, 1, 2},
        {"too high", 7, 9, 2, 2},
        {"negative", -3, -1, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh fixture for each case, built by hand. The empty TestBody is needed because the
        // base leaves it pure virtual; the framework does not run SetUp here, so Load is called
        // below.
        struct T : HudTest {
            void TestBody() override {}
        } t;
        Vant_EasySaveManager::SetSteerInput(c.steer);
        Vant_EasySaveManager::SetQuality(c.quality);
        t.Load();
        Vant_UIManager* ui = Vant_UIManager::Instance.Get();
        ASSERT_NE(ui, nullptr) << c.name;
        // The toggles are indexed by the clamped value: 7 selects toggle 2 and -3 selects toggle
        // 0. The stored numbers themselves would index outside the range.
        EXPECT_TRUE(ui->steerToggle[size_t(c.steerOn)]->isOn()) << c.name;
        EXPECT_TRUE(ui->highGraphicToggle[size_t(c.qualityOn)]->isOn()) << c.name;
        // The clamped steering choice is also written back, so the store no longer holds 7 or -3
        // afterwards.
        EXPECT_EQ(Vant_EasySaveManager::SteerInput(), c.steerOn) << c.name;
    }
}

TEST_F(DialogTest, TheTraceTellsEverySessionEventHudEventDialogAndStoredKey) {
    // Hooked up after SetUp, so the reports of loading and spawning stay out of the exact lists
    // below.
    TraceCapture trace;
    Vant_GameManager::StartTollPayment();
    Click("TollPaymentPay");
    ui->SetMediumQuality(true);
    Vant_GameManager::StartTrafficStuck("REMOVE THE QUEUE");
    WaitForAd();
    EXPECT_EQ(
        trace.Of("session-event", "event"),
        (std::vector<std::string>{"\"OnTransactionStart\"", "\"OnTollPaymentStart\"", "\"OnTransactionEnd\"",
                                  "\"OnTollPaymentEnd\"", "\"OnTrafficStuck\""}));
    // An opening has no settled field and shows as "-"; a closing names how it was settled. The
    // pairs are the toll, paid with money, and the traffic offer, settled by its ad.
    EXPECT_EQ(trace.Of("dialog", "settled"), (std::vector<std::string>{"-", "\"paid\"", "-", "\"reward\""}));
    EXPECT_EQ(trace.Of("hud-event", "value"), std::vector<std::string>{"1"});
    std::vector<std::string> keys = trace.Of("store", "key");
    // Looked up rather than compared as a list, since other keys may be stored in between.
    EXPECT_NE(std::find(keys.begin(), keys.end(), "\"Money\""), keys.end());
    EXPECT_NE(std::find(keys.begin(), keys.end(), "\"quality\""), keys.end());
    EXPECT_EQ(trace.Of("reward", "granted"), std::vector<std::string>{"true"});
}

TEST_F(DialogTest, TheAppOpenStepAsksTheOrchestratorWhenItAllows) {
    using Ads = NoAds;
    struct Case {
        bool allowed, loaded;
        int shown;
        bool error;
    };
    // When app-open ads are not allowed, nothing is shown and nothing logged. Allowed but not
    // loaded logs the message, and both together show the ad once.
    for (Case c : {Case{false, false, 0, false}, Case{true, false, 0, true}, Case{true, true, 1, false}}) {
        Ads ads;
        ads.allowed = c.allowed;
        ads.loaded = c.loaded;
        GameObject& hud = Object("HUD");
        // The existing HUD is put to sleep first, so the manager created below is the one that
        // asks the orchestrator.
        hud.SetActive(false);
        Step();
        // Must be in place before the new manager's first frame, as that is when it asks.
        AdOrchestration::Set(&ads);
        LogCapture log;
        // A fresh HUD manager starts as a new scene's would.
        GameObject& other = GameObject::Create("OtherHud", scene);
        other.AddComponent<Vant_UIManager>();
        Step();
        EXPECT_EQ(ads.shown, c.shown);
        EXPECT_EQ(log.Contains("Open ads not loaded First Scene"), c.error);
        // Each round has its own ads object, so the pointer is dropped before that object dies at
        // the end of the round.
        AdOrchestration::Set(nullptr);
        Destroy(&other);
        hud.SetActive(true);
        Step();
    }
}

TEST_F(DialogTest, TheGearIconFollowsTheVehicleOncePerChangeAndAfterAMissedOne) {
    RectTransform& icon = *Object("GearIcon").GetComponent<RectTransform>();
    VehicleController& v = *Vant_BusElementAssistant::Vehicle();
    EXPECT_GT(icon.transform().localScale().y, 0);
    // The icon is flipped through the sign of its vertical scale: positive for forward, negative
    // for reverse. No frame is stepped, so the change must reach the HUD within the call.
    v.SetDirection(-1);
    EXPECT_LT(icon.transform().localScale().y, 0);
    EXPECT_EQ(Label("GearIconLetter"), "R");
    // If the icon merely flipped on each report, a repeated one would turn it upright again while
    // the bus is still in reverse.
    v.SetDirection(-1);  // no change, no report
    EXPECT_LT(icon.transform().localScale().y, 0);
    // A change while the HUD is away is caught when it comes back.
    Object("HUD").SetActive(false);
    // The sleeping HUD misses this report, so on waking it must read the vehicle's direction
    // afresh; otherwise the icon would stay on R.
    v.SetDirection(1);
    Object("HUD").SetActive(true);
    EXPECT_GT(icon.transform().localScale().y, 0);
    EXPECT_EQ(Label("GearIconLetter"), "D");
}

TEST_F(DialogTest, APressOnTheEmptyPartOfTheViewIsTheTouchTheCameraTurnsWith) {
    struct Case {
        const char* name;
        glm::vec2 at;  // on the 1280 x 720 screen
        bool touch;
    };
    const Case cases[] = {{"the open road", {640, 400}, true}, {"the lights button", {60, 670}, false}};
    for (const Case& c : cases) {
        // The release below uses the same pointer number, 3, so it ends this very touch. After it
        // IsTouch must be false in both cases, including the one where the press landed on a
        // button.
        WidgetInput::PointerDown(c.at.x, c.at.y, kWidth, kHeight, 3);
        EXPECT_EQ(Vant_UIManager::IsTouch(), c.touch) << c.name;
        WidgetInput::PointerUp(c.at.x, c.at.y, kWidth, kHeight, 3);
        EXPECT_FALSE(Vant_UIManager::IsTouch()) << c.name;
    }
}
