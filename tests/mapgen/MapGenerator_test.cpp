// The map generator: a city description becomes a map scene that loads whole, whose lane chains
// never end, whose stops and terminals face a bus on the route the right way, whose ids stay put
// when the description changes elsewhere, and whose mistakes are named.
#include "mapgen/MapGenerator.h"

#include "platform/anim/Animator.h"
#include "platform/data/TemplateRef.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/MeshRenderer.h"
#include "roads/Vant_TollGate.h"
#include "roads/Vant_TrafficLamp.h"
#include "stops/Vant_HalteBehaviour.h"
#include "stops/Vant_PassengerBehaviour.h"
#include "stops/Vant_PlayerDetector.h"
#include "stops/Vant_TerminalBehaviour.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_PassengerWaypoint.h"
#include "traffic/Vant_SpawnPoint.h"
#include "traffic/Vant_Waypoint.h"
#include "world/CityRoute.h"
#include "world/WorldTestMaps.h"

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <set>

using namespace trayek;
using json = nlohmann::json;
using world_test::Description;
using world_test::Generated;
using world_test::GeneratedCity;
using world_test::ReadContent;

namespace {

// Objects of a generated scene by id.
std::map<std::string, json> ById(const std::string& sceneText) {
    std::map<std::string, json> out;
    const json doc = json::parse(sceneText);  // kept: the loop walks a member of it
    for (const auto& o : doc["objects"]) out[o["id"].get<std::string>()] = o;
    return out;
}

bool IsProp(const std::string& id) {
    for (const char* prefix : {"bld_", "tree_", "lamp_", "bin_", "sign_"})
        if (id.rfind(prefix, 0) == 0) return true;
    return false;
}

// The side test of stops and terminals: `reference` points to the right of `heading`.
bool RightOf(const glm::vec3& heading, const glm::vec3& reference) {
    return heading.z * reference.x - heading.x * reference.z > 0;
}

using CityTest = GeneratedCity;

TEST_F(CityTest, JakartaHasItsStopsTerminalsAndStartAndLoadsWithoutAnError) {
    LogCapture log;
    Load("Jakarta");
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
    EXPECT_GE(FindObjectsOfType<Vant_TerminalBehaviour>().size(), 2u);
    EXPECT_GE(FindObjectsOfType<Vant_HalteBehaviour>().size(), 8u);
    auto spawns = FindObjectsOfType<Vant_SpawnPoint>();
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0]->location, "Jakarta");
    for (auto* stop : FindObjectsOfType<Vant_HalteBehaviour>()) {
        EXPECT_GE(stop->spawnPoint.size(), 2u) << stop->gameObject().name;
        for (const auto& spot : stop->spawnPoint) EXPECT_TRUE(spot) << stop->gameObject().name;
    }
    for (auto* t : FindObjectsOfType<Vant_TerminalBehaviour>()) {
        EXPECT_TRUE(t->rendevouzPoint) << t->gameObject().name;
        EXPECT_TRUE(t->instruction) << t->gameObject().name;
    }
}

TEST_F(CityTest, EveryLaneWaypointLeadsOnSoTrafficNeverRunsOutOfRoad) {
    Load("Jakarta");
    std::vector<Vant_Waypoint*> points;
    std::vector<Vant_Waypoint*> bends;  // the route's own bends round tight corners
    for (Vant_Waypoint* w : FindObjectsOfType<Vant_Waypoint>()) {
        if (dynamic_cast<Vant_PassengerWaypoint*>(w)) continue;  // meeting points
        (w->gameObject().name == "Bend" ? bends : points).push_back(w);
    }
    ASSERT_GT(points.size(), 100u);
    // A bend starts from the route alone but leads on into the lanes like every point.
    EXPECT_FALSE(bends.empty());
    for (Vant_Waypoint* w : bends) {
        ASSERT_EQ(w->nextTargets.size(), 1u) << w->gameObject().name;
        ASSERT_TRUE(w->nextTargets[0]);
        EXPECT_LT(glm::distance(w->nextTargets[0]->transform().position(), w->transform().position()), 40.0f);
    }
    std::set<Vant_Waypoint*> reached;
    for (Vant_Waypoint* w : points) {
        EXPECT_FALSE(w->nextTargets.empty()) << w->gameObject().name;
        for (const auto& n : w->nextTargets) {
            ASSERT_TRUE(n) << w->gameObject().name;
            reached.insert(n.Get());
            EXPECT_LT(glm::distance(n->transform().position(), w->transform().position()), 40.0f)
                << w->gameObject().name << " leads far away";
        }
    }
    // Every point is some point's successor: the chains close up into loops.
    EXPECT_EQ(reached.size(), points.size());
}

