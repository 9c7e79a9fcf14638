// The road rules in Jakarta, headless: a bus that runs a red light in a fine area is stopped, moved
// to the fine spot and pays its fine; a bus short of money at the toll plaza waits until it has
// earned enough and then pays and passes; a bus with an empty tank refuels at the fuel station.
#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_GameManager.h"
#include "core/Vant_MoneyManager.h"
#include "flow/BusAutopilot.h"
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/StoreDatabase.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "roads/Vant_SPBUManager.h"
#include "roads/Vant_TilangDetector.h"
#include "roads/Vant_TollGate.h"
#include "roads/Vant_TrafficLamp.h"
#include "support/TestSupport.h"
#include "ui/Vant_UIManager.h"
#include "world/CityGeometry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace trayek;

namespace {

// Puts the bus a known distance before a light, a toll gate, a queue zone or a fuel pump, lets
// pedals or the autopilot drive it, and checks what the game asks, takes and gives back. The
// fixture loads the driving scene, waits for the bus and then subscribes to the game's events,
// which land in two lists in the order they were raised. Positions come from the road objects' own
// axes, so the tests follow the city's layout. Both lists keep growing through a test, so one that
// repeats an approach has to clear them first.
constexpr float kDt = 1.0f / 60.0f;

struct RoadRulesTest : ::testing::Test {
    test_support::MemoryStore store;
    std::unique_ptr<Engine> engine;
    LogCapture log;
    std::vector<std::string> happened;
    std::vector<std::string> offers;  // the texts of the traffic offers raised

    // The subscriptions come after the bus is placed, so events raised while loading are not
    // recorded. If the bus never arrives, the fatal failure here keeps the test body from running.
    void SetUp() override {
        engine = std::make_unique<Engine>(11);
        AudioOutput::Silent();
        ConfigureGame();
        SceneManager::LoadScene("Essential");
        ASSERT_TRUE(RunUntil([] { return Vant_MapManager::BusPlaced(); }, 3));
        // The label is captured as a pointer, which is sound for the string literals passed below
        // because they live as long as the program.
        auto note = [this](const char* what, uint64_t id) {
            return Delegate<>::Bind(this, id, [this, what] { happened.push_back(what); });
        };
        Vant_GameManager::OnTilangStart.Add(note("fine", 1));
        Vant_GameManager::OnTollPaymentStart.Add(note("toll", 2));
        Vant_GameManager::OnTollPaymentEnd.Add(note("toll paid", 3));
        // Kept apart from the other events because it carries the text of the offer, which the
        // tests compare.
        Vant_GameManager::OnTrafficStuck.Add(
            Delegate<std::string>::Bind(this, 4, [this](std::string text) { offers.push_back(text); }));
    }
    void TearDown() override {
        if (HasFailure())
            for (const auto& l : log.Lines()) std::printf("LOG %s\n", l.text.c_str());
        // Members are destroyed in reverse order, so without this the lists and the log, declared
        // after the engine, would go first while the game's delegates still point at them.
        engine.reset();
    }

