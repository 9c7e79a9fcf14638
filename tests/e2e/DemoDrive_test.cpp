// The demo drive on Jakarta: the bus drives itself from its spawn point along the city's route,
// serves the stops on the way, and ends its trip at a terminal, with the passengers counted, off
// the bus and gone at the meeting point; it never leaves the road and nothing logs an error. And a
// drive saved at a checkpoint continues after a relaunch where it was, with its distance and its
// passengers.
#include "core/Vant_BusElementAssistant.h"
#include "core/Vant_EasySaveManager.h"
#include "core/Vant_GameManager.h"
#include "core/Vant_MoneyManager.h"
#include "flow/BusAutopilot.h"
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/Physics.h"
#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"
#include "stops/Vant_PassengerBehaviour.h"
#include "support/TestSupport.h"
#include "world/JunctionMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace trayek;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct DemoDriveTest : ::testing::Test {
    test_support::MemoryStore store;  // shared by every launch of the test
    std::unique_ptr<Engine> engine;

    // A launch of the game straight into the driving scene, with the bus placed.
    void Launch() {
        engine.reset();
        engine = std::make_unique<Engine>(7);
        AudioOutput::Silent();
        ConfigureGame();
        SceneManager::LoadScene("Essential");
        ASSERT_TRUE(RunUntil([] { return Vant_MapManager::BusPlaced(); }, 3));
    }
    ~DemoDriveTest() override { engine.reset(); }

    bool RunUntil(const std::function<bool()>& done, float seconds, const std::function<void()>& each = {}) {
        return test_support::StepUntil(*engine, kDt, seconds, done, each);
    }
    static Vant_BusElementAssistant& Bus() { return *Vant_BusElementAssistant::_Instance; }
    std::vector<Ref<Vant_PassengerBehaviour>> OnBoard() const {
        std::vector<Ref<Vant_PassengerBehaviour>> out;
        for (auto* p : Bus().gameObject().GetComponentsInChildren<Vant_PassengerBehaviour>())
            out.push_back(Ref<Vant_PassengerBehaviour>(p));
        return out;
    }
};

TEST_F(DemoDriveTest, TheBusServesTheStopsAndEndsItsTripAtATerminal) {
    LogCapture log;
    Launch();
    BusAutopilot* pilot = BusAutopilot::Engage();
    ASSERT_NE(pilot, nullptr);
    pilot->startAfterTerminal = true;  // as the demo does

    int tripEnds = 0, countedAtEnd = -1, stopsBeforeEnd = -1;
    std::vector<Ref<Vant_PassengerBehaviour>> riders;
    Vant_GameManager::OnTripEnd.Add(Delegate<>::Bind(this, 1, [&] {
        ++tripEnds;
        countedAtEnd = Vant_BusElementAssistant::TotalPassenger();
        stopsBeforeEnd = pilot->stopsServed;
        riders = OnBoard();
    }));
    int frames = 0, offRoad = 0;
    auto onTheRoad = [&] {
        if (++frames % 20) return;
        RaycastHit hit;
        glm::vec3 at = Bus().transform().position() + glm::vec3(0, 1, 0);
        bool hitSomething = Physics::Raycast(
            at, {0, -1, 0}, hit, 3, ~LayerMask::GetMask("Player", "Passenger"), QueryTriggers::Ignore);
        if (hitSomething && hit.layer == LayerMask::NameToLayer("Road")) return;
        // The first place off the asphalt names itself (a kerb, a junction's pavement, ...).
        if (++offRoad == 1 && hitSomething)
            ADD_FAILURE() << "the bus is over " << hit.transform()->gameObject().name << " at " << at.x
                          << ", " << at.z;
    };
    ASSERT_TRUE(RunUntil([&] { return pilot->tripsEnded >= 1; }, 900, onTheRoad))
        << "after " << pilot->stopsServed << " stops the trip has not ended";

    EXPECT_EQ(tripEnds, 1);
    EXPECT_GE(stopsBeforeEnd, 4) << "a fresh demo starts where the first trip serves several stops";
    EXPECT_GT(countedAtEnd, 0) << "passengers boarded at the stops";
    EXPECT_EQ(pilot->lastTripPassengers, countedAtEnd);
    ASSERT_EQ(riders.size(), size_t(countedAtEnd));
    for (const auto& r : riders) EXPECT_FALSE(r) << "a passenger did not reach the meeting point";
    EXPECT_TRUE(OnBoard().empty());
    EXPECT_EQ(offRoad, 0) << "the bus left the road";
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
    EXPECT_TRUE(log.ContainsSubstring("Demo: trip ended at Terminal Blok_M"));

    // The next trip has begun: counters cleared, and the bus drives on.
    EXPECT_EQ(Vant_BusElementAssistant::TotalPassenger(), 0);
    const glm::vec3 at = Bus().transform().position();
    engine->Run(5, kDt);
    EXPECT_GT(glm::distance(Bus().transform().position(), at), 5.0f);
}

