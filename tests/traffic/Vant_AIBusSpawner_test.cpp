// AI buses from the AI manager's pool: a city's spawner puts its buses at their start points in
// turn liveries, never more than the manager's cap over every city; a bus that goes back to the
// pool (far from the player, or by itself) comes again ahead of the player's bus on a kerb lane
// coming towards it, so the city keeps its number; and a city going away takes its buses back to
// the pool.
#include "core/DrivingSceneFixture.h"

#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "traffic/Vant_AIBusSpawner.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_MarvoBusAI.h"
#include "traffic/Vant_ObjectPool.h"

#include <gtest/gtest.h>

using namespace trayek;
using core_test::DrivingSceneTest;

namespace {

Color Html(const char* text) {
    Color c;
    EXPECT_TRUE(Color::TryParseHtml(text, c)) << text;
    return c;
}
const Color kGreen = Html("#2f8f4e"), kOrange = Html("#d9822b");

struct AIBusPoolTest : DrivingSceneTest {
    Vant_AIManager* manager = nullptr;
    std::vector<Vant_Waypoint*> kerb;      // a kerb lane along +z at x = 5, every 10 m
    std::vector<Vant_Waypoint*> oncoming;  // the other way's, along -z at x = -5

    void SetUp() override {
        Load();
        Spawn();
        manager = Vant_AIManager::_Instance.Get();
        ASSERT_NE(manager, nullptr);
        manager->buses = {TemplateRef("AIBus")};
        manager->maxBus = 6;
        // The lane's road, kept clear of the player's floating bus at x = 0.
        GameObject& road = GameObject::Create("Road", scene);
        road.SetLayer(LayerMask::NameToLayer("Road"));
        road.transform().SetPosition({5, -0.5f, -150});
        road.AddComponent<BoxCollider>().size = {6, 1, 1000};
        GameObject& other = GameObject::Create("Road", scene);
        other.SetLayer(LayerMask::NameToLayer("Road"));
        other.transform().SetPosition({-5, -0.5f, -150});
        other.AddComponent<BoxCollider>().size = {6, 1, 1000};
        for (int i = 0; i < 90; ++i) {
            GameObject& w = GameObject::Create("Kerb" + std::to_string(i), scene);
            w.transform().SetPosition({5, 0, -600 + 10.0f * float(i)});
            kerb.push_back(&w.AddComponent<Vant_Waypoint>());
            if (i > 0) kerb[size_t(i - 1)]->nextTargets = {kerb.back()};
            GameObject& o = GameObject::Create("Oncoming" + std::to_string(i), scene);
            o.transform().SetPosition({-5, 0, 290 - 10.0f * float(i)});
            oncoming.push_back(&o.AddComponent<Vant_Waypoint>());
            if (i > 0) oncoming[size_t(i - 1)]->nextTargets = {oncoming.back()};
        }
    }
    Vant_Waypoint* At(float z) { return kerb[size_t((z + 600) / 10)]; }

