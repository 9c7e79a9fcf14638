// Waypoints: a random successor (or predecessor) on every read, none at the end of a chain, and
// links into an unloaded map left out of the draw.
#include "traffic/Vant_Waypoint.h"
#include "traffic/Vant_PassengerWaypoint.h"

#include "platform/data/SceneFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

using namespace trayek;

namespace {

// Checks how a waypoint picks a neighbour, with hand-made links and with links read from scene
// JSON. The fixture gives each test its own engine and scene, and Make puts one waypoint component
// on a new named object there. The tests fill a point's forward and backward link lists, call Next
// and Prev, and compare the results with expected shares, with nullptr, or with the state of the
// shared random stream. A link counts as dead once its target is destroyed and a frame has run, so
// tests that need one do both before reading.
struct WaypointTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse, so the engine exists before the
    // scene is created and outlives it.
    Engine engine;
    Scene scene = SceneManager::CreateScene("Map");

    template <typename T = Vant_Waypoint>
    T& Make(const char* name) {
        return GameObject::Create(name, scene).AddComponent<T>();
    }
};

TEST_F(WaypointTest, NextAndPrevDrawUniformlyFromTheLinksThatLeadSomewhere) {
    Vant_Waypoint& a = Make("a");
    Vant_Waypoint& b = Make("b");
    Vant_Waypoint& gone = Make("gone");
    struct Case {
        const char* name;
        std::vector<Ref<Vant_Waypoint>> links;
        std::map<Vant_Waypoint*, double> shares;  // none: nullptr
    };
    // Built while all three waypoints are alive, so the links to gone are taken from a live object
    // and go dead only afterwards.
    const std::vector<Case> cases = {
        {"no link: none", {}, {{nullptr, 1.0}}},
        {"one link: always it", {&a}, {{&a, 1.0}}},
        {"two links: each half the time", {&a, &b}, {{&a, 0.5}, {&b, 0.5}}},
        {"a link into an unloaded map is not drawn", {&gone, &b}, {{&b, 1.0}}},
        {"only links into an unloaded map: none", {&gone}, {{nullptr, 1.0}}},
    };
    Destroy(&gone.gameObject());
    engine.Step(0.02f);

    auto& point = Make<Vant_PassengerWaypoint>("point");
    const int reads = 2000;
    for (const Case& c : cases) {
        // Both directions get the same list, so one table of shares serves Next and Prev alike.
        point.nextTargets = c.links;
        point.previousTarget = c.links;
        for (const auto& read : {std::function<Vant_Waypoint*()>([&] { return point.Next(); }),
                                 std::function<Vant_Waypoint*()>([&] { return point.Prev(); })}) {
            std::map<Vant_Waypoint*, int> seen;
            // A null result is counted under the nullptr key, so a case with nothing to draw
            // expects 2000 of 2000 reads there, a share of 1.0.
            for (int i = 0; i < reads; ++i) ++seen[read()];
            // Catches a target outside the expected shares, which the loop below would not look
            // at. It has to come first, because seen[target] inserts a missing key.
            EXPECT_EQ(seen.size(), c.shares.size()) << c.name;
            // With two links each should come up about 1000 times in 2000; the tolerance of 0.05
            // accepts 900 to 1100.
            for (const auto& [target, share] : c.shares)
                EXPECT_NEAR(seen[target] / double(reads), share, 0.05) << c.name;
        }
    }
}

// A read with no choice to make leaves the game's random stream where it was: otherwise every
// vehicle on a plain chain would shift the draws of everything else (clothes, traffic).
TEST_F(WaypointTest, OnlyAChoiceDrawsFromTheRandomStream) {
    Vant_Waypoint& a = Make("a");
    Vant_Waypoint& b = Make("b");
    // Held by a handle taken while it lives: once destroyed it reads none (a pointer kept to it
    // would point at freed memory).
    const Ref<Vant_Waypoint> gone(&Make("gone"));
    Destroy(&gone->gameObject());
    engine.Step(0.02f);
    const struct {
        const char* name;
        std::vector<Ref<Vant_Waypoint>> links;
        bool draws;
    } cases[] = {
        {"no link", {}, false},
        {"one link", {&a}, false},
        {"one live link beside one into an unloaded map", {gone, Ref<Vant_Waypoint>(&b)}, false},
        {"two links", {&a, &b}, true},
    };
    auto& point = Make<Vant_PassengerWaypoint>("point");
    for (const auto& c : cases) {
        point.nextTargets = c.links;
        point.previousTarget = c.links;
        for (int read = 0; read < 2; ++read) {
            // The first value after seeding is the baseline. After the same seed and one read, an
            // equal value means the read took nothing from the stream, and a different one means
            // it drew.
            Random::InitState(7);
            const uint64_t untouched = Random::NextBits();
            Random::InitState(7);
            read == 0 ? point.Next() : point.Prev();
            EXPECT_EQ(Random::NextBits() != untouched, c.draws)
                << c.name << (read == 0 ? " (next)" : " (prev)");
        }
    }
}

TEST_F(WaypointTest, AFreshPassengerPointHasNoLinks) {
    auto& point = Make<Vant_PassengerWaypoint>("point");
    EXPECT_TRUE(point.nextTargets.empty());
    EXPECT_TRUE(point.previousTarget.empty());
    EXPECT_EQ(point.Next(), nullptr);
    EXPECT_EQ(point.Prev(), nullptr);
    EXPECT_EQ(point.targetAngularSpeed, 5);
}

TEST_F(WaypointTest, AChainFromASceneFileForksAndLinksBack) {
    // Object a names b and c before they appear in the file, and b is linked as a Vant_Waypoint
    // though its component is a Vant_PassengerWaypoint.
    const char* json = R"({"format": 1, "objects": [
      {"id": "a", "name": "A", "components": [{"type": "Vant_PassengerWaypoint",
        "fields": {"nextTargets": ["#b:Vant_Waypoint", "#c:Vant_Waypoint"], "targetAngularSpeed": 8}}]},
      {"id": "b", "name": "B", "components": [{"type": "Vant_PassengerWaypoint",
        "fields": {"previousTarget": ["#a:Vant_Waypoint"]}}]},
      {"id": "c", "name": "C", "components": [{"type": "Vant_Waypoint"}]},
      {"id": "chain", "name": "Chain", "components": [{"type": "Vant_WaypointContainer",
        "fields": {"waypoints": ["#a:Vant_Waypoint", "#b:Vant_Waypoint", "#c:Vant_Waypoint"], "offset": 0.5}}]}]})";
    std::vector<std::string> errors;
    ASSERT_TRUE(SceneFile::LoadFromString(json, "content/scenes/Chain.json", scene, &errors))
        << errors.front();
    auto* a = GameObject::Find("A")->GetComponent<Vant_PassengerWaypoint>();
    auto* b = GameObject::Find("B")->GetComponent<Vant_PassengerWaypoint>();
    auto* c = GameObject::Find("C")->GetComponent<Vant_Waypoint>();
    EXPECT_EQ(a->targetAngularSpeed, 8);
    std::map<Vant_Waypoint*, int> seen;
    // With two equally likely links, 100 reads leave a negligible chance of missing one.
    for (int i = 0; i < 100; ++i) ++seen[a->Next()];
    EXPECT_EQ(seen.size(), 2u);
    EXPECT_TRUE(seen.count(b) && seen.count(c));
    EXPECT_EQ(b->Prev(), a);
    EXPECT_EQ(b->Next(), nullptr);
}

}  // namespace
