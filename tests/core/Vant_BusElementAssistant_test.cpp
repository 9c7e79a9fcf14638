// The player's bus, trip side, in a driving scene read from its file: fuel and distance from the
// vehicle's speed, the empty tank, the bonuses, continuing a saved drive, the drop-off at a
// terminal and what the bus stores when it leaves.
#include "core/DrivingSceneFixture.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/engine/Log.h"
#include "platform/store/SaveStore.h"
#include "platform/vehicle/DrivingCamera.h"
#include "stops/Vant_PassengerBehaviour.h"
#include "traffic/Vant_ObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <string>
#include <vector>

using namespace trayek;
using core_test::DrivingSceneTest;

namespace {

// Counts the empty-tank situations the hub raises.
struct EmptyFuelCounter : Component {
    int raised = 0;
    void Heard() { ++raised; }
};

struct BusTripTest : DrivingSceneTest {
    // Creates its object in the loaded scene, so it is called after Load. It also has to come
    // before the frame that may empty the tank, or the event is missed.
    EmptyFuelCounter* Counter() {
        auto& c = GameObject::Create("Counter", scene).AddComponent<EmptyFuelCounter>();
        Vant_GameManager::OnEmptyFuelStart.Add(&c, &EmptyFuelCounter::Heard);
        return &c;
    }
    // A drive saved at a checkpoint: 2.5 km (40 reported), `hoonka` horn answers.
    void StoreSession(int passengers, int hoonka = 4) {
        // Everything goes into the store rather than onto the bus, so it can be called before the
        // scene is loaded. Fuel is left alone, and a test that needs a certain level sets it
        // itself.
        Vant_EasySaveManager::SetLastPosition({10, 0, 20});
        Vant_EasySaveManager::SetLastRotation(glm::quat(glm::vec3(0, 1.0f, 0)));
        SaveStore::Save(Vant_EasySaveManager::LAST_DISTANCE, 2.5f);
        SaveStore::Save(Vant_EasySaveManager::LAST_PASSENGER, passengers);
        SaveStore::Save(Vant_EasySaveManager::LAST_HOONKA, hoonka);
    }
    // Returns checked references instead of bare pointers, because the tests go on asking about
    // passengers after they have left the bus. The order is that of the hierarchy, which the
    // drop-off follows.
    std::vector<Ref<Vant_PassengerBehaviour>> Aboard() const {
        std::vector<Ref<Vant_PassengerBehaviour>> out;
        for (Vant_PassengerBehaviour* p :
             bus->gameObject().GetComponentsInChildren<Vant_PassengerBehaviour>())
            out.emplace_back(p);
        return out;
    }
    // A passenger that no longer exists counts as not dropped rather than being read.
    bool Dropped(const Ref<Vant_PassengerBehaviour>& p) const { return p.Get() && p->isDrop; }

    // Continues a stored drive and checks the whole result. The two numbers differ when the bus
    // has fewer free seats than the store has passengers.
    void CheckContinue(int stored, int seated) {
        StoreSession(stored);
        Load();
        // Camera and HUD must be hidden at first, otherwise finding them shown at the end would
        // prove nothing.
        ASSERT_FALSE(Shown("Camera"));
        ASSERT_FALSE(Shown("Canvas"));
        LogCapture log;
        Vant_BusElementAssistant::ContinueLastSession();

        EXPECT_FLOAT_EQ(Vant_BusElementAssistant::Distance(), 2.5f);
        EXPECT_EQ(Vant_BusElementAssistant::HoonkaCount(), 4);
        EXPECT_EQ(Vant_BusElementAssistant::TotalPassenger(), seated);
        std::vector<Ref<Vant_PassengerBehaviour>> aboard = Aboard();
        ASSERT_EQ(static_cast<int>(aboard.size()), seated);
        // A set of the seats: two passengers sharing one would make it smaller than the number
        // seated.
        std::set<Transform*> seats;
        for (const auto& p : aboard) seats.insert(p->transform().parent());
        EXPECT_EQ(static_cast<int>(seats.size()), seated) << "each on a seat of its own";
        EXPECT_EQ(Label("PassengerLabel").text, std::to_string(seated));

        // Whatever the seats, the drive goes on: placed, with camera and HUD.
        EXPECT_EQ(bus->transform().position(), glm::vec3(10, 0, 20));
        EXPECT_TRUE(Shown("Camera"));
        EXPECT_TRUE(Shown("Canvas"));
        // Passengers who find no seat are passed over without an error in the log.
        EXPECT_EQ(log.Errors(), std::vector<std::string>{});
    }
};

}  // namespace