// Where the lanes turn across a junction, traffic follows a row of points a couple of metres apart
// that stays on the asphalt and keeps clear of the signal poles, and the lane it turns into leads
// on through points a few metres apart: with only the lane's next point 20 m on, a car coming out
// of the curve would head across the pavement at the corner.
void ExpectTurnsToFollowTheRoadAndMissTheSignalPoles() {
    {
        std::vector<glm::vec3> poles;
        for (Transform* t : FindObjectsOfType<Transform>())
            if (t->gameObject().name == "Pole" && t->parent() &&
                t->parent()->gameObject().name.rfind("Traffic Light", 0) == 0)
                poles.push_back(t->position());
        EXPECT_FALSE(poles.empty());
        auto onAsphalt = [](const glm::vec3& p) {
            RaycastHit hit;
            return Physics::Raycast(p + glm::vec3(0, 2, 0), {0, -1, 0}, hit, 4,
                                    LayerMask::GetMask("Road", "Default"), QueryTriggers::Ignore) &&
                   hit.layer == LayerMask::NameToLayer("Road");
        };
        auto isTurn = [](const Vant_Waypoint* w) { return w->gameObject().name.rfind("Turn ", 0) == 0; };
        auto isLead = [](const Vant_Waypoint* w) { return w->gameObject().name.rfind("Lead ", 0) == 0; };
        int turns = 0;
        for (Vant_Waypoint* w : FindObjectsOfType<Vant_Waypoint>()) {
            if (!isTurn(w)) continue;
            ++turns;
            const glm::vec3 p = w->transform().position();
            EXPECT_TRUE(onAsphalt(p)) << w->gameObject().name << " at " << p.x << ", " << p.z;
            EXPECT_TRUE(w->crossing) << w->gameObject().name;
            for (const glm::vec3& pole : poles)
                EXPECT_GT(glm::distance(glm::vec2(p.x, p.z), glm::vec2(pole.x, pole.z)), 3.0f)
                    << w->gameObject().name << " passes a signal pole";
            ASSERT_EQ(w->nextTargets.size(), 1u);
            Vant_Waypoint* next = w->nextTargets[0].Get();
            ASSERT_TRUE(next);
            EXPECT_LT(glm::distance(next->transform().position(), p), 3.5f) << w->gameObject().name;
            if (isTurn(next)) continue;
            // Out of the curve: the lane's first point, then two points a few metres apart along it.
            for (int k = 0; k < 2; ++k) {
                ASSERT_EQ(next->nextTargets.size(), 1u) << next->gameObject().name;
                Vant_Waypoint* after = next->nextTargets[0].Get();
                ASSERT_TRUE(after);
                EXPECT_TRUE(isLead(after))
                    << "the lane " << next->gameObject().name << " leads out of the turn far away";
                EXPECT_LT(glm::distance(after->transform().position(), next->transform().position()), 5.0f);
                EXPECT_TRUE(after->crossing) << after->gameObject().name;
                next = after;
            }
        }
        EXPECT_GT(turns, 10);
    }
}

TEST_F(CityTest, JakartasTurnsAcrossJunctionsFollowTheRoadAndMissTheSignalPoles) {
    Load("Jakarta");
    ExpectTurnsToFollowTheRoadAndMissTheSignalPoles();
}