    Vant_AIBusSpawner& City(int count, std::vector<float> starts) {
        GameObject& g = GameObject::Create("AI Bus Spawner", scene);
        g.SetActive(false);
        Vant_AIBusSpawner& s = g.AddComponent<Vant_AIBusSpawner>();
        s.count = count;
        for (float z : starts) s.startPoints.emplace_back(At(z));
        for (Vant_Waypoint* w : kerb) s.wp.emplace_back(w);
        for (Vant_Waypoint* w : oncoming) s.wp.emplace_back(w);
        s.liveries = {kGreen, kOrange};
        s.mask = LayerMask::GetMask("Vehicle", "Player");
        g.SetActive(true);
        engine.Step(kDt);
        return s;
    }
    static std::vector<GameObject*> LiveBuses() {
        std::vector<GameObject*> out;
        for (Vant_MarvoBusAI* ai : FindObjectsOfType<Vant_MarvoBusAI>())
            if (Vant_ObjectPool::IsLive(ai->gameObject())) out.push_back(&ai->gameObject());
        return out;
    }
    static Color Livery(GameObject& bus) {
        for (MeshRenderer* r : bus.GetComponentsInChildren<MeshRenderer>(true))
            if (r->sharedMaterial() && r->sharedMaterial()->name.starts_with("AIBusLivery"))
                return r->sharedMaterial()->color;
        return Color::clear;
    }
    void Wait(float seconds) {
        for (int i = 0; i < int(seconds / kDt + 0.5f); ++i) engine.Step(kDt);
    }
};

TEST_F(AIBusPoolTest, ACityStartsItsBusesAtItsStartPointsAndTheCapHoldsOverEveryCity) {
    Vant_AIBusSpawner& jakarta = City(2, {20, 60, 100});
    std::vector<GameObject*> buses = LiveBuses();
    ASSERT_EQ(buses.size(), 2u) << "as many as the city keeps, not as many start points";
    EXPECT_EQ(manager->SpawnedBus(), 2);
    std::sort(buses.begin(), buses.end(), [](GameObject* a, GameObject* b) {
        return a->transform().position().z < b->transform().position().z;
    });
    EXPECT_NEAR(buses[0]->transform().position().z, 20, 1);
    EXPECT_NEAR(buses[1]->transform().position().z, 60, 1);
    for (GameObject* b : buses) {
        EXPECT_GT(b->transform().forward().z, 0.99f) << "looking at the next waypoint";
        EXPECT_EQ(b->GetComponent<Vant_MarvoBusAI>()->waypoint.Get()->transform().position().z,
                  b->transform().position().z + 10)
            << "driving on to it";
    }
    EXPECT_EQ(Livery(*buses[0]), kGreen);
    EXPECT_EQ(Livery(*buses[1]), kOrange);

    // A second city while the first is loaded: only as many as the manager's cap leaves.
    manager->maxBus = 3;
    City(2, {-100, -60});
    EXPECT_EQ(LiveBuses().size(), 3u);
    EXPECT_EQ(Vant_AIManager::GetBus(), nullptr) << "at the cap";
    EXPECT_EQ(jakarta.Out(), 2);

    // The map manager moving the bus sends every bus back; the cities fill up again ahead.
    manager->Recycle();
    EXPECT_TRUE(LiveBuses().empty());
    EXPECT_EQ(Vant_ObjectPool::Count(*TemplateRef("AIBus").Get()), 3);
}

TEST_F(AIBusPoolTest, ABusThatGoesBackComesAgainAheadOfThePlayerFromThePool) {
    Vant_AIBusSpawner& city = City(2, {20, 60});
    Ref<GameObject> first(LiveBuses()[0]);
    first->GetComponent<Vant_MarvoBusAI>()->Recycling();
    EXPECT_EQ(city.Out(), 1);
    EXPECT_FALSE(first->activeSelf()) << "idle in the pool";

    Wait(city.checkInterval + 0.1f);
    ASSERT_EQ(city.Out(), 2) << "the city keeps its number";
    EXPECT_TRUE(first->activeSelf()) << "the pool's idle bus came out again";
    const glm::vec3 at = first->transform().position();
    EXPECT_GE(at.z, city.minDistance - 6) << "ahead of the player's bus";
    EXPECT_LE(glm::length(glm::vec2(at.x, at.z)), city.maxDistance + 1);
    EXPECT_NEAR(at.x, -5, 0.5f) << "on the lane coming towards it, not in its own";
    EXPECT_LT(first->transform().forward().z, -0.99f);

    // The player drives far away: the buses left behind go back and come again near it.
    Vant_BusElementAssistant::SpawnBus({0, 0, -500}, glm::quat(1, 0, 0, 0));
    Wait(8);
    EXPECT_EQ(city.Out(), 2);
    for (GameObject* b : LiveBuses()) {
        const float ahead = b->transform().position().z + 500;
        EXPECT_GT(ahead, 55) << "ahead of the player";
        EXPECT_LT(ahead, 170);
    }
    EXPECT_EQ(manager->SpawnedBus(), 2) << "no bus was made beyond the city's number";
    EXPECT_EQ(LiveBuses().size() + size_t(Vant_ObjectPool::Count(*TemplateRef("AIBus").Get())), 2u);

    // The city going away takes its buses back to the pool.
    city.gameObject().SetActive(false);
    EXPECT_TRUE(LiveBuses().empty());
    EXPECT_EQ(manager->SpawnedBus(), 0);
}

TEST_F(AIBusPoolTest, ATakenSpotGetsNoBus) {
    Vant_AIBusSpawner& city = City(1, {});
    city.minDistance = 95;  // one spot: the oncoming lane's waypoint 100 m ahead
    city.maxDistance = 105;
    GameObject& parked = GameObject::Create("Parked Truck", scene);
    parked.SetLayer(LayerMask::NameToLayer("Vehicle"));
    parked.transform().SetPosition({-5, 1, 100});
    parked.AddComponent<BoxCollider>().size = {2.5f, 2, 8};
    Wait(3 * city.checkInterval);
    EXPECT_EQ(city.Out(), 0);
    Destroy(&parked);
    Wait(city.checkInterval + 0.1f);
    EXPECT_EQ(city.Out(), 1);
}

}  // namespace
