// The spawners: the spawn sphere's candidates (at most four, oldest dropped, chosen by the volumes
// that follow the bus), its attempts per cycle, the probe that a body cancels, the zone spawner's
// "overlap" skips and the queue spawner's uncounted cars; the AI cap and count stay consistent
// through spawning, recycling and the queue reward.
#include "traffic/Vant_SpawnSphere.h"

#include "TrafficTestWorld.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "stops/Vant_CrowdPoint.h"
#include "traffic/Vant_Artificial_Spawner.h"
#include "traffic/Vant_Artificial_Spawner2.h"
#include "traffic/Vant_ObjectPool.h"
#include "traffic/Vant_SpawnCheck.h"

#include <gtest/gtest.h>

#include <set>

using namespace trayek;
using namespace traffic_test;

namespace {

int ActiveCars() {
    int n = 0;
    for (Vant_AIWheelDrive* car : FindObjectsOfType<Vant_AIWheelDrive>())
        if (car->gameObject().activeInHierarchy()) ++n;
    return n;
}

struct SpawnWorld : TrafficWorld {
    Vant_SpawnSphere* sphere = nullptr;
    Vant_SpawnCheck* probe = nullptr;
    int probeActivations = 0;

    // The sphere and its probe; the sphere starts its first cycle before its first frame.
    explicit SpawnWorld(int maxAI = 10) {
        Manager(maxAI);
        GameObject& p = GameObject::Create("Probe", scene);
        p.SetActive(false);
        auto& box = p.AddComponent<BoxCollider>();
        box.isTrigger = true;
        box.size = {3, 2, 6};
        box.center = {0, 1, 0};
        probe = &p.AddComponent<Vant_SpawnCheck>();
        GameObject& s = GameObject::Create("Spawn Sphere", scene);
        s.SetActive(false);
        sphere = &s.AddComponent<Vant_SpawnSphere>();
        sphere->checker = probe;
    }
    void Begin() { sphere->gameObject().SetActive(true); }
    // A waypoint far from everything with one successor 20 m ahead.
    Vant_Waypoint& Candidate(float x) {
        Vant_Waypoint& w = Waypoint({x, 0, 0}, "Candidate");
        w.nextTargets = {&Waypoint({x, 0, 20}, "Ahead")};
        return w;
    }
};

TEST(SpawnSphere, HoldsAtMostFourCandidatesAndDropsTheOldestFirst) {
    SpawnWorld w;
    std::vector<Vant_Waypoint*> points;
    for (int i = 0; i < 6; ++i) points.push_back(&w.Candidate(float(i * 30)));
    for (Vant_Waypoint* p : points) w.sphere->AddWaypoint(p);
    ASSERT_EQ(w.sphere->wp.size(), 4u);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(w.sphere->wp[i].Get(), points[i + 2]);
    w.sphere->RemoveWaypoint(points[3]);
    w.sphere->RemoveWaypoint(points[0]);  // not a candidate: nothing happens
    EXPECT_EQ(w.sphere->wp.size(), 3u);
    Destroy(&points[4]->gameObject(), 0);  // its map went away
    w.engine.Step(1.0f / 60.0f);
    w.sphere->AddWaypoint(points[1]);
    EXPECT_EQ(w.sphere->wp.size(), 3u) << "a destroyed candidate is no candidate";
}

// The volumes that travel with the bus select the candidates through the waypoints' own volumes.
TEST(SpawnSphere, TheBusVolumesAddAndRemoveCandidates) {
    SpawnWorld w;
    Vant_Waypoint& near = w.Candidate(0);
    Vant_Waypoint& far = w.Candidate(60);
    for (Vant_Waypoint* p : {&near, &far}) {
        auto& c = p->gameObject().AddComponent<SphereCollider>();
        c.isTrigger = true;
        c.radius = 1;
    }
    GameObject& bus = GameObject::Create("Bus", w.scene);
    bus.transform().SetPosition({-200, 1, 0});
    bus.AddComponent<Rigidbody>().isKinematic = true;
    for (auto [tag, radius] : {std::pair{"AddWaypoint", 50.0f}, std::pair{"RemoveWaypoint", 20.0f}}) {
        GameObject& v = GameObject::Create(tag, w.scene);
        v.SetTag(tag);
        v.transform().SetParent(&bus.transform(), false);
        auto& s = v.AddComponent<SphereCollider>();
        s.isTrigger = true;
        s.radius = radius;
    }
    w.Begin();
    w.engine.Step(1.0f / 60.0f);
    EXPECT_TRUE(w.sphere->wp.empty());
    bus.transform().SetPosition({-40, 1, 0});  // the outer volume reaches the near point
    w.engine.RunFrames(3);
    ASSERT_EQ(w.sphere->wp.size(), 1u);
    EXPECT_EQ(w.sphere->wp[0].Get(), &near);
    bus.transform().SetPosition({20, 1, 0});  // the inner one reaches it, the outer one the far point
    w.engine.RunFrames(3);
    ASSERT_EQ(w.sphere->wp.size(), 1u);
    EXPECT_EQ(w.sphere->wp[0].Get(), &far);
    bus.transform().SetPosition({200, 1, 0});  // and leaves them all behind
    w.engine.RunFrames(3);
    EXPECT_TRUE(w.sphere->wp.empty());
}

TEST(SpawnSphere, AttemptsPerCycleFollowTheCandidateCount) {
    struct Case {
        int candidates;
        std::set<int> attempts;
    };
    for (const Case& c : {Case{1, {2, 3}}, Case{2, {3}}, Case{4, {3}}}) {
        SCOPED_TRACE(c.candidates);
        std::set<int> seen;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            SpawnWorld w(0);  // no cars: only the probe's attempts are watched
            Random::InitState(seed);
            for (int i = 0; i < c.candidates; ++i) w.sphere->AddWaypoint(&w.Candidate(float(i * 30)));
            w.Begin();
            int attempts = 0;
            bool was = false;
            // One cycle: its attempts a second apart, then 3 s of pause.
            for (int frame = 0; frame < 60 * 5; ++frame) {
                w.engine.Step(1.0f / 60.0f);
                const bool active = w.probe->gameObject().activeSelf();
                if (active && !was) ++attempts;
                was = active;
            }
            seen.insert(attempts);
        }
        EXPECT_EQ(seen, c.attempts);
    }
}