TEST_F(CityTest, BandungsTurnsAcrossJunctionsFollowTheRoadAndMissTheSignalPoles) {
    Load("Bandung");
    ExpectTurnsToFollowTheRoadAndMissTheSignalPoles();
}

// A stop or terminal as the loaded city's route meets it: the first route segment that runs
// through its trigger box (none when the route misses it), and whether the zone's reference
// direction points to the right of a bus heading along the route there.
struct ZoneOnTheRoute {
    std::string name;
    bool terminal = false;
    std::optional<size_t> segment;
    bool doorSide = false;
};

std::vector<ZoneOnTheRoute> ZonesOnTheRoute(const std::vector<glm::vec3>& p) {
    struct Zone {
        std::string name;
        bool terminal;
        Transform* t;
        glm::vec3 reference;
    };
    std::vector<Zone> zones;
    for (auto* s : FindObjectsOfType<Vant_HalteBehaviour>())
        zones.push_back(
            {s->gameObject().name, false, &s->transform(), s->transform().TransformDirection({0, -1, 0})});
    for (auto* t : FindObjectsOfType<Vant_TerminalBehaviour>())
        zones.push_back(
            {t->gameObject().name, true, &t->transform(), t->transform().TransformDirection({1, 0, 0})});
    const size_t n = p.size();
    std::vector<ZoneOnTheRoute> out;
    for (const Zone& z : zones) {
        ZoneOnTheRoute met{z.name, z.terminal, std::nullopt, false};
        auto* box = z.t->gameObject().GetComponent<BoxCollider>();
        EXPECT_NE(box, nullptr) << z.name;
        for (size_t i = 0; box && i < n && !met.segment; ++i) {
            glm::vec3 a = p[i], b = p[(i + 1) % n];
            for (float s = 0; s <= 1; s += 0.05f) {
                glm::vec3 local =
                    z.t->InverseTransformPoint(a + (b - a) * s + glm::vec3(0, 1, 0)) - box->center;
                if (glm::all(glm::lessThanEqual(glm::abs(local), box->size * 0.5f))) {
                    met.segment = i;
                    met.doorSide = RightOf(b - a, z.reference);
                    break;
                }
            }
        }
        out.push_back(met);
    }
    return out;
}

// The loaded city's route: its waypoints' positions, checked to be a loop without jumps.
std::vector<glm::vec3> RouteOfTheCity() {
    auto routes = FindObjectsOfType<CityRoute>();
    EXPECT_EQ(routes.size(), 1u);
    if (routes.empty()) return {};
    const CityRoute& route = *routes[0];
    EXPECT_TRUE(route.loop);
    std::vector<glm::vec3> p;
    for (const auto& w : route.waypoints)
        if (w) p.push_back(w->transform().position());
    EXPECT_EQ(p.size(), route.waypoints.size());
    EXPECT_GT(p.size(), 20u);
    for (size_t i = 0; i < p.size(); ++i)
        EXPECT_LT(glm::distance(p[i], p[(i + 1) % p.size()]), 30.0f) << "the route jumps at waypoint " << i;
    return p;
}

// The loaded city's route is a loop that runs through every stop and terminal, each facing a bus
// on the route so that its door side is offered.
void ExpectTheRouteServesEveryZone() {
    for (const ZoneOnTheRoute& z : ZonesOnTheRoute(RouteOfTheCity())) {
        EXPECT_TRUE(z.segment) << "the route misses " << z.name;
        EXPECT_TRUE(!z.segment || z.doorSide) << z.name << " faces a bus on the route the wrong way";
    }
}

TEST_F(CityTest, JakartasRouteIsALoopThatPassesEveryStopAndTerminalOnTheDoorSide) {
    Load("Jakarta");
    ExpectTheRouteServesEveryZone();
}

TEST_F(CityTest, BandungIsSmallerAndItsRouteServesItsStopsToo) {
    LogCapture log;
    Load("Bandung");
    EXPECT_TRUE(log.Errors().empty()) << ::testing::PrintToString(log.Errors());
    const size_t zones =
        FindObjectsOfType<Vant_HalteBehaviour>().size() + FindObjectsOfType<Vant_TerminalBehaviour>().size();
    EXPECT_GE(FindObjectsOfType<Vant_TerminalBehaviour>().size(), 1u);
    EXPECT_LT(zones, 10u);
    ExpectTheRouteServesEveryZone();
}