TEST_F(BusTripTest, AHundredSecondsAt36KmhIsOneKilometreAndSevenFuel) {
    Load();
    Spawn();
    ASSERT_FLOAT_EQ(Vant_BusElementAssistant::Fuel(), 100);  // no stored fuel: 100 units in a 65-unit tank
    EXPECT_FLOAT_EQ(Get<Image>("FuelGauge").fillAmount(), 1);
    float distance0 = Vant_BusElementAssistant::Distance();
    // 36 km/h is 10 m/s, so 100 seconds make 1000 m, or 1 km. At 7 units a kilometre the tank goes
    // from 100 to 93.
    SetSpeed(36);
    engine.Run(100, kDt);
    EXPECT_NEAR(Vant_BusElementAssistant::Distance() - distance0, 1.0f, 1e-3f);
    // The total distance reported to the player is 16 times the distance driven.
    EXPECT_NEAR(Vant_BusElementAssistant::TotalDistance(), 16 * Vant_BusElementAssistant::Distance(), 1e-5f);
    EXPECT_NEAR(Vant_BusElementAssistant::Fuel(), 93.0f, 7e-3f);
    EXPECT_FLOAT_EQ(Get<Image>("FuelGauge2").fillAmount(), 1);  // more than the tank holds shows full
    // Half of the 65-unit tank. The gauge follows on the next frame, and that frame's burn is far
    // too small to leave the tolerance.
    Vant_BusElementAssistant::SetFuel(32.5f);
    engine.Step(kDt);
    EXPECT_NEAR(Get<Image>("FuelGauge").fillAmount(), 0.5f, 1e-3f);
    EXPECT_FLOAT_EQ(Get<Image>("FuelGauge2").fillAmount(), Get<Image>("FuelGauge").fillAmount());
}

TEST_F(BusTripTest, TheEmptyTankIsRaisedOncePerEmptyingAndResumesWhenRefilled) {
    // At 0.07 units a second, 0.5 units last about 7 seconds. The 20-second run thus includes some
    // 13 seconds with an empty tank, in which the event must not be raised again.
    Vant_EasySaveManager::SetFuel(0.5f);
    Load();
    EmptyFuelCounter* counter = Counter();
    Spawn();
    SetSpeed(36);  // 0.07 units a second
    engine.Run(20, kDt);
    EXPECT_EQ(counter->raised, 1);
    EXPECT_EQ(Plays("Empty_Fuel"), 1);
    EXPECT_TRUE(Shown("MoneyPanel"));  // the empty tank opens a transaction
    float left = Vant_BusElementAssistant::Fuel();
    EXPECT_LE(left, 0.0f);
    EXPECT_GT(left, -0.07f * kDt - 1e-6f);  // at most one frame's burn below 0, not clamped

    // The level starts slightly below 0, so the refill ends just under 0.5. The speed set earlier
    // still applies, and the second run empties the tank again.
    Vant_BusElementAssistant::SetFuel(left + 0.5f);  // a refill adds to what is left
    engine.Run(20, kDt);
    EXPECT_EQ(counter->raised, 2);
    EXPECT_EQ(Plays("Empty_Fuel"), 2);
}