TEST(SpawnSphere, TheProbePlacesACarUnlessABodyTakesTheSpotFirst) {
    struct Case {
        const char* name;
        bool bodyEnters;
        bool noNext;
        int cars;
    };
    const Case cases[] = {
        {"a free spot", false, false, 1},
        {"a body drives into the probe", true, false, 0},
        {"a candidate with nowhere to go", false, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SpawnWorld w;
        Vant_Waypoint& spot = w.Candidate(0);
        if (c.noNext) spot.nextTargets.clear();
        w.probe->waypoint = &spot;
        w.probe->transform().SetPosition(spot.transform().position());
        w.probe->gameObject().SetActive(true);
        if (c.bodyEnters) w.Car({0, 0.1f, 0}).gameObject().SetTag("Untagged");
        w.engine.Run(0.6f);
        const int standing = c.bodyEnters ? 1 : 0;
        EXPECT_EQ(ActiveCars() - standing, c.cars);
        EXPECT_EQ(w.manager->spawnedAI, c.cars) << "a cancelled or skipped spot takes no car";
        EXPECT_FALSE(w.probe->gameObject().activeSelf());
        if (c.cars == 1) {
            for (Vant_AIWheelDrive* d : FindObjectsOfType<Vant_AIWheelDrive>()) {
                EXPECT_EQ(d->waypoint.Get(), spot.nextTargets[0].Get())
                    << "heading for the spot's next point";
                EXPECT_LT(Mathf::Angle(d->transform().forward(), glm::vec3(0, 0, 1)), 1.0f);
            }
        }
    }
}

TEST(ZoneSpawner, SkipsTakenSpotsWithOverlapAndNoWait) {
    SpawnWorld w;
    GameObject& z = GameObject::Create("Zone Spawner", w.scene);
    auto& spawner = z.AddComponent<Vant_Artificial_Spawner>();
    spawner.mask = int(LayerMask::GetMask("Default"));
    for (int i = 0; i < 3; ++i) {
        Vant_Waypoint& wp = w.Candidate(float(i * 30));
        spawner.wp.emplace_back(&wp);
        w.Obstacle(wp.transform().position() + glm::vec3(1, 0.5f, 0));  // every spot taken
    }
    w.engine.Step(1.0f / 60.0f);
    LogCapture log;
    spawner.Spawn();
    int overlaps = 0;
    for (const std::string& line : log.Infos()) overlaps += line == "overlap";
    EXPECT_EQ(overlaps, 3) << "all three attempts at once";
    EXPECT_EQ(w.manager->spawnedAI, 0);
}

TEST(ZoneSpawner, FillsFreeSpotsOneASecondUnderTheCap) {
    SpawnWorld w(2);
    GameObject& z = GameObject::Create("Zone Spawner", w.scene);
    auto& spawner = z.AddComponent<Vant_Artificial_Spawner>();
    spawner.mask = int(LayerMask::GetMask("Vehicle"));
    for (int i = 0; i < 4; ++i) spawner.wp.emplace_back(&w.Candidate(float(i * 30)));
    w.engine.Step(1.0f / 60.0f);
    spawner.Spawn();
    w.engine.Step(1.0f / 60.0f);
    EXPECT_EQ(ActiveCars(), 1);
    w.engine.Run(3.2f);
    EXPECT_EQ(ActiveCars(), 2) << "the third attempt finds the cap";
    EXPECT_EQ(w.manager->spawnedAI, 2);
}

TEST(QueueSpawner, PutsAnUncountedCarOnEveryCrowdPoint) {
    SpawnWorld w(1);
    GameObject& q = GameObject::Create("Queue", w.scene);
    auto& spawner = q.AddComponent<Vant_Artificial_Spawner2>();
    Vant_Waypoint& target = w.Waypoint({0, 0, 100}, "Exit");
    for (int i = 0; i < 3; ++i) {
        GameObject& p = GameObject::Create("Crowd Point", w.scene);
        p.transform().SetPosition({0, 0, float(i) * 8});
        auto& cp = p.AddComponent<Vant_CrowdPoint>();
        cp.target = &target;
        spawner.cp.emplace_back(&cp);
    }
    LogCapture log;
    spawner.Populate();
    EXPECT_TRUE(log.Contains("Populate"));
    EXPECT_EQ(ActiveCars(), 3) << "past the cap of 1";
    EXPECT_EQ(w.manager->spawnedAI, 0);
    for (Vant_AIWheelDrive* d : FindObjectsOfType<Vant_AIWheelDrive>()) EXPECT_EQ(d->waypoint.Get(), &target);
}

// Counted cars from the sphere, uncounted ones from a queue, cars recycling at the ends of their
// chains and the queue reward: the count never goes below zero nor above the cap.
TEST(SpawnSphere, TheCountStaysWithinTheCapThroughSpawnRecycleAndTheQueueReward) {
    SpawnWorld w(3);
    for (int i = 0; i < 4; ++i) {
        Vant_Waypoint& c = w.Candidate(float(i * 40));
        c.nextTargets[0]->nextTargets.clear();  // short chains: the cars recycle soon
        w.sphere->AddWaypoint(&c);
    }
    GameObject& q = GameObject::Create("Queue", w.scene);
    auto& queue = q.AddComponent<Vant_Artificial_Spawner2>();
    GameObject& p = GameObject::Create("Crowd Point", w.scene);
    p.transform().SetPosition({200, 0, 0});
    auto& cp = p.AddComponent<Vant_CrowdPoint>();
    cp.target = &w.Waypoint({200, 0, 15});
    queue.cp.emplace_back(&cp);
    w.Begin();
    int most = 0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        if (frame % (60 * 7) == 0) queue.Populate();
        if (frame == 60 * 30) w.manager->remove_queue_reward();
        w.engine.Step(1.0f / 60.0f);
        ASSERT_GE(w.manager->spawnedAI, 0);
        ASSERT_LE(w.manager->spawnedAI, 3);
        most = std::max(most, w.manager->spawnedAI);
    }
    EXPECT_EQ(most, 3) << "the sphere fills up to the cap";
}

}  // namespace
