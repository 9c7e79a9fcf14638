// The HUD's part in a trip, in the driving scene read from its file: the passenger labels, the
// trip result with its lifetime totals, and closing it, which pays and starts the next trip.
#include "ui/Vant_UIManager.h"

#include "core/DrivingSceneFixture.h"
#include "core/Vant_EasySaveManager.h"
#include "platform/store/SaveStore.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

using namespace trayek;
using core_test::DrivingSceneTest;
using M = Vant_EasySaveManager;
using B = Vant_BusElementAssistant;

namespace {

std::vector<std::string> heard;

struct Listener : Component {
    void Continue() { heard.push_back("OnContinue:" + std::to_string(Vant_MoneyManager::_Instance->money)); }
    void TripStart() { heard.push_back("OnTripStart"); }
};

struct UIManagerTest : DrivingSceneTest {
    Vant_UIManager* ui = nullptr;
    void SetUp() override {
        heard.clear();
        SaveStore::Save("Money", 1000);
        Load();
        Spawn();
        ui = Vant_UIManager::Instance.Get();
    }
};

}  // namespace

TEST_F(UIManagerTest, PassengerLabelsCountTheSeatsTaken) {
    ui->UpdatePassengerLabel();
    EXPECT_EQ(Label("PassengerLabel").text, "0");
    EXPECT_EQ(Label("PassengerLabel2").text, "0");
    B::Chair();
    B::Chair();
    EXPECT_EQ(Label("PassengerLabel").text, "2");
    EXPECT_EQ(Label("PassengerLabel2").text, "2");
}

TEST_F(UIManagerTest, TheResultShowsTheTripAndClosingPaysThenStartsTheNextTrip) {
    auto& listener = GameObject::Create("Listener", scene).AddComponent<Listener>();
    Vant_UIManager::OnContinue.Add(&listener, &Listener::Continue);
    Vant_GameManager::OnTripStart.Add(&listener, &Listener::TripStart);
    bus->totalDistance = 100.5f;  // 1,608 reported, at 10 a unit
    B::Chair();
    B::IncreaseHoonkaScore(12);
    M::SetIncome(100);

    Vant_GameManager::EndTrip();
    EXPECT_TRUE(Shown("Result"));
    EXPECT_EQ(Label("DistanceResult").text, "1,608.00");
    EXPECT_EQ(Label("DistanceBonusResult").text, "16,080");
    EXPECT_EQ(Label("PassengerResult").text, "1");
    EXPECT_EQ(Label("PassengerBonusResult").text, "225");
    EXPECT_EQ(Label("HoonkaResult").text, "12");
    EXPECT_EQ(Label("HoonkaBonusResult").text, "1200");
    EXPECT_EQ(Label("TotalLabel").text, "17,505");
    EXPECT_EQ(Label("PassengerLabel").text, "0");
    EXPECT_EQ(M::Income(), 100 + 17505);
    EXPECT_EQ(M::Passenger(), 1);
    EXPECT_FLOAT_EQ(M::Distance(), 1608);

    ui->CloseResult();
    EXPECT_EQ(heard, (std::vector<std::string>{"OnContinue:18505", "OnTripStart"}));
    EXPECT_FALSE(Shown("Result"));
    EXPECT_EQ(B::TotalPassenger(), 0);
    EXPECT_EQ(B::HoonkaCount(), 0);
}

TEST_F(UIManagerTest, AnEmptyTripPaysNothingAndStillStartsTheNextOne) {
    auto& listener = GameObject::Create("Listener", scene).AddComponent<Listener>();
    Vant_GameManager::OnTripStart.Add(&listener, &Listener::TripStart);
    Vant_GameManager::EndTrip();
    EXPECT_EQ(Label("TotalLabel").text, "0");
    ui->CloseResult();
    EXPECT_EQ(Vant_MoneyManager::_Instance->money, 1000);
    EXPECT_EQ(heard, std::vector<std::string>{"OnTripStart"});
}

TEST_F(UIManagerTest, LifetimeTotalsStopAtTheIntRange) {
    M::SetIncome(INT_MAX - 10);
    M::SetPassenger(INT_MAX);
    B::Chair();
    B::IncreaseHoonkaScore(1);
    Vant_GameManager::EndTrip();
    EXPECT_EQ(M::Income(), INT_MAX);
    EXPECT_EQ(M::Passenger(), INT_MAX);
}