TEST_F(BusTripTest, AStoredEmptyTankRaisesTheEmptyTankOnTheFirstFrame) {
    // A stored 0 is a real level and differs from no stored fuel, which gives a full 100.
    Vant_EasySaveManager::SetFuel(0);
    // Loading with false leaves the first frame to the test, so the counter is listening before
    // that frame raises the event.
    Load(false);
    EmptyFuelCounter* counter = Counter();
    engine.Step(kDt);  // the first frame, the bus standing still
    EXPECT_EQ(counter->raised, 1);
    EXPECT_EQ(Plays("Empty_Fuel"), 1);
    EXPECT_FLOAT_EQ(Vant_BusElementAssistant::Fuel(), 0);
    // A further second at 0 raises nothing more: the empty tank is reported when it is found, not
    // on each frame.
    engine.Run(1, kDt);
    EXPECT_EQ(counter->raised, 1);
}

TEST_F(BusTripTest, BonusesFollowTheBodyAndRestartWithEachTrip) {
    struct Case {
        const char* name;
        bool sdd, owned;
        int passengerBonus;  // three passengers aboard
    };
    // The fare is 225 a passenger for the SHD body and 350 for the SDD, so three bring 675 or
    // 1050. The SDD fare needs ownership as well as the choice, as the last row shows.
    const Case cases[] = {{"SHD body", false, false, 675},
                          {"SDD body", true, true, 1050},
                          {"SDD only previewed in the garage: the SHD drives", true, false, 675}};
    Load();
    Spawn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Vant_EasySaveManager::SetSDD(c.sdd);
        Vant_EasySaveManager::SetSDD_Unlocked(c.owned);
        bus->gameObject().SetActive(false);  // the fare is taken whenever the bus becomes active
        bus->gameObject().SetActive(true);
        // Sets the passenger count back to 0; without it the second row would count six.
        Vant_GameManager::StartTrip();
        // Asking for a chair also counts a passenger, so three calls are enough and no passenger
        // objects are needed.
        for (int i = 0; i < 3; ++i) ASSERT_NE(Vant_BusElementAssistant::Chair(), nullptr);
        EXPECT_EQ(Vant_BusElementAssistant::TotalPassenger(), 3);
        EXPECT_EQ(Vant_BusElementAssistant::PassengerBonus(), c.passengerBonus);
    }

    bus->totalDistance = 1.23456f;  // reported 19.753, at 10 a unit
    // 1.23456 times 16 is 19.753, and at 10 a unit that is 197.53. The fraction is dropped, not
    // rounded up.
    EXPECT_EQ(Vant_BusElementAssistant::DistanceBonus(), 197);
    Vant_BusElementAssistant::IncreaseHoonkaScore(2);
    Vant_BusElementAssistant::IncreaseHoonkaScore(1);
    // The two calls add up to 3 horn answers, worth 100 each.
    EXPECT_EQ(Vant_BusElementAssistant::HoonkaBonus(), 300);

    Vant_GameManager::StartTrip();
    EXPECT_EQ(Vant_BusElementAssistant::TotalPassenger(), 0);
    EXPECT_EQ(Vant_BusElementAssistant::HoonkaCount(), 0);
    EXPECT_EQ(Vant_BusElementAssistant::Distance(), 0);

    // Sums that would pass the int range stop at its end.
    bus->totalDistance = 1e6f;
    bus->bonusDistance = INT_MAX;
    EXPECT_EQ(Vant_BusElementAssistant::DistanceBonus(), INT_MAX);
    // The count itself stops at INT_MAX, so adding 5 more does not wrap to a negative number. The
    // bonus, at 100 an answer, has to stop there separately.
    Vant_BusElementAssistant::IncreaseHoonkaScore(INT_MAX);
    Vant_BusElementAssistant::IncreaseHoonkaScore(5);
    EXPECT_EQ(Vant_BusElementAssistant::HoonkaCount(), INT_MAX);
    EXPECT_EQ(Vant_BusElementAssistant::HoonkaBonus(), INT_MAX);
}

TEST_F(BusTripTest, ContinuingSeatsTheStoredPassengersAndPlacesTheBus) { CheckContinue(5, 5); }