TEST_F(CityTest, EachStopIsFilledByADetectorTheBusCrossesBeforeIt) {
    Load("Jakarta");
    std::map<Vant_HalteBehaviour*, int> filledBy;
    for (auto* d : FindObjectsOfType<Vant_PlayerDetector>()) {
        if (dynamic_cast<Vant_TriggerCheckSpeed*>(d)) continue;
        for (const auto& call : d->OnPlayerEnter.calls)
            if (auto* stop = dynamic_cast<Vant_HalteBehaviour*>(call.target.Get());
                stop && call.operation == "Populate")
                ++filledBy[stop];
    }
    for (auto* stop : FindObjectsOfType<Vant_HalteBehaviour>())
        EXPECT_EQ(filledBy[stop], 1) << stop->gameObject().name;
}

// Going round the route, every trip from one terminal to the next passes a stop: no trip of the
// demo or of a player on the route carries nobody.
TEST_F(CityTest, EveryTripAlongTheRoutePassesAStop) {
    for (const char* city : {"Jakarta", "Bandung"}) {
        SCOPED_TRACE(city);
        Load(city);
        std::vector<ZoneOnTheRoute> zones = ZonesOnTheRoute(RouteOfTheCity());
        std::erase_if(zones, [](const ZoneOnTheRoute& z) { return !z.segment; });
        std::sort(zones.begin(), zones.end(),
                  [](const ZoneOnTheRoute& a, const ZoneOnTheRoute& b) { return *a.segment < *b.segment; });
        ASSERT_GE(zones.size(), 3u);
        for (size_t i = 0; i < zones.size(); ++i) {
            const ZoneOnTheRoute& here = zones[i];
            const ZoneOnTheRoute& next = zones[(i + 1) % zones.size()];
            EXPECT_FALSE(here.terminal && next.terminal)
                << "from " << here.name << " the route reaches " << next.name << " with no stop between";
        }
        for (GameObject* root : SceneManager::GetSceneByName(city).GetRootGameObjects()) Destroy(root);
        engine.RunFrames(2);
    }
}

// Generated stops have six spots or more, half of them in the upright pose, so that a filling places
// two to five passengers and the upright ones face the road squarely.
TEST_F(CityTest, StopsHaveSixSpotsInMixedPosesAndAFillingPlacesTwoToFive) {
    for (const char* city : {"Jakarta", "Bandung"}) {
        SCOPED_TRACE(city);
        Load(city);
        GameObject& ai = GameObject::Create(std::string("AIManager ") + city);
        ai.SetActive(false);
        ai.AddComponent<Vant_AIManager>().passengers = {TemplateRef("Passenger1"), TemplateRef("Passenger2"),
                                                        TemplateRef("Passenger3")};
        ai.SetActive(true);
        engine.RunFrames(1);
        for (auto* stop : FindObjectsOfType<Vant_HalteBehaviour>()) {
            SCOPED_TRACE(stop->gameObject().name);
            std::set<int> poses;
            for (const auto& spot : stop->spawnPoint) poses.insert(spot->defaultAnimation);
            EXPECT_GE(stop->spawnPoint.size(), 6u);
            EXPECT_EQ(poses, (std::set<int>{0, 4})) << "idle and upright";
            EXPECT_EQ(stop->maxNPC, 6);
            std::set<size_t> counts;
            std::set<int> placedPoses;
            for (int filling = 0; filling < 60; ++filling) {
                stop->Populate();
                counts.insert(stop->spawnedNPC.size());
                for (const auto& entry : stop->spawnedNPC)
                    if (Vant_PassengerBehaviour* p = entry.Get()) placedPoses.insert(p->anim->defaultClip);
            }
            EXPECT_EQ(counts, (std::set<size_t>{2, 3, 4, 5}));
            EXPECT_EQ(placedPoses, (std::set<int>{0, 4}));
            stop->RecycleNPC();
        }
        for (GameObject* root : SceneManager::GetSceneByName(city).GetRootGameObjects()) Destroy(root);
        Destroy(&ai);
        engine.RunFrames(2);
    }
}

