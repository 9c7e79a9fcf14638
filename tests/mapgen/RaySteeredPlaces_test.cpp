// The AI buses and the ray-steered vehicles both cities' descriptions place: a spawner keeping as
// many AI buses as the description names, with its lanes; pickups on full vehicle controllers,
// each heading for the next waypoint and knowing its start; delivery vans waiting unseen until a
// detector the bus crosses sets them off, then drive with spinning and copied wheels.
#include "world/WorldTestMaps.h"

#include "platform/engine/GameObject.h"
#include "stops/Vant_PlayerDetector.h"
#include "traffic/Vant_AIBusSpawner.h"
#include "traffic/Vant_Artificial_Wheel.h"
#include "traffic/Vant_MarvoAI.h"
#include "traffic/Vant_ReturnToStart.h"
#include "traffic/Vant_SimpleAI.h"
#include "traffic/Vant_WaypointContainer.h"

#include <gtest/gtest.h>

using namespace trayek;

namespace {

struct RaySteeredPlacesTest : world_test::GeneratedCity,
                              ::testing::WithParamInterface<std::pair<const char*, int>> {};

TEST_P(RaySteeredPlacesTest, TheCityPlacesItsAIBusesPickupsAndVans) {
    const auto [city, buses] = GetParam();
    Load(city);
    auto spawners = FindObjectsOfType<Vant_AIBusSpawner>();
    ASSERT_EQ(spawners.size(), 1u);
    EXPECT_EQ(spawners[0]->count, buses);
    EXPECT_EQ(int(spawners[0]->startPoints.size()), buses);
    EXPECT_FALSE(spawners[0]->liveries.empty());
    EXPECT_FALSE(spawners[0]->gameObject().GetComponentsInChildren<Vant_WaypointContainer>(true).empty())
        << "the kerb lanes a bus may come again on";

    auto pickups = FindObjectsOfType<Vant_MarvoAI>(true);
    ASSERT_FALSE(pickups.empty());
    for (Vant_MarvoAI* p : pickups) {
        SCOPED_TRACE(p->gameObject().name);
        ASSERT_TRUE(p->currentWaypoint);
        auto* back = p->GetComponent<Vant_ReturnToStart>();
        ASSERT_NE(back, nullptr);
        ASSERT_TRUE(back->home);
        EXPECT_GT(back->range, 0);
        EXPECT_LT(glm::distance(back->home->transform().position(), p->transform().position()), 1.0f)
            << "it starts on its start waypoint";
        EXPECT_EQ(p->gameObject().GetComponentsInChildren<Vant_CopyWheel>(true).size(), 2u) << "twin wheels";
    }

    auto vans = FindObjectsOfType<Vant_SimpleAI>(true);
    ASSERT_FALSE(vans.empty());
    for (Vant_SimpleAI* v : vans) {
        SCOPED_TRACE(v->gameObject().name);
        EXPECT_FALSE(v->gameObject().activeSelf()) << "it waits for the bus";
        EXPECT_TRUE(v->waypoint);
        int setOff = 0;
        for (auto* d : FindObjectsOfType<Vant_PlayerDetector>())
            for (const auto& call : d->OnPlayerEnter.calls)
                if (call.target.Get() == &v->gameObject() && call.operation == "SetActive") ++setOff;
        EXPECT_EQ(setOff, 1) << "one detector sets it off";
        // Set off, it drives along its lane with its wheels turning.
        const glm::vec3 from = v->transform().position();
        v->gameObject().SetActive(true);
        engine.RunFrames(120);
        EXPECT_GT(glm::distance(v->transform().position(), from), 1.0f);
        for (Vant_Artificial_Wheel* w : v->gameObject().GetComponentsInChildren<Vant_Artificial_Wheel>(true))
            EXPECT_EQ(w->ai.Get(), v) << "each wheel spins with its van";
        for (Vant_CopyWheel* w : v->gameObject().GetComponentsInChildren<Vant_CopyWheel>(true))
            EXPECT_TRUE(w->wheel) << "each twin follows a wheel";
    }
}

INSTANTIATE_TEST_SUITE_P(BothCities, RaySteeredPlacesTest,
                         ::testing::Values(std::pair<const char*, int>{"Jakarta", 4},
                                           std::pair<const char*, int>{"Bandung", 2}),
                         [](const auto& info) { return std::string(info.param.first); });

}  // namespace