// The body changed in the garage since the drive was saved: 14 seats, 8 held back with the SHD body.
TEST_F(BusTripTest, ContinuingWithMorePassengersThanSeatsSeatsWhatFitsAndStillPlacesTheBus) {
    // 14 seats less 8 leave 6, so three of the nine stored passengers stay behind.
    CheckContinue(9, 6);
}

TEST_F(BusTripTest, PassengersGetOffHalfASecondApartInHierarchyOrderAndTheResultCountsThemAll) {
    // No horn answers are stored, so the total is only passengers and distance: 675 + 160 = 835.
    StoreSession(3, 0);
    Load();
    Vant_BusElementAssistant::ContinueLastSession();
    engine.Step(kDt);
    std::vector<Ref<Vant_PassengerBehaviour>> aboard = Aboard();
    ASSERT_EQ(aboard.size(), 3u);
    // Replaces the stored 2.5 km so that the distance bonus is a plain 16 x 10 = 160.
    bus->totalDistance = 1.0f;  // 16 reported, at 10 a unit

    Vant_GameManager::EndTrip();
    // The result is read before any frame is stepped, while all three are still seated. It must
    // not shrink as they get off.
    EXPECT_EQ(Label("PassengerResult").text, "3");
    EXPECT_EQ(Label("PassengerBonusResult").text, "675");
    EXPECT_EQ(Label("DistanceBonusResult").text, "160");
    EXPECT_EQ(Label("TotalLabel").text, "835");
    EXPECT_TRUE(Shown("Result"));

    // -1 marks a passenger still aboard, so the loop below notes only the first frame in which
    // each one is dropped.
    std::vector<float> leftAt(3, -1);
    const float start = Time::time();
    for (int frame = 0; frame < 150; ++frame) {
        engine.Step(kDt);
        for (size_t i = 0; i < aboard.size(); ++i)
            if (leftAt[i] < 0 && Dropped(aboard[i])) leftAt[i] = Time::time() - start;
    }
    // Expected at 0.5, 1.0 and 1.5 seconds. A drop can only happen on a frame, hence the tolerance
    // of one frame.
    for (size_t i = 0; i < aboard.size(); ++i) EXPECT_NEAR(leftAt[i], 0.5f * float(i + 1), kDt + 1e-4f) << i;

    // The money is paid when the result is closed, not when the trip ends, so the balance is read
    // just before that.
    int before = Vant_MoneyManager::_Instance->money;
    Get<Vant_UIManager>("UIManager").CloseResult();
    EXPECT_EQ(Vant_MoneyManager::_Instance->money, before + 835);
}

TEST_F(BusTripTest, PassengersTheDropOffHasNotReachedGoBackToThePoolWhenTheNextTripStarts) {
    StoreSession(3, 0);
    Load();
    Vant_BusElementAssistant::ContinueLastSession();
    engine.Step(kDt);
    std::vector<Ref<Vant_PassengerBehaviour>> aboard = Aboard();
    ASSERT_EQ(aboard.size(), 3u);

    Vant_GameManager::EndTrip();
    // 0.6 seconds lies between the first drop at 0.5 and the second at 1.0, which leaves the
    // sequence interrupted halfway.
    engine.Run(0.6f, kDt);  // the first has got off
    ASSERT_TRUE(Dropped(aboard[0]));
    ASSERT_FALSE(Dropped(aboard[1]));
    int before = Vant_MoneyManager::_Instance->money;
    Get<Vant_UIManager>("UIManager").CloseResult();
    // 3 x 225 for the passengers and 40 reported km at 10
    EXPECT_EQ(Vant_MoneyManager::_Instance->money, before + 675 + 400) << "the payout counts everyone";

    // Returning to the pool means inactive and no longer live, but not destroyed, so the
    // references must still resolve. The one who had already got off is included.
    for (const auto& p : aboard) {
        ASSERT_NE(p.Get(), nullptr);
        EXPECT_FALSE(p->gameObject().activeInHierarchy());
        EXPECT_FALSE(Vant_ObjectPool::IsLive(p->gameObject()));
    }
    EXPECT_EQ(Vant_BusElementAssistant::TotalPassenger(), 0);
    // The third passenger was due 1.5 seconds after the trip's end. Two more seconds go past that,
    // so a sequence still running would have set the flag.
    engine.Run(2, kDt);
    EXPECT_FALSE(aboard[2]->isDrop) << "the drop-off sequence has ended";
}