// A light whose street goes on straight across the junction also shows a head on the far side,
// switched with its near ones: a driver halted at the stop line sees it through the windscreen.
TEST_F(CityTest, ALightAcrossAJunctionShowsAHeadOnTheFarSide) {
    for (const char* city : {"Jakarta", "Bandung"}) {
        SCOPED_TRACE(city);
        Load(city);
        const auto lamps = FindObjectsOfType<Vant_TrafficLamp>();
        ASSERT_FALSE(lamps.empty());
        int across = 0;
        for (Vant_TrafficLamp* lamp : lamps) {
            Transform& t = lamp->transform();
            bool opposite = false;
            for (Vant_TrafficLamp* other : lamps)
                opposite |= glm::distance(other->transform().position(), t.position()) < 40 &&
                            glm::dot(other->transform().forward(), t.forward()) < -0.9f;
            int ahead = 0;
            for (const auto& red : lamp->redLights) {
                ASSERT_TRUE(red);
                const glm::vec3 local = t.InverseTransformPoint(red->transform().position());
                if (local.z > 3 && local.z < 40 && std::fabs(local.x) < 20) ++ahead;
            }
            EXPECT_EQ(ahead, opposite ? 1 : 0) << lamp->gameObject().name;
            across += opposite;
        }
        EXPECT_GT(across, 1);
    }
}

// A toll gate's boom is what the driver sees: a red-and-white arm across the lane, on the animated
// boom so it rises when the gate opens; the solid barrier itself is not drawn.
TEST_F(CityTest, EveryTollGateOfBothCitiesShowsAStripedArmThatRisesWithTheBoom) {
    for (const char* city : {"Jakarta", "Bandung"}) {
        SCOPED_TRACE(city);
        Load(city);
        const auto gates = FindObjectsOfType<Vant_TollGate>();
        EXPECT_FALSE(gates.empty()) << "no toll plaza in " << city;
        for (Vant_TollGate* gate : gates) {
            SCOPED_TRACE(gate->gameObject().name);
            Animator* boom = gate->plang.Get();
            ASSERT_NE(boom, nullptr);
            std::set<std::string> colours;
            float reach = 0;
            for (Transform* part : boom->transform().children()) {
                auto* drawn = part->GetComponent<MeshRenderer>();
                if (!drawn || !drawn->sharedMaterial()) continue;
                colours.insert(drawn->sharedMaterial()->name);
                reach = std::max(reach, part->localPosition().x + part->localScale().x * 0.5f);
                EXPECT_GE(part->localScale().y, 0.2f) << "an arm too thin to see from the approach";
            }
            EXPECT_GE(colours.size(), 2u) << "the arm is striped";
            EXPECT_GT(reach, 2.5f) << "the arm spans the lane";
        }
    }
}

TEST(MapGeneratorTest, TheShippedMapScenesAreWhatTheirDescriptionsMake) {
    Engine engine;
    for (const char* city : {"Jakarta", "Bandung"})
        EXPECT_TRUE(ReadContent(std::string("scenes/") + city + ".json") == Generated(Description(city)))
            << "content/scenes/" << city << ".json is stale: run trayek_mapgen --content content";
}

