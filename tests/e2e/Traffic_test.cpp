// Jakarta's traffic around the demo drive at the high quality level: the cars stay on the road and
// in their lanes, never drive through the bus, never number more than the cap, and nothing logs
// an error; cars wait in a red-light zone and drive on at green; and the bus still ends its trips.
#include "core/Vant_BusElementAssistant.h"
#include "flow/BusAutopilot.h"
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/store/StoreDatabase.h"
#include "support/TestSupport.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_AIWheelDrive.h"
#include "ui/Vant_UIManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

using namespace trayek;

namespace {

constexpr float kDt = 1.0f / 60.0f;

struct TrafficDriveTest : ::testing::Test {
    test_support::MemoryStore store;
    std::unique_ptr<Engine> engine;

    void Launch(const char* city = "Jakarta") {
        engine = std::make_unique<Engine>(11);
        PlayerPrefs::SetString("StartCity", city);
        AudioOutput::Silent();
        ConfigureGame();
        SceneManager::LoadScene("Essential");
        for (int i = 0; i < 180 && !Vant_MapManager::BusPlaced(); ++i) engine->Step(kDt);
        ASSERT_TRUE(Vant_MapManager::BusPlaced());
        Vant_UIManager::OnQualitySet.Raise(2);
    }
    ~TrafficDriveTest() override { engine.reset(); }
};

// Some of the car's footprint is on the asphalt: its centre, or a point a metre and a half to a
// side (a car turning into a narrow street may clip the corner of the pavement).
bool OnRoad(const glm::vec3& p) {
    for (glm::vec3 d : {glm::vec3(0), glm::vec3(1.5f, 0, 0), glm::vec3(-1.5f, 0, 0), glm::vec3(0, 0, 1.5f),
                        glm::vec3(0, 0, -1.5f)}) {
        RaycastHit hit;
        if (Physics::Raycast(p + d + glm::vec3(0, 1.5f, 0), {0, -1, 0}, hit, 4,
                             LayerMask::GetMask("Road", "Default"), QueryTriggers::Ignore) &&
            hit.layer == LayerMask::NameToLayer("Road"))
            return true;
    }
    return false;
}

TEST_F(TrafficDriveTest, TenMinutesOfTheDemoDriveAmongTraffic) {
    LogCapture log;
    Launch();
    BusAutopilot* pilot = BusAutopilot::Engage();
    ASSERT_NE(pilot, nullptr);
    Vant_AIManager* manager = Vant_AIManager::_Instance.Get();
    ASSERT_NE(manager, nullptr);
    Transform& bus = Vant_BusElementAssistant::_Instance->transform();

    int samples = 0, offRoad = 0, againstLane = 0, inBus = 0, mostCounted = 0, mostDriving = 0;
    std::set<uint64_t> seen;
    std::map<uint64_t, int> againstFor;  // samples each car has driven against its lane in a row
    std::map<uint64_t, int> offFor;      // samples each car has been off the road in a row
    std::map<uint64_t, int> redFor;      // samples each car has been in a red-light zone in a row
    int waited = 0, droveOn = 0, creptThroughRed = 0;
    float fastest = 0;
    for (int frame = 0; frame < 60 * 600; ++frame) {
        engine->Step(kDt);
        ASSERT_LE(manager->spawnedAI, manager->maxAI);
        ASSERT_GE(manager->spawnedAI, 0);
        mostCounted = std::max(mostCounted, manager->spawnedAI);
        if (frame % 30) continue;
        int driving = 0;
        for (Vant_AIWheelDrive* car : FindObjectsOfType<Vant_AIWheelDrive>()) {
            if (!car->gameObject().activeInHierarchy()) continue;
            ++samples;
            seen.insert(car->GetInstanceID());
            const glm::vec3 p = car->transform().position();
            if (car->currentSpeed > 3) ++driving;
            fastest = std::max(fastest, car->currentSpeed);
            // Cars in a red phase come to rest within a few seconds and drive on when it ends.
            int& red = redFor[car->GetInstanceID()];
            if (car->InRedLight()) {
                if (++red > 8 && car->currentSpeed > 2) ++creptThroughRed;
                if (red == 8) ++waited;
            } else {
                if (red > 8) ++droveOn;
                red = 0;
            }
            // A car knocked onto the pavement goes back to the pool within a few seconds.
            int& off = offFor[car->GetInstanceID()];
            off = OnRoad(p) ? 0 : off + 1;
            if (off == 12) ++offRoad;
            // A car spun round against its lane goes back to the pool within a few seconds.
            int& against = againstFor[car->GetInstanceID()];
            Vant_Waypoint* w = car->waypoint.Get();
            const bool wrongWay = w && car->currentSpeed > 3 &&
                                  glm::dot(car->transform().forward(), w->transform().forward()) < -0.5f;
            against = wrongWay ? against + 1 : 0;
            if (against == 8) ++againstLane;
            const glm::vec3 local = bus.InverseTransformPoint(p);
            if (std::fabs(local.x) < 1.0f && std::fabs(local.z - 0.3f) < 5.5f) ++inBus;
        }
        mostDriving = std::max(mostDriving, driving);
    }
    std::printf(
        "traffic: %zu cars seen, %d samples, most counted %d, most driving %d, fastest %.1f km/h, "
        "off road %d, against lane %d, trips %d\n",
        seen.size(), samples, mostCounted, mostDriving, fastest, offRoad, againstLane, pilot->tripsEnded);
    std::printf("red lights: %d cars waited, %d drove on at green\n", waited, droveOn);
    EXPECT_GT(waited, 0) << "cars wait at red lights";
    EXPECT_GT(droveOn, 0) << "and drive on at green";
    EXPECT_EQ(creptThroughRed, 0);
    EXPECT_GT(seen.size(), 20u) << "cars are recycled and new ones placed around the bus";
    EXPECT_GE(mostCounted, 15);
    EXPECT_GE(mostDriving, 5);
    EXPECT_EQ(offRoad, 0) << "cars off the road for 6 s or more";
    EXPECT_EQ(againstLane, 0) << "cars against their lane for 4 s or more";
    EXPECT_EQ(inBus, 0) << "a car drove through the bus";
    EXPECT_GE(pilot->tripsEnded, 1) << "the bus ends its trips among the traffic";
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

// Bandung fills with traffic around the bus as well.
TEST_F(TrafficDriveTest, BandungHasTrafficAroundTheBus) {
    LogCapture log;
    Launch("Bandung");
    ASSERT_TRUE(SceneManager::IsLoaded("Bandung"));
    BusAutopilot::Engage();
    int most = 0;
    for (int frame = 0; frame < 60 * 90; ++frame) {
        engine->Step(kDt);
        if (frame % 60) continue;
        int driving = 0;
        for (Vant_AIWheelDrive* car : FindObjectsOfType<Vant_AIWheelDrive>())
            driving += car->gameObject().activeInHierarchy() && car->currentSpeed > 3;
        most = std::max(most, driving);
    }
    EXPECT_GE(most, 5);
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
}

}  // namespace