TEST_F(BusTripTest, TheTripEndDeletesTheSavedDriveButNotFuelOrMap) {
    StoreSession(0);
    Vant_EasySaveManager::SetFuel(30);
    Vant_EasySaveManager::SetLastMap("Bogor");
    Vant_EasySaveManager::SetStart_Location("Bogor");
    Load();
    // The trip is ended without being driven: deleting the saved drive depends on the end of the
    // trip, not on distance or passengers.
    Vant_GameManager::EndTrip();
    for (std::string_view key :
         {Vant_EasySaveManager::LAST_POS, Vant_EasySaveManager::LAST_ROT, Vant_EasySaveManager::LAST_DISTANCE,
          Vant_EasySaveManager::LAST_PASSENGER, Vant_EasySaveManager::START_SESSION})
        EXPECT_FALSE(SaveStore::KeyExists(key)) << key;
    // A missing horn count and a stored 0 both mean no answers, so either is accepted.
    EXPECT_TRUE(!SaveStore::KeyExists(Vant_EasySaveManager::LAST_HOONKA) ||
                SaveStore::Load<int>(Vant_EasySaveManager::LAST_HOONKA) == 0);
    EXPECT_TRUE(SaveStore::KeyExists(Vant_EasySaveManager::LAST_MAP));
    EXPECT_TRUE(SaveStore::KeyExists(Vant_EasySaveManager::LAST_FUEL))
        << "fuel is kept whether the drive goes on or not";
}

TEST_F(BusTripTest, BecomingInactiveStoresTheDriveAndThePlayTime) {
    Load();
    Spawn();
    // 72 km/h is 20 m/s, so 50 seconds make about 1 km and give distance and fuel values that
    // differ from the starting ones.
    SetSpeed(72);
    engine.Run(50, kDt);
    Vant_BusElementAssistant::Chair();
    Vant_BusElementAssistant::Chair();
    Vant_BusElementAssistant::IncreaseHoonkaScore(3);
    // Distance and fuel are read before the bus is switched off, as that is the step that stores
    // them.
    float distance = Vant_BusElementAssistant::Distance();
    float fuel = Vant_BusElementAssistant::Fuel();
    bus->gameObject().SetActive(false);

    EXPECT_FLOAT_EQ(SaveStore::Load<float>(Vant_EasySaveManager::LAST_DISTANCE), distance);
    EXPECT_FLOAT_EQ(SaveStore::Load<float>(Vant_EasySaveManager::LAST_FUEL), fuel);
    EXPECT_EQ(SaveStore::Load<int>(Vant_EasySaveManager::LAST_PASSENGER), 2);
    EXPECT_EQ(SaveStore::Load<int>(Vant_EasySaveManager::LAST_HOONKA), 3);
    EXPECT_FALSE(SaveStore::KeyExists(Vant_EasySaveManager::LAST_POS))
        << "leaving alone makes no drive to continue";
    // The time stored is the 50 seconds the engine was run for.
    EXPECT_EQ(Vant_EasySaveManager::PlayTime(), std::chrono::seconds(50));
}