TEST(MapGeneratorTest, IdsStayPutWhenTheDescriptionChangesElsewhere) {
    Engine engine;
    const json base = Description("Jakarta");
    const auto before = ById(Generated(base));
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        bool sameContent;  // every object that was there is exactly as it was
    };
    const std::vector<Case> cases = {
        {"a road far away",
         [](json& d) {
             d["nodes"]["Z1"] = {2000, 2000};
             d["nodes"]["Z2"] = {2200, 2000};
             d["roads"].push_back({{"name", "Far_Road"}, {"from", "Z1"}, {"to", "Z2"}});
         },
         true},
        {"a road from a corner of the city",
         [](json& d) {
             d["nodes"]["E2"] = {700, 150};
             d["roads"].push_back({{"name", "Menteng_Raya"}, {"from", "D2"}, {"to", "E2"}});
         },
         false},
        {"a stop more",
         [](json& d) {
             d["stops"].push_back(
                 {{"name", "Karet"}, {"road", "Kebon_Sirih_2"}, {"toward", "C2"}, {"at", 80}});
         },
         false},
    };
    for (const Case& c : cases) {
        json changed = base;
        c.change(changed);
        const auto after = ById(Generated(changed));
        for (const auto& [id, object] : before) {
            if (IsProp(id)) continue;  // a building may give way to a new road or stop
            auto it = after.find(id);
            ASSERT_NE(it, after.end()) << c.name << ": " << id << " is gone";
            if (c.sameContent) {
                EXPECT_EQ(it->second, object) << c.name << ": " << id << " changed";
            }
        }
        if (c.sameContent) {
            for (const auto& [id, object] : before) EXPECT_TRUE(after.count(id)) << c.name << ": " << id;
        }
    }
}

TEST(MapGeneratorTest, AMistakeInTheDescriptionIsNamedAndMakesNoScene) {
    Engine engine;
    struct Case {
        const char* name;
        std::function<void(json&)> change;
        const char* error;  // part of the error line
    };
    const std::vector<Case> cases = {
        {"unknown node", [](json& d) { d["roads"][0]["to"] = "Q9"; },
         "roads[0] \"Gatot_Subroto_1\": \"to\": unknown node \"Q9\""},
        {"a road twice", [](json& d) { d["roads"].push_back(d["roads"][0]); }, "the name is used twice"},
        {"unknown key", [](json& d) { d["roads"][2]["speed"] = 50; }, "roads[2]: unknown key \"speed\""},
        {"stop on no road", [](json& d) { d["stops"][0]["road"] = "Nowhere"; },
         "stops[0] \"Slipi\": \"road\": unknown road"},
        {"stop past the road's end", [](json& d) { d["stops"][0]["at"] = 168; },
         "must lie within the asphalt"},
        {"stop toward a node off its road", [](json& d) { d["stops"][0]["toward"] = "D3"; },
         "is not an end of road"},
        {"route between unjoined nodes",
         [](json& d) {
             d["routes"][0]["nodes"] = {"A1", "C3"};
         },
         "no road joins \"A1\" and \"C3\""},
        {"unsafe name", [](json& d) { d["terminals"][0]["name"] = "../x"; },
         "terminals[0]: \"name\" must be a name"},
        {"a terminal's empty map", [](json& d) { d["terminals"][0]["map"] = ""; },
         "terminals[0] \"Blok_M\": \"map\" must be a non-empty name: the place a trip from this terminal "
         "counts as starting at (without it, the terminal's own name)"},
        // Hostile values: a road of unbounded length would need endless waypoints.
        {"a node far beyond the city",
         [](json& d) {
             d["nodes"]["B1"] = {1.7e28, 0};
         },
         "nodes \"B1\": the point [1.7e+28, 0] is more than 100000 m from the origin"},
        {"a bend far beyond the city",
         [](json& d) {
             d["roads"][0]["via"] = {{-3e38, 5}};
         },
         "is more than 100000 m from the origin"},
    };
    for (const Case& c : cases) {
        json d = Description("Jakarta");
        c.change(d);
        nlohmann::ordered_json scene;
        std::vector<std::string> errors;
        EXPECT_FALSE(MapGenerator::Generate(d, "Jakarta.json", scene, errors)) << c.name;
        EXPECT_TRUE(scene.is_null()) << c.name;
        bool named = false;
        for (const auto& e : errors) named = named || e.find(c.error) != std::string::npos;
        EXPECT_TRUE(named) << c.name << ": " << ::testing::PrintToString(errors);
    }
}

}  // namespace