TEST_F(DemoDriveTest, TheDemoDrivesTripAfterTripClosingEachResult) {
    LogCapture log;
    Launch();
    BusAutopilot* pilot = BusAutopilot::Engage();
    ASSERT_NE(pilot, nullptr);
    std::vector<int> paid;  // the balance after each result is closed
    int starts = 0;
    Vant_GameManager::OnTripStart.Add(Delegate<>::Bind(this, 1, [&] {
        ++starts;
        paid.push_back(Vant_MoneyManager::_Instance ? Vant_MoneyManager::_Instance->money : -1);
    }));
    const int before = Vant_MoneyManager::_Instance ? Vant_MoneyManager::_Instance->money : -1;
    ASSERT_TRUE(RunUntil([&] { return pilot->tripsEnded >= 3; }, 1500))
        << "only " << pilot->tripsEnded << " trips";
    EXPECT_EQ(starts, 3) << "each result closed starts the next trip";
    ASSERT_EQ(paid.size(), 3u);
    EXPECT_GT(paid[0], before);
    EXPECT_GT(paid[1], paid[0]);
    EXPECT_GT(paid[2], paid[1]);
    const std::vector<std::string> infos = log.Infos();
    EXPECT_EQ(std::count_if(infos.begin(), infos.end(),
                            [](const std::string& l) { return l.rfind("Demo: trip ended at ", 0) == 0; }),
              3)
        << "each trip is printed";
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

TEST_F(DemoDriveTest, ADriveSavedAtACheckpointContinuesAfterARelaunch) {
    Launch();
    BusAutopilot* pilot = BusAutopilot::Engage();
    ASSERT_TRUE(RunUntil(
        [&] { return pilot->stopsServed >= 1 && Vant_BusElementAssistant::TotalPassenger() > 0; }, 120));
    engine->Run(3, kDt);
    // What a checkpoint stores as the bus passes it.
    Vant_BusElementAssistant& bus = Bus();
    const glm::vec3 position = bus.transform().position();
    const glm::quat rotation = bus.transform().rotation();
    const float distance = Vant_BusElementAssistant::Distance();
    const int passengers = Vant_BusElementAssistant::TotalPassenger();
    Vant_EasySaveManager::SetLastPosition(position);
    Vant_EasySaveManager::SetLastRotation(rotation);
    SaveStore::Save(Vant_EasySaveManager::LAST_DISTANCE, distance);
    SaveStore::Save(Vant_EasySaveManager::LAST_PASSENGER, passengers);
    SaveStore::Save(Vant_EasySaveManager::LAST_HOONKA, 0);
    Vant_EasySaveManager::SetLastMap("Jakarta");

    LogCapture log;
    Launch();  // the game closes here and starts again
    EXPECT_LT(glm::distance(Bus().transform().position(), position), 0.01f);
    EXPECT_NEAR(Vant_BusElementAssistant::Distance(), distance, 0.01f);
    EXPECT_EQ(Vant_BusElementAssistant::TotalPassenger(), passengers);
    EXPECT_EQ(OnBoard().size(), size_t(passengers)) << "they sit in the bus again";
    engine->Run(2, kDt);
    EXPECT_LT(glm::distance(Bus().transform().position(), position), 1.0f)
        << "and it rests there on the road";
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

}  // namespace