    // The last argument runs along with the frames; the tests use it to keep the pedals pressed
    // while they wait.
    bool RunUntil(const std::function<bool()>& done, float seconds, const std::function<void()>& each = {}) {
        return test_support::StepUntil(*engine, kDt, seconds, done, each);
    }
    static Vant_BusElementAssistant& Bus() { return *Vant_BusElementAssistant::_Instance; }
    static VehicleController& Car() { return *Bus().vehicle; }
    // True only while both hold: the driver has no control and the throttle is cut. Clearing
    // either one ends it.
    static bool Held() { return !Car().canControl && Car().gasCut; }
    // An object of a loaded scene (templates' prototypes carry the same names).
    static GameObject* Find(const std::string& name) {
        GameObject* found = nullptr;
        // The walk goes on after a match, so the check on found keeps the first one. The result is
        // null when no loaded scene has the name.
        Engine::Current().ForEachObject([&](GameObject& g) {
            if (!found && g.name == name && g.scene().isLoaded()) found = &g;
        });
        return found;
    }
    static int Money() { return Vant_MoneyManager::_Instance->money; }
    // GetMoney adds to the balance, so the difference is passed: going from 5000 to 200 adds
    // -4800.
    static void SetMoney(int value) { Vant_MoneyManager::GetMoney(value - Money()); }
    // Puts the bus at `at` facing `dir`, standing.
    static void Place(const glm::vec3& at, const glm::vec3& dir) {
        // Moving the transform does not stop the body, so both velocities are cleared as well;
        // otherwise the bus would carry on with the speed of its last approach. Callers add 0.4 of
        // height so that it settles onto the road from above.
        Bus().transform().SetPositionAndRotation(at, Mathf::LookRotation(dir));
        if (auto* body = Bus().GetComponent<Rigidbody>()) {
            body->SetVelocity(glm::vec3(0.0f));
            body->SetAngularVelocity(glm::vec3(0.0f));
        }
    }
    // The driver's pedals, as a player would hold them.
    void Drive(float throttle, float brake) {
        // Control is claimed before the pedals are written, under the same driver identity.
        // Steering stays at its default, so the bus has to be placed already facing along its
        // lane.
        Car().TakeControls(this, VehicleDriverKind::Program);
        VehicleControls c;
        c.throttle = throttle;
        c.brake = brake;
        Car().WriteControls(this, c);
    }
    // A running total of the whistle's plays, so one offence reads as 1 however long ago it
    // happened.
    int Whistles() const { return int(AudioOutput::Silent()->PlaysOf("Police_Peluit").size()); }
};

TEST_F(RoadRulesTest, RunningARedLightGetsTheBusFinedAndItPays) {
    GameObject* light = Find("Traffic Light B1 Gatot_Subroto_1");
    ASSERT_NE(light, nullptr);
    auto* lamp = light->GetComponent<Vant_TrafficLamp>();
    // ToggleLight flips the lamp, so it is called only when the lamp is not red yet.
    if (!lamp->isRed) lamp->ToggleLight();
    // Longer than the 20 seconds allowed for the approach, so the light cannot change before the
    // bus reaches it.
    lamp->lightDuration = 60;
    const glm::vec3 ahead = light->transform().forward();
    // Traffic keeps left, so the lane lies to the left of the light as seen in the direction of
    // travel.
    const glm::vec3 lane = light->transform().position() + CityGeometry::LeftOf(ahead) * 5.25f;
    Place(lane - ahead * 40.0f + glm::vec3(0, 0.4f, 0), ahead);
    SetMoney(5000);

    // The whistle is the first sign that the offence was noticed; the fine event follows only once
    // the bus has been moved.
    ASSERT_TRUE(RunUntil([&] { return Whistles() > 0; }, 20, [this] { Drive(0.6f, 0); }))
        << "the bus crossed the red light unnoticed";
    EXPECT_TRUE(log.Contains("register player"));
    EXPECT_TRUE(Held());
    const glm::vec3 spot = Find("Tilang Spot")->transform().position();
    // Full throttle is held all through the move, so the bus can only end up on the spot if the
    // game really has taken the pedals away.
    ASSERT_TRUE(RunUntil([&] { return !happened.empty(); }, 8, [this] { Drive(1, 0); }));
    EXPECT_EQ(happened, std::vector<std::string>{"fine"});
    EXPECT_LT(glm::distance(Bus().transform().position(), spot), 1.5f) << "the bus stands on the fine spot";
    EXPECT_TRUE(Held());
    EXPECT_TRUE(Bus().sceneTilangGO->activeSelf()) << "the police stand beside the bus";

    // The fine dialog: paying it gives the bus back to the player.
    Vant_UIManager& hud = *Vant_UIManager::Instance;
    ASSERT_TRUE(hud.tilangGO && hud.tilangGO->activeSelf()) << "the fine dialog is shown";
    // Everything below is checked without stepping a frame, so paying must close the dialog,
    // release the bus, take the 1000 and remove the police at once.
    hud.BayarTilang();
    EXPECT_FALSE(hud.tilangGO->activeSelf());
    EXPECT_FALSE(Held());
    EXPECT_EQ(Money(), 5000 - 1000);
    EXPECT_FALSE(Bus().sceneTilangGO->activeSelf());
    // Four seconds on the spot give a repeated detection time to show up as a second whistle.
    engine->Run(4, kDt);
    EXPECT_EQ(Whistles(), 1) << "standing on the fine spot is no second offence";
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

TEST_F(RoadRulesTest, ABusShortOfMoneyWaitsAtTheTollUntilItHasEarnedEnough) {
    GameObject* gateObject = Find("Toll Gate f1");
    ASSERT_NE(gateObject, nullptr);
    auto* gate = gateObject->GetComponent<Vant_TollGate>();
    // The gate's forward points at the oncoming bus, so the direction of travel is its opposite.
    // The bus starts 35 units before the boom along it.
    const glm::vec3 dir = -gateObject->transform().forward();
    const glm::vec3 boom = gateObject->transform().position();
    Place(boom - dir * 35.0f + glm::vec3(0, 0.4f, 0), dir);
    // Less than the toll of 500, so the gate takes the bus but cannot charge it.
    SetMoney(200);
    BusAutopilot* pilot = BusAutopilot::Engage();
    ASSERT_NE(pilot, nullptr);

    ASSERT_TRUE(RunUntil([&] { return !happened.empty(); }, 30)) << "the toll gate never took the bus";
    EXPECT_EQ(happened, std::vector<std::string>{"toll"});
    EXPECT_TRUE(Vant_UIManager::Instance->tollPaymentGo->activeSelf()) << "the toll dialog is shown";
    EXPECT_TRUE(log.Contains("Add open gate"));
    // Six more seconds at the boom show that waiting alone neither opens the gate, frees the bus
    // nor touches the 200.
    engine->Run(6, kDt);
    EXPECT_TRUE(Held());
    EXPECT_FALSE(gate->isOpen);
    EXPECT_TRUE(Vant_MoneyManager::_Instance->notEnoughMoneyGO->activeSelf())
        << "the money panel tells the player the toll is short";
    EXPECT_EQ(Money(), 200);
    // The distance still to go along the road, measured from the bus's origin; any sideways offset
    // from the gate drops out of the dot product.
    EXPECT_GT(glm::dot(boom - Bus().transform().position(), dir), 6.0f) << "the bus stopped before the boom";

    Vant_MoneyManager::GetMoney(2000);  // earned meanwhile
    // The test presses nothing here: the payment follows once the balance suffices. 200 and 2000
    // earned make 2200, and the toll leaves 1700.
    ASSERT_TRUE(RunUntil([&] { return happened.size() == 2; }, 5));
    EXPECT_EQ(happened.back(), "toll paid");
    EXPECT_EQ(Money(), 2200 - 500);
    EXPECT_TRUE(gate->isOpen);
    EXPECT_FALSE(Held());
    EXPECT_FALSE(Vant_UIManager::Instance->tollPaymentGo->activeSelf());
    // The difference is turned round from the check before the boom, so it grows once the bus is
    // past. The gate may close only after the bus is through, which is why closing is waited for
    // afterwards.
    ASSERT_TRUE(RunUntil([&] { return glm::dot(Bus().transform().position() - boom, dir) > 20; }, 30))
        << "the bus did not pass the open gate";
    ASSERT_TRUE(RunUntil([&] { return !gate->isOpen; }, 10)) << "the gate stayed open behind the bus";
    EXPECT_EQ(pilot->tollsPaid, 1);
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

// Where the bus halts for the toll it is asked for the toll alone, whether it creeps up until the
// gate takes it (the furthest back a bus stands for its toll) or halts where the demo drive does.
TEST_F(RoadRulesTest, AtTheTollBoomTheBusIsAskedForTheTollAlone) {
    struct Approach {
        const char* name;
        const char* gate;
        // Chooses who drives: the autopilot, or the test's own pedals.
        bool demo;
    };
    const Approach approaches[] = {
        {"a driver creeping up in the inner lane", "Toll Gate f0", false},
        {"the demo drive in the kerb lane", "Toll Gate f1", true},
    };
    SetMoney(200);  // short of the toll: the bus stands at the boom for as long as the test looks
    // The autopilot's approach comes last because nothing here takes it off the bus again once it
    // is engaged.
    for (const Approach& a : approaches) {
        SCOPED_TRACE(a.name);
        GameObject* gate = Find(a.gate);
        ASSERT_NE(gate, nullptr);
        const glm::vec3 dir = -gate->transform().forward();
        Place(gate->transform().position() - dir * 40.0f + glm::vec3(0, 0.4f, 0), dir);
        // Drops the first approach's toll, which would otherwise satisfy the wait below at once.
        happened.clear();
        if (a.demo) {
            ASSERT_NE(BusAutopilot::Engage(), nullptr);
        }
        auto asked = [this] { return std::count(happened.begin(), happened.end(), "toll") > 0; };
        ASSERT_TRUE(RunUntil(asked, 40, [&] {
            // A quarter throttle until the gate takes the bus, then full brake, so it halts at the
            // first point where the gate reacts.
            if (!a.demo) Drive(Held() ? 0.0f : 0.25f, Held() ? 1.0f : 0.0f);
        })) << "the toll gate never took the bus";
        // A driver crawling through the queue zone on the way may have been offered the queue's
        // removal there; the offer goes once the bus leaves the zone, before it halts at the boom.
        offers.clear();
        GameObject* offer = Vant_UIManager::Instance->aiRemovalAd.Get();
        ASSERT_NE(offer, nullptr);
        // Longer than the queue zone's check interval, standing for the toll.
        for (int frame = 0; frame < 8 * 60; ++frame) {
            engine->Step(kDt);
            // The panel is looked at in each of the 480 frames, so an offer that shows and
            // vanishes again is caught too; the list checked below catches one raised without its
            // panel. Stopping at the first sighting reports it once.
            if (offer->activeSelf()) {
                ADD_FAILURE() << "the queue offer is shown beside the toll dialog";
                break;
            }
        }
        EXPECT_EQ(happened, std::vector<std::string>{"toll"});
        EXPECT_EQ(offers, std::vector<std::string>{}) << "nothing else is asked at the boom";
        EXPECT_TRUE(Vant_UIManager::Instance->tollPaymentGo->activeSelf());
        // Puts the toll dialog away and lets half a second pass, so the next approach does not
        // start with it on the screen.
        Vant_UIManager::Instance->HideTollPayment();
        engine->Run(0.5f, kDt);
    }
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

// A bus standing in the queue before the plaza is offered the queue's removal.
TEST_F(RoadRulesTest, InTheQueueBeforeTheTollPlazaTheBusIsOfferedItsRemoval) {
    GameObject* gate = Find("Toll Gate f1");
    GameObject* zone = Find("Queue Offer Semanggi_Toll");
    ASSERT_NE(gate, nullptr);
    ASSERT_NE(zone, nullptr);
    const glm::vec3 dir = -gate->transform().forward();
    const glm::vec3 boom = gate->transform().position();
    // Only the distance along the road is taken from the zone, while the lane is the gate's. A
    // zone 60 units back and 3 to the side puts the bus 60 back, straight behind the gate.
    Place(boom - dir * glm::dot(boom - zone->transform().position(), dir) + glm::vec3(0, 0.4f, 0), dir);
    // The brake is held from the first frame, so the offer has to come to a standing bus.
    ASSERT_TRUE(RunUntil([&] { return !offers.empty(); }, 12, [this] { Drive(0, 1); }))
        << "nothing was offered";
    EXPECT_EQ(offers, std::vector<std::string>{"REMOVE THE QUEUE"});
    EXPECT_EQ(happened, std::vector<std::string>{}) << "the gate has not taken the bus";
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

TEST_F(RoadRulesTest, ABusWithAnEmptyTankRefuelsAtTheStation) {
    GameObject* lane = Find("Pump Lane 1");
    ASSERT_NE(lane, nullptr);
    // The lane's frame: its local x points against the travel, its local y away from the road.
    const glm::vec3 dir = -lane->transform().right();
    const glm::vec3 centre = lane->transform().position() - lane->transform().up() * 1.75f;
    Place(centre + glm::vec3(0, 0.4f, 0), dir);
    Vant_BusElementAssistant::SetFuel(0);
    SetMoney(20000);
    std::vector<std::string> panelTrace;
    // The sink is a plain function without captures, so the list travels through the user pointer.
    // Events of other dialogs are passed over, and a missing field reads as empty text.
    GameTrace::SetSink(
        [](std::string_view kind, const nlohmann::json& data, void* user) {
            if (kind == "dialog" && data.value("dialog", "") == "SPBU")
                static_cast<std::vector<std::string>*>(user)->push_back(data.value("action", "") + " " +
                                                                        data.value("settled", ""));
        },
        &panelTrace);
    Vant_SPBUManager& spbu = *Vant_SPBUManager::_Instance;
    GameObject* warning = spbu.spbuWarning.Get();
    ASSERT_TRUE(RunUntil([&] { return warning->activeSelf(); }, 5)) << "no prompt to switch the engine off";
    EXPECT_TRUE(log.Contains("masuk pom"));

    // The click is followed by no frame, so the engine must stop and the panel must replace the
    // warning within the click itself.
    spbu.engineBtn->Click();
    EXPECT_FALSE(Car().engineRunning());
    GameObject* panel = spbu.spbuAmount.Get();
    ASSERT_TRUE(panel->activeSelf()) << "switching the engine off opens the refuel panel";
    EXPECT_FALSE(warning->activeSelf());
    // The slider's far end fills the empty tank: 65 units at 250 each make 16,250.
    spbu.amountSlider->SetValue(1);
    EXPECT_EQ(spbu.amountLabel->text, "65.00");
    EXPECT_EQ(spbu.priceLabel->text, "16,250");
    // The buttons are searched under the panel and picked by name, so only the purchase is
    // clicked.
    for (Button* b : panel->GetComponentsInChildren<Button>())
        if (b->gameObject().name == "SpbuBuy") b->Click();
    EXPECT_EQ(Money(), 20000 - 16250);
    EXPECT_FALSE(panel->activeSelf());
    // The money goes at once but the fuel takes time, so the level is read only after the filling
    // has ended. The refill picture outlasts it and gets another 1.2 seconds to disappear.
    engine->Run(5.2f, kDt);
    EXPECT_FALSE(Vant_SPBUManager::Refilling());
    EXPECT_NEAR(Vant_BusElementAssistant::Fuel(), 65, 0.5f);
    engine->Run(1.2f, kDt);
    EXPECT_FALSE(spbu.refillImage->gameObject().activeSelf());
    // The sink still points at this test's local list, so it is removed before that list goes out
    // of scope.
    GameTrace::SetSink(nullptr, nullptr);
    // The space after shown is left by the join, as that event has no settled value; the closing
    // one does.
    EXPECT_EQ(panelTrace, (std::vector<std::string>{"shown ", "closed bought"}))
        << "the panel reaches the trace";
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

// A whole trip without any pedals from the test, with money enough for the toll.
TEST_F(RoadRulesTest, TheDemoDriveWaitsAtRedLightsAndPaysTheToll) {
    SetMoney(5000);
    BusAutopilot* pilot = BusAutopilot::Engage();
    ASSERT_NE(pilot, nullptr);
    ASSERT_TRUE(RunUntil([&] { return pilot->tripsEnded >= 1; }, 300)) << "the trip never ended";
    EXPECT_GE(pilot->redLightWaits, 1) << "it never met a red light on the way";
    // Tolls and offences are each checked from two sides: the autopilot's own counts, and the
    // game's payment event and whistles. A count is used for the event because the list also holds
    // the toll's start.
    EXPECT_EQ(pilot->tollsPaid, 1);
    EXPECT_EQ(pilot->finesPaid, 0);
    EXPECT_EQ(Whistles(), 0) << "the demo ran a red light";
    EXPECT_EQ(std::count(happened.begin(), happened.end(), "toll paid"), 1);
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

}  // namespace