TEST_F(BusTripTest, ABusGoingInactiveDuringTheDropOffHandsTheRemainingPassengersToThePool) {
    StoreSession(3, 0);
    Load();
    Vant_BusElementAssistant::ContinueLastSession();
    engine.Step(kDt);
    std::vector<Ref<Vant_PassengerBehaviour>> aboard = Aboard();
    ASSERT_EQ(aboard.size(), 3u);
    Vant_GameManager::EndTrip();
    engine.Run(0.6f, kDt);
    ASSERT_TRUE(Dropped(aboard[0]));

    // Switching the bus off stops the drop-off with two passengers still seated. The bus has to
    // hand them back itself, or they would stay on their seats as live objects.
    bus->gameObject().SetActive(false);
    for (size_t i = 1; i < aboard.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(aboard[i].Get(), nullptr);
        EXPECT_FALSE(aboard[i]->transform().IsChildOf(bus->transform())) << "not left seated";
        EXPECT_FALSE(Vant_ObjectPool::IsLive(aboard[i]->gameObject())) << "back in the pool";
    }
    bus->gameObject().SetActive(true);
    engine.Run(2, kDt);
    // Switching the bus on again must not bring the passengers back. Only the first may still be
    // found under the bus, as that one had been dropped before the switch and was not handed back
    // with the others.
    EXPECT_TRUE(Aboard().empty() || (Aboard().size() == 1 && Aboard()[0] == aboard[0]));
}

TEST_F(BusTripTest, AnInactiveBusHearsNoTripOrCameraEvents) {
    Load();
    Spawn();
    Vant_BusElementAssistant::Chair();
    Vant_BusElementAssistant::IncreaseHoonkaScore(2);
    // A mirror of its own, created outside the bus, so its active flag shows only what the cabin
    // view event did to it.
    bus->sideMirror = &GameObject::Create("Mirror", scene);  // the cabin view shows it
    bus->sideMirror->SetActive(false);
    Vant_EasySaveManager::SetSpion(true);
    bus->gameObject().SetActive(false);
    // Read after the bus has stored its state on going inactive, so any later change would have to
    // come from the trip events.
    const int passengers = Vant_EasySaveManager::Passenger();

    Vant_GameManager::StartTrip();
    Vant_GameManager::EndTrip();
    // Raised directly instead of through a view switch, to test the subscription alone.
    DrivingCamera::OnCabinView.Raise();
    EXPECT_EQ(bus->hoonkaCount, 2) << "Reset is no longer subscribed";
    EXPECT_EQ(Vant_EasySaveManager::Passenger(), passengers) << "nor is the trip's record";
    EXPECT_TRUE(SaveStore::KeyExists(Vant_EasySaveManager::LAST_DISTANCE))
        << "nor the deletion of the saved drive";
    EXPECT_FALSE(bus->sideMirror->activeSelf()) << "nor the cabin view";

    // Becoming active subscribes again: the same cabin view event now shows the mirror, and a new
    // trip clears the horn count.
    bus->gameObject().SetActive(true);
    DrivingCamera::OnCabinView.Raise();
    EXPECT_TRUE(bus->sideMirror->activeSelf());
    Vant_GameManager::StartTrip();
    EXPECT_EQ(bus->hoonkaCount, 0);
}

// Before its first frame the bus has not taken over the stored values. Storing its own at that
// point would overwrite 40 units of fuel and 2.5 km with starting values.
TEST_F(BusTripTest, ABusInactiveBeforeItsFirstFrameStoresNothing) {
    Vant_EasySaveManager::SetFuel(40);
    SaveStore::Save(Vant_EasySaveManager::LAST_DISTANCE, 2.5f);
    Load(false);
    bus->gameObject().SetActive(false);
    EXPECT_FLOAT_EQ(SaveStore::Load<float>(Vant_EasySaveManager::LAST_FUEL), 40)
        << "the tank it has not read yet";
    EXPECT_FLOAT_EQ(SaveStore::Load<float>(Vant_EasySaveManager::LAST_DISTANCE), 2.5f);
    // Keys that were absent must stay absent too; a stored 0 would already be a trace of a drive
    // that never ran.
    EXPECT_FALSE(SaveStore::KeyExists(Vant_EasySaveManager::LAST_PASSENGER));
    EXPECT_FALSE(SaveStore::KeyExists(Vant_EasySaveManager::LAST_HOONKA));
    EXPECT_EQ(Vant_EasySaveManager::PlayTime(), std::chrono::seconds(0));
}
