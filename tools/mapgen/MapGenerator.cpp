#include "mapgen/MapGenerator.h"

#include "mapgen/Borders.h"
#include "mapgen/Lessons.h"
#include "mapgen/LevelOfDetail.h"
#include "mapgen/MapDescription.h"
#include "mapgen/RoadNetwork.h"
#include "mapgen/RoadRules.h"
#include "mapgen/StopLooks.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Content.h"
#include "platform/data/JsonFile.h"
#include "platform/engine/Mathf.h"
#include "world/CityGeometry.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

using json = nlohmann::json;
using ojson = nlohmann::ordered_json;
namespace mapgen {
namespace {

constexpr float kWaypointSpacing = 20;
constexpr float kWaypointMargin = 2;
constexpr float kZoneHeight = 4;
constexpr float kDetectorDistance = 60;
// The waiting passengers' clips by index (the passenger templates' clip names): Idle and Stand.
constexpr int kIdlePose = 0;
constexpr int kStandingPose = 4;
constexpr float kSpawnLift = 0.3f;
constexpr float kWaypointTrigger = 1;
constexpr float kQueueSpacing = 7;
constexpr float kTurnOutset = 1.0f;   // metres a left turn's bend is set out of its inside corner
constexpr float kTurnSpacing = 2.5f;  // metres between the points of a turn across a junction
constexpr float kLeadOutStep = 4;     // metres between the points that lead a turn into its lane
constexpr float kNoPassing = 35;      // metres before a junction where AI buses do not overtake
constexpr float kPickupRange = 300;   // metres from its start a pickup may roam: within its city
constexpr float kVanLead = 110;       // metres along a delivery van's way to where the bus sets it off
constexpr int kTrafficMask = (1 << 9) | (1 << 10);  // "Player" and "Vehicle": bodies that take a spot

// ---- Numbers as the file shows them ------------------------------------------------------------

double Num(float v) {
    double r = std::round(double(v) * 1000.0) / 1000.0;
    return r == 0 ? 0.0 : r;  // no "-0"
}
ojson V3(const glm::vec3& v) { return ojson::array({Num(v.x), Num(v.y), Num(v.z)}); }
ojson V4(const glm::vec4& v) { return ojson::array({Num(v.x), Num(v.y), Num(v.z), Num(v.w)}); }
float Wrap180(float deg) {
    deg = std::fmod(deg, 360.0f);
    if (deg > 180) deg -= 360;
    if (deg <= -180) deg += 360;
    return deg;
}
ojson Rotation(const glm::quat& q) {
    glm::vec3 e = trayek::Mathf::EulerAngles(q);
    return ojson::array({Num(Wrap180(e.x)), Num(Wrap180(e.y)), Num(Wrap180(e.z))});
}
// The heading that turns +z along `d` on the ground.
float YawOf(const glm::vec3& d) { return std::atan2(d.x, d.z) * trayek::Mathf::Rad2Deg; }
ojson YawRotation(const glm::vec3& d) { return ojson::array({0, Num(Wrap180(YawOf(d))), 0}); }

// ---- A small deterministic source for the variety of buildings --------------------------------

uint64_t Hash(const std::string& text, uint64_t seed) {
    uint64_t h = 1469598103934665603ull ^ seed;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}
class Draws {
public:
    explicit Draws(uint64_t seed) : state_(seed) {}
    float Range(float a, float b) { return a + (b - a) * float(Next() >> 11) * (1.0f / 9007199254740992.0f); }
    int Index(int n) { return n <= 0 ? 0 : int(Next() % uint64_t(n)); }

private:
    uint64_t Next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    uint64_t state_;
};

// ---- Footprints on the ground, for keeping buildings off roads and each other ------------------

struct Footprint {
    glm::vec3 centre{0.0f};
    glm::vec3 axis{0, 0, 1};  // along; the other axis is its left
    float halfAlong = 0, halfAcross = 0;

    std::vector<glm::vec3> Corners() const {
        glm::vec3 side = CityGeometry::LeftOf(axis);
        return {centre + axis * halfAlong + side * halfAcross, centre - axis * halfAlong + side * halfAcross,
                centre - axis * halfAlong - side * halfAcross, centre + axis * halfAlong - side * halfAcross};
    }
    bool Contains(const glm::vec3& p) const {
        glm::vec3 d = p - centre;
        return std::abs(glm::dot(d, axis)) <= halfAlong &&
               std::abs(glm::dot(d, CityGeometry::LeftOf(axis))) <= halfAcross;
    }
};

bool Overlap(const Footprint& a, const Footprint& b, float margin) {
    const glm::vec3 axes[4] = {a.axis, CityGeometry::LeftOf(a.axis), b.axis, CityGeometry::LeftOf(b.axis)};
    auto ca = a.Corners(), cb = b.Corners();
    for (const auto& ax : axes) {
        float amin = 1e30f, amax = -1e30f, bmin = 1e30f, bmax = -1e30f;
        for (auto& p : ca) amin = std::min(amin, glm::dot(p, ax)), amax = std::max(amax, glm::dot(p, ax));
        for (auto& p : cb) bmin = std::min(bmin, glm::dot(p, ax)), bmax = std::max(bmax, glm::dot(p, ax));
        if (amax + margin < bmin || bmax + margin < amin) return false;
    }
    return true;
}

float PointSegment(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
    glm::vec3 ab(b.x - a.x, 0, b.z - a.z), ap(p.x - a.x, 0, p.z - a.z);
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0 ? std::clamp(glm::dot(ap, ab) / len2, 0.0f, 1.0f) : 0.0f;
    glm::vec3 d = ap - ab * t;
    return glm::length(d);
}

bool SegmentsCross(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, const glm::vec3& d) {
    float d1 = Cross2(b - a, c - a), d2 = Cross2(b - a, d - a);
    float d3 = Cross2(d - c, a - c), d4 = Cross2(d - c, b - c);
    return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0));
}

// Distance on the ground from a footprint to a polyline (0 when they touch).
float FootprintLine(const Footprint& f, const std::vector<glm::vec3>& line) {
    auto corners = f.Corners();
    float best = 1e30f;
    for (size_t i = 1; i < line.size(); ++i) {
        const glm::vec3 &a = line[i - 1], &b = line[i];
        if (f.Contains(a) || f.Contains(b)) return 0;
        for (int e = 0; e < 4; ++e)
            if (SegmentsCross(a, b, corners[size_t(e)], corners[size_t((e + 1) % 4)])) return 0;
        for (auto& c : corners) best = std::min(best, PointSegment(c, a, b));
        for (int e = 0; e < 4; ++e) {
            best = std::min(best, PointSegment(a, corners[size_t(e)], corners[size_t((e + 1) % 4)]));
            best = std::min(best, PointSegment(b, corners[size_t(e)], corners[size_t((e + 1) % 4)]));
        }
    }
    return best;
}

// ---- The description -------------------------------------------------------------------------

// Writes the scene's objects from a description whose roads the network has trimmed.
class Generator {
public:
    Generator(const MapDescription& map, const RoadNetwork& network, MapErrors& errors, RoadRules& rules,
              Borders& borders)
        : map_(map), network_(network), errors_(errors), rules_(rules), borders_(borders) {}

    void Objects(ojson& objects);

private:
    void Error(const std::string& where, const std::string& text) { errors_.Add(where, text); }
    ojson& Add(ojson& objects, const std::string& id, const std::string& name, const std::string& parent);
    void AddRoads(ojson& objects);
    void AddJunctions(ojson& objects);
    void AddWaypoints(ojson& objects);
    void AddStops(ojson& objects);
    void AddAtmosphere(ojson& objects);
    void AddTerminals(ojson& objects);
    void AddChild(ojson& objects, const std::string& id, const std::string& parent, int index);
    void AddSpawns(ojson& objects);
    void AddTraffic(ojson& objects);
    void AddAIBuses(ojson& objects);
    void AddRaySteered(ojson& objects);
    std::string TurnPoint(ojson& objects, const std::string& from, const std::string& to);
    void LeadOut(ojson& objects, const std::string& chain);
    void AddRoutes(ojson& objects);
    void AddBuildings(ojson& objects);
    void AddProps(ojson& objects);
    void AddStreetFurniture(ojson& objects);
    void AddBoardSight(const Road& r, const Place& stop);
    bool HidesABoard(const glm::vec3& p, float radius) const;
    void AddSkyDomes(ojson& objects);
    void AddRouteMarks(ojson& objects);
    void BendRoutes(ojson& objects);
    void AddDeveloperViews(ojson& objects);
    void MarkForOcclusion(ojson& object, bool building) const;
    bool Has(const char* type) const { return trayek::ComponentRegistry::Find(type) != nullptr; }
    static std::string ChainId(const Road& r, bool forward, int lane) {
        return fmt::format("{}_{}{}", r.name, forward ? 'f' : 'b', lane);
    }

    const MapDescription& map_;
    const RoadNetwork& network_;
    MapErrors& errors_;
    RoadRules& rules_;
    Borders& borders_;
    // The description's and the network's parts under the names the writing code uses.
    const std::string& mapName_ = map_.mapName;
    const glm::vec3& origin_ = map_.origin;
    const uint64_t& seed_ = map_.seed;
    const glm::vec3& groundCentre_ = map_.groundCentre;
    const glm::vec2& groundSize_ = map_.groundSize;
    const std::vector<Node>& nodes_ = map_.nodes;
    const std::vector<Road>& roads_ = map_.roads;
    const std::vector<Place>&stops_ = map_.stops, &terminals_ = map_.terminals, &spawns_ = map_.spawns;
    const std::vector<Route>& routes_ = map_.routes;
    const std::vector<Junction>& junctions_ = network_.junctions();
    const std::vector<std::vector<RoadEnd>>& ends_ = network_.ends();

    std::map<std::string, std::vector<std::string>> chains_;  // chain id -> waypoint ids in order
    std::map<std::string, std::vector<float>>
        chainAt_;  // chain id -> each waypoint's metres along its travel
    // Chain id -> position and travel direction of its first and its last waypoint.
    std::map<std::string, std::pair<glm::vec3, glm::vec3>> chainStart_, chainEnd_;
    std::map<std::string, std::vector<glm::vec3>> chainPoints_;  // chain id -> waypoint positions
    std::set<std::string> ledOut_;                               // chains that have their lead-out points
    std::vector<Footprint> taken_;  // stops, terminals and buildings placed so far
    // Lines on the ground from the kerbside lane to the stops' name boards ahead of it, which
    // trees and tall props keep clear of.
    std::vector<std::pair<glm::vec3, glm::vec3>> boardSights_;
};

ojson& Generator::Add(ojson& objects, const std::string& id, const std::string& name,
                      const std::string& parent) {
    ojson o = ojson::object();
    o["id"] = id;
    o["name"] = name;
    if (!parent.empty()) o["parent"] = "#" + parent;
    objects.push_back(std::move(o));
    return objects.back();
}

ojson Component(const char* type, ojson fields = ojson::object()) {
    ojson c = ojson::object();
    c["type"] = type;
    if (!fields.empty()) c["fields"] = std::move(fields);
    return c;
}

ojson Box(const std::string& material, bool collide) {
    ojson list = ojson::array();
    list.push_back(Component("MeshFilter", {{"mesh", "Box"}}));
    list.push_back(Component("MeshRenderer", {{"materials", ojson::array({material})}}));
    if (collide) list.push_back(Component("BoxCollider"));
    return list;
}

// The city's surfaces the renderer draws with a pattern of its own: windows on the walls,
// asphalt, paving slabs and grass.
const char* SurfaceShader(std::string_view material) {
    if (material.rfind("Wall-", 0) == 0) return "City/Facade";
    if (material == "Asphalt") return "City/Asphalt";
    if (material == "Pavement") return "City/Paving";
    if (material == "Grass") return "City/Grass";
    return nullptr;
}

void Generator::Objects(ojson& objects) {
    ojson& map = Add(objects, "map", mapName_, "");
    map["static"] = true;
    map["position"] = V3(origin_);
    map["components"] = ojson::array();
    if (Has("Vant_Map")) map["components"].push_back(Component("Vant_Map"));

    // The shared materials of the map, named so every piece below can use them by name.
    ojson& palette = Add(objects, "palette", "Materials", "map");
    const std::pair<const char*, const char*> colours[] = {
        {"Asphalt", "#35363a"},  {"Pavement", "#a39d92"}, {"Marking", "#ecebdf"}, {"Grass", "#587a45"},
        {"Wall-0", "#d8c7a0"},   {"Wall-1", "#c2806a"},   {"Wall-2", "#9fb3c4"},  {"Wall-3", "#e6e1d6"},
        {"Wall-4", "#b3bb8c"},   {"Wall-5", "#8d8a99"},   {"Glass", "#5d7d99"},   {"Shelter", "#2f6f8f"},
        {"Terminal", "#c9b48a"}, {"Canopy", "#d9d4c7"},   {"Bench", "#7a5a3a"},   {"Shirt-0", "#e8413c"},
        {"Shirt-1", "#f2c230"},  {"Shirt-2", "#3b8fd9"},  {"Skin", "#b07a52"},    {"BayPaint", "#e3b92b"}};
    ojson materials = ojson::array();
    for (const auto& [name, colour] : colours) {
        ojson m = {{"name", name}, {"color", colour}};
        if (const char* shader = SurfaceShader(name)) m["shader"] = shader;
        materials.push_back(std::move(m));
    }
    materials.push_back({{"name", "Sign"}, {"color", "#ffd24a"}, {"emissionColor", "#b38f1a"}});
    // What the minimap marks: stops in yellow, terminals in red, lit so they read at night too.
    materials.push_back({{"name", "MapStop"}, {"color", "#000000"}, {"emissionColor", "#ffd21a"}});
    materials.push_back({{"name", "MapTerminal"}, {"color", "#000000"}, {"emissionColor", "#ff3b30"}});
    palette["components"] = ojson::array({Component("MeshRenderer", {{"materials", materials}})});

    if (groundSize_.x > 0 && groundSize_.y > 0) {
        ojson& ground = Add(objects, "ground", "Ground", "map");
        ground["static"] = true;
        ground["position"] = V3(groundCentre_ + glm::vec3(0, -0.05f, 0));
        ground["components"] = ojson::array(
            {Component("GroundMesh", {{"size", ojson::array({Num(groundSize_.x), Num(groundSize_.y)})},
                                      {"material", "Grass"}})});
    }
    for (const char* group : {"roads", "junctions", "waypoints", "stops", "terminals", "spawns", "traffic",
                              "routes", "buildings", "trees", "lamps", "furniture"}) {
        std::string name = group;
        name[0] = char(std::toupper(name[0]));
        Add(objects, group, name, "map")["static"] = true;
    }
    AddRoads(objects);
    AddJunctions(objects);
    AddWaypoints(objects);
    AddStops(objects);
    AddTerminals(objects);
    AddSpawns(objects);
    AddTraffic(objects);
    AddAIBuses(objects);
    AddRaySteered(objects);
    AddRoutes(objects);
    // Traffic lights, fine areas, fuel stations and tolls; buildings and props keep off them.
    rules_.Add(objects);
    for (const RoadRules::Area& a : rules_.Areas())
        taken_.push_back({a.centre, a.axis, a.halfAlong, a.halfAcross});
    // Borders, checkpoints, railway crossings and queue zones; buildings keep off the tracks.
    borders_.Add(objects);
    for (const RoadRules::Area& a : borders_.Areas())
        taken_.push_back({a.centre, a.axis, a.halfAlong, a.halfAcross});
    AddBuildings(objects);
    AddProps(objects);
    AddStreetFurniture(objects);
    AddAtmosphere(objects);
    AddSkyDomes(objects);
    AddRouteMarks(objects);
    BendRoutes(objects);
    AddDeveloperViews(objects);
}

// The map's sky and weather, and the holder that shows and hides its trees for the HUD's setting
// (it stays active itself, so it keeps listening while the trees are hidden).
void Generator::AddAtmosphere(ojson& objects) {
    if (Has("Sky")) {
        ojson& sky = Add(objects, "sky", "Sky", "map");
        ojson c = ojson::array({Component("Sky")});
        if (Has("Vant_SkyManager")) c.push_back(Component("Vant_SkyManager"));
        sky["components"] = c;
    }
    if (Has("Vant_WeatherManager")) {
        ojson& weather = Add(objects, "weather", "Weather", "map");
        ojson fields = {{"rainTemplate", "Rain"}};
        if (Has("Sky")) fields["sky"] = "#sky:Sky";
        weather["components"] = ojson::array(
            {Component("Animator", {{"controller", "Weather"}}), Component("Vant_WeatherManager", fields)});
    }
    if (Has("Vant_TreeContainer")) {
        ojson& holder = Add(objects, "treeContainer", "Tree Container", "map");
        holder["components"] = ojson::array({Component("Vant_TreeContainer", {{"container", "#trees"}})});
    }
}

void Generator::AddRoads(ojson& objects) {
    for (const Road& r : roads_) {
        ojson& o = Add(objects, "road_" + r.name, r.name, "roads");
        o["layer"] = "Road";
        o["static"] = true;
        ojson points = ojson::array();
        for (const auto& p : r.Trimmed()) points.push_back(V3(p));
        ojson fields = {{"points", points},
                        {"width", Num(r.width)},
                        {"lanes", r.lanes},
                        {"pavementWidth", Num(r.pavement)},
                        {"kerbHeight", Num(r.kerb)}};
        glm::vec4 pt(r.pavementTrim[0][0] - r.trim[0], r.pavementTrim[0][1] - r.trim[0],
                     r.pavementTrim[1][0] - r.trim[1], r.pavementTrim[1][1] - r.trim[1]);
        pt = glm::max(pt, glm::vec4(0.0f));
        if (pt != glm::vec4(0.0f)) fields["pavementTrim"] = V4(pt);
        o["components"] = ojson::array({Component("RoadMesh", fields)});
    }
}

void Generator::AddJunctions(ojson& objects) {
    for (const Junction& j : junctions_) {
        const Node& n = nodes_[size_t(j.node)];
        ojson& o = Add(objects, "jn_" + n.name, "Junction " + n.name, "junctions");
        o["layer"] = "Road";
        o["static"] = true;
        o["position"] = V3(n.p);
        ojson asphalt = ojson::array(), corners = ojson::array();
        for (const auto& p : j.asphalt) asphalt.push_back(V3(p - n.p));
        for (const auto& p : j.corners) corners.push_back(V3(p - n.p));
        ojson fields = {{"points", asphalt}};
        if (!corners.empty()) fields["corners"] = corners;
        fields["kerbHeight"] = Num(roads_.empty() ? 0.15f : roads_[0].kerb);
        o["components"] = ojson::array({Component("JunctionMesh", fields)});
    }
}

// One chain per lane and direction of travel (lane 0 next to the centre line), each point facing
// the way traffic goes; the last point of a chain forks to the first points of the lanes leaving
// its node by the other roads (or turns back at a dead end), so every point has a successor.
void Generator::AddWaypoints(ojson& objects) {
    struct Pending {
        size_t object;
        std::string chain;
    };
    std::vector<Pending> lastPoints;
    for (const Road& r : roads_) {
        for (bool forward : {true, false}) {
            std::vector<glm::vec3> travel = r.Travel(forward);
            float from = r.TravelStart(forward) + kWaypointMargin,
                  to = r.TravelEnd(forward) - kWaypointMargin;
            for (int lane = 0; lane < r.PerSide(); ++lane) {
                std::string chain = ChainId(r, forward, lane);
                std::vector<glm::vec3> line =
                    CityGeometry::Offset(travel, r.LaneWidth() * (float(lane) + 0.5f));
                int count =
                    to - from < 1 ? 1 : std::max(2, int(std::ceil((to - from) / kWaypointSpacing)) + 1);
                ojson& holder = Add(objects, "chain_" + chain, "Lane " + chain, "waypoints");
                holder["static"] = true;
                ojson list = ojson::array();
                std::vector<std::string>& ids = chains_[chain];
                for (int i = 0; i < count; ++i) {
                    std::string id = fmt::format("wp_{}_{}", chain, i);
                    ids.push_back(id);
                    list.push_back("#" + id + ":Vant_Waypoint");
                }
                holder["components"] =
                    ojson::array({Component("Vant_WaypointContainer", {{"waypoints", list}})});
                for (int i = 0; i < count; ++i) {
                    float s =
                        count == 1 ? (from + to) * 0.5f : from + (to - from) * float(i) / float(count - 1);
                    glm::vec3 dir;
                    glm::vec3 p = CityGeometry::PointAt(line, s, &dir);
                    ojson& w = Add(objects, ids[size_t(i)], fmt::format("Waypoint {}", i), "chain_" + chain);
                    w["static"] = true;
                    w["layer"] = "Waypoint";
                    w["position"] = V3(p);
                    w["rotation"] = YawRotation(dir);
                    chainAt_[chain].push_back(s);
                    chainPoints_[chain].push_back(p);
                    if (i == 0) chainStart_[chain] = {p, dir};
                    if (i + 1 == count) chainEnd_[chain] = {p, dir};
                    ojson fields = ojson::object();
                    if (i + 1 < count)
                        fields["nextTargets"] = ojson::array({"#" + ids[size_t(i + 1)] + ":Vant_Waypoint"});
                    w["components"] = ojson::array({Component("Vant_Waypoint", fields)});
                    // The volume through which the spawn sphere learns that the bus's volumes reach it.
                    if (Has("Vant_SpawnSphere"))
                        w["components"].push_back(
                            Component("SphereCollider", {{"isTrigger", true}, {"radius", kWaypointTrigger}}));
                    if (i + 1 == count) lastPoints.push_back({objects.size() - 1, chain});
                }
            }
        }
    }
    // Forks at the nodes.
    std::map<std::string, std::vector<std::string>> forks;
    for (size_t n = 0; n < nodes_.size(); ++n) {
        const auto& ends = ends_[n];
        for (const RoadEnd& in : ends) {
            const Road& a = roads_[size_t(in.road)];
            bool arrivingForward = !in.atStart;  // a road ending here is driven from -> to
            for (int lane = 0; lane < a.PerSide(); ++lane) {
                std::string chain = ChainId(a, arrivingForward, lane);
                auto& next = forks[chain];
                for (const RoadEnd& out : ends) {
                    if (out.road == in.road && ends.size() > 1) continue;
                    const Road& b = roads_[size_t(out.road)];
                    // Lane k goes on in lane k (or the outermost there is), and a road with fewer
                    // lanes feeds every extra lane of the next from its outermost one.
                    for (int to = 0; to < b.PerSide(); ++to)
                        if (to == std::min(lane, b.PerSide() - 1) || std::min(to, a.PerSide() - 1) == lane)
                            next.push_back(TurnPoint(objects, chain, ChainId(b, out.atStart, to)));
                }
            }
        }
    }
    for (const Pending& p : lastPoints) {
        ojson& w = objects[p.object];
        w["components"][0]["fields"]["nextTargets"] = forks[p.chain];
    }
}

// A stop stands on the kerb with its local down axis pointing at the road (to the right of a bus
// halted there) and its local forward axis up; its zone covers the kerbside lane.
void Generator::AddStops(ojson& objects) {
    const bool halte = Has("Vant_HalteBehaviour");
    for (const Place& s : stops_) {
        const Road& r = roads_[size_t(s.road)];
        std::vector<glm::vec3> travel = r.Travel(s.forward);
        glm::vec3 dir;
        glm::vec3 centre = CityGeometry::PointAt(travel, s.at, &dir);
        glm::vec3 left = CityGeometry::LeftOf(dir);
        glm::vec3 kerb = centre + left * r.Half();
        const glm::vec3 up(0, 1, 0);
        glm::quat q = glm::quat_cast(glm::mat3(glm::cross(left, up), left, up));
        const std::string id = "stop_" + s.name;
        ojson& o = Add(objects, id, "Halte " + s.name, "stops");
        o["layer"] = "Zone";
        o["static"] = true;
        o["position"] = V3(kerb);
        o["rotation"] = Rotation(q);
        ojson spots = ojson::array();
        for (int k = 0; k < s.spots; ++k)
            spots.push_back(fmt::format("#{}_spot{}:Vant_HumanSpawnPoint", id, k));
        const float laneW = r.LaneWidth();
        ojson components =
            ojson::array({Component("BoxCollider", {{"isTrigger", true},
                                                    {"center", V3({0, -laneW * 0.5f, kZoneHeight * 0.5f})},
                                                    {"size", V3({kStopZoneLength, laneW, kZoneHeight})}})});
        if (halte)
            components.push_back(Component("Vant_HalteBehaviour", {{"speedThreshold", 0},
                                                                   {"checkIteration", 0.5},
                                                                   {"spawnPoint", spots},
                                                                   {"maxNPC", s.maxNPC}}));
        o["components"] = components;
        taken_.push_back(
            {kerb + left * (r.pavement * 0.5f), dir, kStopZoneLength * 0.5f + 2, r.pavement * 0.5f + 3});

        // Standing spots on the pavement, in the stop's frame: x runs against the travel, y away
        // from the road, z up. The back row stands in the upright pose, facing the road squarely;
        // the front row waits idly, each turned a little its own way.
        for (int k = 0; k < s.spots; ++k) {
            float along = s.spots == 1 ? 0 : -4.5f + 9.0f * float(k) / float(s.spots - 1);
            float across = std::min(1.0f + 0.9f * float(k % 2), std::max(0.5f, r.pavement - 0.6f));
            ojson& spot = Add(objects, fmt::format("{}_spot{}", id, k), fmt::format("Spot {}", k), id);
            spot["position"] = V3({-along, across, r.kerb});
            spot["components"] = ojson::array(
                {Component("Vant_HumanSpawnPoint",
                           ojson::object({{"defaultAnimation", k % 2 ? kStandingPose : kIdlePose}}))});
        }
        // The shelter: roof, back wall, bench and the stop's sign.
        struct Piece {
            const char* name;
            glm::vec3 at, size;
            const char* material;
            bool collide;
        };
        const float back = std::max(1.6f, r.pavement - 0.3f);
        const Piece pieces[] = {
            {"Roof", {0, back - 0.8f, 2.7f}, {5.5f, 2.0f, 0.12f}, "Shelter", false},
            {"Wall", {0, back, 1.35f}, {5.5f, 0.08f, 2.7f}, "Glass", true},
            {"Bench", {0, back - 0.35f, 0.45f}, {4.0f, 0.5f, 0.08f}, "Bench", false},
        };
        for (const Piece& p : pieces) {
            ojson& g = Add(objects, fmt::format("{}_{}", id, p.name), p.name, id);
            g["layer"] = "Default";
            g["static"] = true;
            g["position"] = V3(p.at + glm::vec3(0, 0, r.kerb));
            g["scale"] = V3(p.size);
            g["components"] = Box(p.material, p.collide);
        }
        StopLooks::AddStop(objects, id, StopLooks::SignTexture(mapName_, s.name), laneW, r.kerb, back);
        AddBoardSight(r, s);
        ojson& mark = Add(objects, id + "_map", "Minimap Mark", id);
        mark["layer"] = "Minimap";
        mark["static"] = true;
        mark["position"] = V3({0, r.Half() * 0.5f, 20});
        mark["scale"] = V3({9, 9, 0.3f});
        mark["components"] = Box("MapStop", false);
        // The detector a bus crosses before the stop; it fills the stop with waiting passengers.
        float before = std::max(s.at - kDetectorDistance, r.TravelStart(s.forward) + 2);
        glm::vec3 ddir;
        glm::vec3 dp = CityGeometry::PointAt(travel, before, &ddir);
        dp += CityGeometry::LeftOf(ddir) * (r.Half() * 0.5f);
        ojson& det = Add(objects, id + "_detector", "Halte " + s.name + " Detector", "stops");
        det["layer"] = "Zone";
        det["static"] = true;
        det["position"] = V3(dp);
        det["rotation"] = YawRotation(ddir);
        ojson dc = ojson::array({Component("BoxCollider", {{"isTrigger", true},
                                                           {"center", V3({0, kZoneHeight * 0.5f, 0})},
                                                           {"size", V3({r.Half(), kZoneHeight, 3})}})});
        if (halte && Has("Vant_PlayerDetector"))
            dc.push_back(
                Component("Vant_PlayerDetector",
                          {{"OnPlayerEnter", ojson::array({{{"target", "#" + id + ":Vant_HalteBehaviour"},
                                                            {"operation", "Populate"}}})}}));
        det["components"] = dc;
    }
}

// A terminal faces the way its buses drive, so its local +x points at the road: the right of a
// bus halted there. Its meeting point stands on the pavement by the hall.
void Generator::AddTerminals(ojson& objects) {
    const bool terminal = Has("Vant_TerminalBehaviour");
    for (const Place& t : terminals_) {
        const Road& r = roads_[size_t(t.road)];
        glm::vec3 dir;
        glm::vec3 centre = CityGeometry::PointAt(r.Travel(t.forward), t.at, &dir);
        glm::vec3 left = CityGeometry::LeftOf(dir);
        glm::vec3 kerb = centre + left * r.Half();
        const std::string id = "term_" + t.name;
        const float laneW = r.LaneWidth();
        ojson& o = Add(objects, id, "Terminal " + t.name, "terminals");
        o["layer"] = "Zone";
        o["static"] = true;
        o["position"] = V3(kerb);
        o["rotation"] = YawRotation(dir);
        ojson components = ojson::array(
            {Component("BoxCollider", {{"isTrigger", true},
                                       {"center", V3({laneW * 0.5f, kZoneHeight * 0.5f, 0})},
                                       {"size", V3({laneW, kZoneHeight, kTerminalZoneLength})}})});
        if (terminal)
            components.push_back(Component("Vant_TerminalBehaviour",
                                           {{"speedThreshold", 0},
                                            {"checkIteration", 0.5},
                                            {"rendevouzPoint", "#" + id + "_meet:Vant_PassengerWaypoint"},
                                            {"map", t.map},
                                            {"instruction", "#" + id + "_sign"}}));
        o["components"] = components;
        const float hallDepth = 14;
        taken_.push_back({kerb + left * ((r.pavement + hallDepth) * 0.5f + 1), dir,
                          kTerminalZoneLength * 0.5f + 8, (r.pavement + hallDepth) * 0.5f + 3});

        ojson& meet = Add(objects, id + "_meet", "Meeting Point", id);
        meet["position"] = V3({-(r.pavement - 0.6f), r.kerb, 0});
        meet["components"] = ojson::array({Component("Vant_PassengerWaypoint")});
        ojson& sign = Add(objects, id + "_sign", "Terminal Sign", id);
        sign["position"] = V3({laneW * 0.5f, 6.5f, 0});
        sign["scale"] = V3({0.8f, 1.6f, 0.8f});
        sign["components"] = Box("Sign", false);
        ojson& mark = Add(objects, id + "_map", "Minimap Mark", id);
        mark["layer"] = "Minimap";
        mark["static"] = true;
        mark["position"] = V3({0, 20, 0});
        mark["scale"] = V3({14, 0.3f, 14});
        mark["components"] = Box("MapTerminal", false);
        ojson& hall = Add(objects, id + "_hall", "Terminal Hall", id);
        hall["static"] = true;
        hall["position"] = V3({-(r.pavement + hallDepth * 0.5f), 3.5f, 0});
        hall["scale"] = V3({hallDepth, 7, kTerminalZoneLength + 10});
        hall["components"] = Box("Terminal", true);
        ojson& canopy = Add(objects, id + "_canopy", "Canopy", id);
        canopy["static"] = true;
        canopy["position"] = V3({-r.pavement * 0.5f, 4.2f, 0});
        canopy["scale"] = V3({r.pavement + 0.5f, 0.2f, kTerminalZoneLength});
        canopy["components"] = Box("Canopy", false);
        StopLooks::AddTerminal(objects, id, StopLooks::SignTexture(mapName_, t.name), r.kerb, r.pavement);
    }
}

// One of the children of a horn group: a child figure (its template poses it cheering), standing
// in a row in the group's frame.
void Generator::AddChild(ojson& objects, const std::string& id, const std::string& parent, int index) {
    ojson& c = Add(objects, id, fmt::format("Child {}", index), parent);
    c["template"] = fmt::format("Bocah{}", index % 3);
    c["position"] = V3({0.35f * float(index % 2), 0, 1.1f * float(index - 1)});
}

void Generator::AddSpawns(ojson& objects) {
    for (const Place& s : spawns_) {
        const Road& r = roads_[size_t(s.road)];
        glm::vec3 dir;
        // In the kerbside lane, where the stops are.
        glm::vec3 p = CityGeometry::PointAt(
            CityGeometry::Offset(r.Travel(s.forward), r.Half() - r.LaneWidth() * 0.5f), s.at, &dir);
        ojson& o = Add(objects, "spawn_" + s.name, "Spawn Point " + s.name, "spawns");
        o["position"] = V3(p + glm::vec3(0, kSpawnLift, 0));
        o["rotation"] = YawRotation(dir);
        o["components"] = ojson::array();
        if (Has("Vant_SpawnPoint"))
            o["components"].push_back(Component("Vant_SpawnPoint", {{"location", mapName_}}));
    }
}

// Traffic: the spawn sphere and its probe; at each end of every road a zone spawner across the
// lanes that lead into the road, filling the far half of the road when the bus drives in; and the
// queues and crowds of the description, each called by a detector the bus crosses before it.
// The link from the end of lane chain `from` into chain `to` across a junction. Where the lanes
// turn, the link is a row of points a couple of metres apart: a curve from the end of the one lane
// into the other, bending where their lines meet (a left turn, the tight one of traffic keeping
// left, swung out from its inside corner, since a car cannot turn as tight as the kerb). Vehicles
// head for a point a few metres ahead of them: with one point at the bend they would cut across
// the pavement at the corner.
std::string Generator::TurnPoint(ojson& objects, const std::string& from, const std::string& to) {
    const std::string target = "#" + chains_[to].front() + ":Vant_Waypoint";
    const auto [p, din] = chainEnd_[from];
    const auto [q, dout] = chainStart_[to];
    const float cross = Cross2(din, dout);
    if (std::fabs(cross) < 0.34f || glm::dot(din, dout) < -0.5f)
        return target;  // straight on, or turning back
    // p + din * t = q - dout * u: the point the lane reaches t metres on, u metres before the next.
    const glm::vec3 d = q - p;
    const float t = Cross2(d, dout) / cross;
    const float u = Cross2(din, d) / cross;
    if (t <= 0 || u <= 0) return target;
    LeadOut(objects, to);
    const glm::vec3 bend = p + din * t + (cross > 0 ? (din - dout) * kTurnOutset : glm::vec3(0.0f));
    const int steps = std::max(2, int(std::ceil((t + u) / kTurnSpacing)));
    // Written back to front, so each point links to the one after it.
    std::string next = target;
    for (int k = steps - 1; k >= 1; --k) {
        const float s = float(k) / float(steps);
        const glm::vec3 at = (1 - s) * (1 - s) * p + 2 * s * (1 - s) * bend + s * s * q;
        const glm::vec3 way = (1 - s) * (bend - p) + s * (q - bend);
        const std::string id = fmt::format("turn_{}_{}_{}", from, to, k);
        ojson& w = Add(objects, id, fmt::format("Turn {} {}", to, k), "chain_" + from);
        w["static"] = true;
        w["position"] = V3(at);
        w["rotation"] = YawRotation(glm::length(way) > 1e-4f ? glm::normalize(way) : dout);
        w["components"] = ojson::array(
            {Component("Vant_Waypoint", {{"nextTargets", ojson::array({next})}, {"crossing", true}})});
        next = "#" + id + ":Vant_Waypoint";
    }
    return next;
}

// A lane that a turn leads into gets two more points a few metres after its first, so a vehicle
// coming out of the turn heads along the lane rather than at its next point 20 m on, which from
// the end of the curve would take it over the pavement at the corner.
void Generator::LeadOut(ojson& objects, const std::string& chain) {
    const std::vector<std::string>& ids = chains_[chain];
    const std::vector<glm::vec3>& at = chainPoints_[chain];
    if (ids.size() < 2 || !ledOut_.insert(chain).second) return;
    const float run = glm::distance(at[0], at[1]);
    if (run < 3 * kLeadOutStep) return;
    const glm::vec3 along = (at[1] - at[0]) / run;
    std::string next = "#" + ids[1] + ":Vant_Waypoint";
    for (int k = 2; k >= 1; --k) {
        const std::string id = fmt::format("lead_{}_{}", chain, k);
        ojson& w = Add(objects, id, fmt::format("Lead {}", k), "chain_" + chain);
        w["static"] = true;
        w["position"] = V3(at[0] + along * (kLeadOutStep * float(k)));
        w["rotation"] = YawRotation(along);
        w["components"] = ojson::array(
            {Component("Vant_Waypoint", {{"nextTargets", ojson::array({next})}, {"crossing", true}})});
        next = "#" + id + ":Vant_Waypoint";
    }
    for (ojson& o : objects)
        if (o["id"] == ids[0]) o["components"][0]["fields"]["nextTargets"] = ojson::array({next});
}

void Generator::AddTraffic(ojson& objects) {
    if (!Has("Vant_SpawnSphere")) return;
    ojson& sphere = Add(objects, "spawnSphere", "Spawn Sphere", "traffic");
    sphere["components"] =
        ojson::array({Component("Vant_SpawnSphere", {{"checker", "#spawnProbe:Vant_SpawnCheck"}})});
    ojson& probe = Add(objects, "spawnProbe", "Spawn Probe", "traffic");
    probe["active"] = false;
    probe["layer"] = "Zone";
    probe["components"] = ojson::array(
        {Component("BoxCollider",
                   {{"isTrigger", true}, {"center", V3({0, 1.2f, 0})}, {"size", V3({2.6f, 2.2f, 7})}}),
         Component("Vant_SpawnCheck")});

    auto detector = [&](const std::string& id, const std::string& name, const glm::vec3& p,
                        const glm::vec3& dir, float width) -> ojson& {
        ojson& o = Add(objects, id, name, "traffic");
        o["layer"] = "Zone";
        o["static"] = true;
        o["position"] = V3(p);
        o["rotation"] = YawRotation(dir);
        o["components"] = ojson::array({Component("BoxCollider", {{"isTrigger", true},
                                                                  {"center", V3({0, kZoneHeight * 0.5f, 0})},
                                                                  {"size", V3({width, kZoneHeight, 3})}})});
        return o;
    };

    for (const Road& r : roads_) {
        for (bool forward : {true, false}) {
            // The zone covers the lanes driving into the road from this end, so a bus leaving the
            // road by it passes beside it.
            std::vector<glm::vec3> travel = r.Travel(forward);
            const float at =
                std::min(r.TravelStart(forward) + 6, (r.TravelStart(forward) + r.TravelEnd(forward)) * 0.5f);
            glm::vec3 dir;
            glm::vec3 p = CityGeometry::PointAt(CityGeometry::Offset(travel, r.Half() * 0.5f), at, &dir);
            ojson wp = ojson::array();
            for (bool same : {true, false}) {
                for (int lane = 0; lane < r.PerSide(); ++lane) {
                    const std::string chain = ChainId(r, same ? forward : !forward, lane);
                    const std::vector<std::string>& ids = chains_[chain];
                    const size_t n = ids.size();
                    for (size_t i = 0; i < n; ++i)
                        if (same ? 2 * i >= n : 2 * i + 1 < n) wp.push_back("#" + ids[i] + ":Vant_Waypoint");
                }
            }
            if (wp.empty()) continue;
            const std::string id = fmt::format("spawner_{}_{}", r.name, forward ? "from" : "to");
            ojson& o =
                detector(id, fmt::format("Spawner {} {}", r.name, forward ? "from" : "to"), p, dir, r.Half());
            o["components"].push_back(
                Component("Vant_Artificial_Spawner",
                          {{"OnPlayerEnter", ojson::array({{{"target", "#" + id + ":Vant_Artificial_Spawner"},
                                                            {"operation", "Spawn"}}})},
                           {"wp", wp},
                           {"mask", kTrafficMask}}));
        }
    }

    // The first waypoint of `chain` more than `ahead` metres past `at`, or none.
    auto nextOnChain = [&](const std::string& chain, float at, float ahead) -> std::string {
        const std::vector<float>& along = chainAt_[chain];
        for (size_t i = 0; i < along.size(); ++i)
            if (along[i] > at + ahead) return "#" + chains_[chain][i] + ":Vant_Waypoint";
        return "";
    };
    auto kerbLane = [&](const Place& q, float at, glm::vec3* dir) {
        const Road& r = roads_[size_t(q.road)];
        return CityGeometry::PointAt(
            CityGeometry::Offset(r.Travel(q.forward), r.LaneWidth() * (float(r.PerSide()) - 0.5f)), at, dir);
    };
    auto detectorBefore = [&](const Place& q, float back, const std::string& id,
                              const std::string& name) -> ojson& {
        const Road& r = roads_[size_t(q.road)];
        const float before = std::max(back - kDetectorDistance, r.TravelStart(q.forward) + 2);
        glm::vec3 dir;
        glm::vec3 p =
            CityGeometry::PointAt(CityGeometry::Offset(r.Travel(q.forward), r.Half() * 0.5f), before, &dir);
        return detector(id, name, p, dir, r.Half());
    };

    for (const Place& q : map_.queues) {
        const Road& r = roads_[size_t(q.road)];
        const std::string chain = ChainId(r, q.forward, r.PerSide() - 1);
        const std::string id = "queue_" + q.name;
        ojson points = ojson::array();
        std::vector<std::pair<std::string, ojson>> spots;
        for (int k = 0; k < q.cars; ++k) {
            const float at = q.at - kQueueSpacing * float(k);
            const std::string target = nextOnChain(chain, at, 4);
            if (target.empty()) continue;
            glm::vec3 dir;
            glm::vec3 p = kerbLane(q, at, &dir);
            const std::string pid = fmt::format("{}_point{}", id, k);
            points.push_back("#" + pid + ":Vant_CrowdPoint");
            ojson point = ojson::object();
            point["position"] = V3(p);
            point["rotation"] = YawRotation(dir);
            point["components"] = ojson::array({Component("Vant_CrowdPoint", {{"target", target}})});
            spots.emplace_back(pid, std::move(point));
        }
        ojson& o = detectorBefore(q, q.at - kQueueSpacing * float(q.cars), id, "Queue " + q.name);
        o["components"].push_back(
            Component("Vant_Artificial_Spawner2",
                      {{"OnPlayerEnter", ojson::array({{{"target", "#" + id + ":Vant_Artificial_Spawner2"},
                                                        {"operation", "Populate"}}})},
                       {"cp", points}}));
        for (auto& [pid, point] : spots) {
            ojson& po = Add(objects, pid, "Crowd Point " + q.name, "traffic");
            for (auto& [k, v] : point.items()) po[k] = v;
        }
    }

    for (const Place& c : map_.crowds) {
        // The burst comes out at the lane waypoint nearest the crowd's place and drives on along the lane.
        const Road& r = roads_[size_t(c.road)];
        const std::string chain = ChainId(r, c.forward, r.PerSide() - 1);
        const std::vector<float>& along = chainAt_[chain];
        if (along.empty()) continue;
        size_t best = 0;
        for (size_t i = 1; i < along.size(); ++i)
            if (std::fabs(along[i] - c.at) < std::fabs(along[best] - c.at)) best = i;
        const std::string id = "crowd_" + c.name;
        glm::vec3 dir;
        glm::vec3 p = kerbLane(c, along[best], &dir);
        ojson& area = Add(objects, id, "Crowd " + c.name, "traffic");
        area["position"] = V3(p);
        area["rotation"] = YawRotation(dir);
        area["components"] = ojson::array(
            {Component("Vant_CrowdArea", {{"spawnPoint", "#" + chains_[chain][best] + ":Vant_Waypoint"},
                                          {"totalAI", c.cars}})});
        ojson& o = detectorBefore(c, along[best], id + "_detector", "Crowd " + c.name + " Detector");
        o["components"].push_back(Component(
            "Vant_PlayerDetector", {{"OnPlayerEnter", ojson::array({{{"target", "#" + id + ":Vant_CrowdArea"},
                                                                     {"operation", "Populate"}}})}}));
    }

    // Children who call for the musical horn on the pavement before every other stop.
    if (Has("Vant_HoonkaGroup")) {
        for (size_t k = 0; k < stops_.size(); k += 2) {
            const Place& s = stops_[k];
            const Road& r = roads_[size_t(s.road)];
            glm::vec3 dir;
            const float at = std::max(r.TravelStart(s.forward) + 3, s.at - kStopZoneLength * 0.5f - 6);
            glm::vec3 centre = CityGeometry::PointAt(r.Travel(s.forward), at, &dir);
            glm::vec3 left = CityGeometry::LeftOf(dir);
            glm::vec3 p =
                centre + left * (r.Half() + std::min(1.2f, r.pavement * 0.5f)) + glm::vec3(0, r.kerb, 0);
            const std::string id = "horngroup_" + s.name;
            ojson& o = Add(objects, id, "Horn Group " + s.name, "traffic");
            o["layer"] = "Zone";
            o["position"] = V3(p);
            o["rotation"] = YawRotation(dir);
            ojson figures = ojson::array();
            for (int f = 0; f < 3; ++f) figures.push_back(fmt::format("#{}_kid{}:Transform", id, f));
            o["components"] = ojson::array(
                {Component("BoxCollider", {{"isTrigger", true},
                                           {"center", V3({0, kZoneHeight * 0.5f, 0})},
                                           {"size", V3({r.Half() * 2 + 6, kZoneHeight, 36})}}),
                 Component("AudioSource", {{"clip", "Bocah_Call"},
                                           {"loop", true},
                                           {"playOnAwake", false},
                                           {"spatialBlend", 1},
                                           {"minDistance", 4},
                                           {"maxDistance", 60}}),
                 Component("Vant_HoonkaGroup",
                           {{"OnPlayerEnter", ojson::array({{{"target", "#" + id + ":Vant_HoonkaGroup"},
                                                             {"operation", "Activate"}}})},
                            {"OnPlayerExit", ojson::array({{{"target", "#" + id + ":Vant_HoonkaGroup"},
                                                            {"operation", "Boo"}}})},
                            {"lookAt", "#" + id + "_kids:Transform"},
                            {"figures", figures}})});
            // The children stand in a row in the group's frame; their holder turns to the bus.
            Add(objects, id + "_kids", "Children", id);
            for (int f = 0; f < 3; ++f) AddChild(objects, fmt::format("{}_kid{}", id, f), id + "_kids", f);
        }
    }
}

// The city's AI buses: one spawner that hands buses out of the AI manager's pool, the first of
// them at the kerb-lane waypoint nearest each place of the description (driving on to the next),
// later ones again on any kerb lane ahead of the player's bus once a bus has gone back to the pool;
// as many buses as the description places, in liveries that differ from the player's and from
// each other, their signs naming where the description sends each one.
void Generator::AddAIBuses(ojson& objects) {
    if (!Has("Vant_AIBusSpawner") || map_.aiBuses.empty()) return;
    ojson starts = ojson::array(), destinations = ojson::array();
    for (const Place& b : map_.aiBuses) {
        const Road& r = roads_[size_t(b.road)];
        const std::string chain = ChainId(r, b.forward, r.PerSide() - 1);
        const std::vector<float>& along = chainAt_[chain];
        if (along.size() < 2) continue;
        size_t best = 0;
        for (size_t i = 1; i + 1 < along.size(); ++i)
            if (std::fabs(along[i] - b.at) < std::fabs(along[best] - b.at)) best = i;
        starts.push_back("#" + chains_[chain][best] + ":Vant_Waypoint");
        std::string sign = b.destination;
        std::replace(sign.begin(), sign.end(), '_', ' ');
        destinations.push_back(sign);
    }
    ojson& o = Add(objects, "aiBusSpawner", "AI Bus Spawner", "traffic");
    o["components"] = ojson::array(
        {Component("Vant_AIBusSpawner",
                   {{"count", int(map_.aiBuses.size())},
                    {"startPoints", starts},
                    {"liveries", ojson::array({"#2f8f4e", "#d9822b", "#2a9d8f", "#b83a3a", "#8a4fb0"})},
                    {"destinations", destinations},
                    {"mask", kTrafficMask}})});
    // The kerb lanes a bus may come again on, one list per lane under the spawner, so a road
    // added elsewhere leaves the others as they are.
    for (const Road& r : roads_)
        for (bool forward : {true, false}) {
            const std::string chain = ChainId(r, forward, r.PerSide() - 1);
            ojson list = ojson::array();
            for (const std::string& id : chains_[chain]) list.push_back("#" + id + ":Vant_Waypoint");
            if (list.empty()) continue;
            ojson& lane = Add(objects, "buslane_" + chain, "Bus Lane " + chain, "aiBusSpawner");
            lane["components"] = ojson::array({Component("Vant_WaypointContainer", {{"waypoints", list}})});
        }
    // Where a road has two lanes or more each way, an AI bus may overtake: a volume over the
    // lanes of each direction, facing that way, short of the junctions at its ends.
    for (const Road& r : roads_) {
        if (r.PerSide() < 2) continue;
        for (bool forward : {true, false}) {
            // Not where the traffic queues for the junction ahead.
            const float from = r.TravelStart(forward) + 5, to = r.TravelEnd(forward) - kNoPassing;
            if (to - from < 20) continue;
            glm::vec3 dir;
            const glm::vec3 at = CityGeometry::PointAt(
                CityGeometry::Offset(r.Travel(forward), r.Half() * 0.5f), (from + to) * 0.5f, &dir);
            const std::string id = fmt::format("overtake_{}_{}", r.name, forward ? "f" : "b");
            ojson& o = Add(objects, id, "Overtaking " + r.name, "aiBusSpawner");
            o["tag"] = "Overtake";
            o["layer"] = "Zone";
            o["static"] = true;
            o["position"] = V3(at);
            o["rotation"] = YawRotation(dir);
            o["components"] =
                ojson::array({Component("BoxCollider", {{"isTrigger", true},
                                                        {"center", V3({0, kZoneHeight * 0.5f, 0})},
                                                        {"size", V3({r.Half(), kZoneHeight, to - from})}})});
        }
    }
}

// Vehicles that sense the road with rays, apart from the pooled traffic: pickups on full vehicle
// controllers that drive the kerb lanes for as long as the city is loaded, and delivery vans moved
// without physics wheels that stand still until the bus comes near, then drive towards it and are
// gone 20 s later.
void Generator::AddRaySteered(ojson& objects) {
    // The kerb-lane waypoint nearest a place: where the vehicle stands, and the id of the next.
    std::string home;  // the waypoint the last placed vehicle stands on
    auto kerbStart = [&](const Place& p, glm::vec3& at, glm::vec3& dir) -> std::string {
        const Road& r = roads_[size_t(p.road)];
        const std::string chain = ChainId(r, p.forward, r.PerSide() - 1);
        const std::vector<float>& along = chainAt_[chain];
        if (along.size() < 2) return "";
        size_t best = 0;
        for (size_t i = 1; i + 1 < along.size(); ++i)
            if (std::fabs(along[i] - p.at) < std::fabs(along[best] - p.at)) best = i;
        at = CityGeometry::PointAt(
            CityGeometry::Offset(r.Travel(p.forward), r.LaneWidth() * (float(r.PerSide()) - 0.5f)),
            along[best], &dir);
        home = "#" + chains_[chain][best] + ":Vant_Waypoint";
        return "#" + chains_[chain][best + 1] + ":Vant_Waypoint";
    };
    auto place = [&](const Place& p, const std::string& id, const char* type, const std::string& name,
                     const char* root, const char* field) -> ojson* {
        glm::vec3 at, dir;
        const std::string next = kerbStart(p, at, dir);
        if (next.empty()) return nullptr;
        ojson o = ojson::object();
        o["id"] = id;
        o["template"] = type;
        o["name"] = name;
        o["parent"] = "#traffic";
        o["position"] = V3(at + glm::vec3(0, 0.2f, 0));
        o["rotation"] = YawRotation(dir);
        o["overrides"] = {{root, {{field, next}}}};
        objects.push_back(std::move(o));
        return &objects.back();
    };
    if (trayek::Content::FileExists("templates/PickupTruck.json"))
        for (const Place& p : map_.rayCars)
            if (ojson* o = place(p, "raycar_" + p.name, "PickupTruck", "Pickup " + p.name,
                                 "#truck:Vant_MarvoAI", "currentWaypoint"))
                (*o)["overrides"]["#truck:Vant_ReturnToStart"] = {{"home", home}, {"range", kPickupRange}};
    if (!trayek::Content::FileExists("templates/DeliveryVan.json")) return;
    for (const Place& p : map_.kinematicCars) {
        const std::string id = "kinecar_" + p.name;
        ojson* van = place(p, id, "DeliveryVan", "Delivery Van " + p.name, "#van:Vant_SimpleAI", "waypoint");
        if (!van) continue;
        (*van)["active"] = false;
        // The bus sets it off crossing the road a little further along the van's way.
        const Road& r = roads_[size_t(p.road)];
        const float lead = std::min(p.at + kVanLead, r.TravelEnd(p.forward) - 2);
        glm::vec3 dir;
        const glm::vec3 at = CityGeometry::PointAt(r.Travel(p.forward), lead, &dir);
        ojson& d = Add(objects, id + "_detector", "Van Detector " + p.name, "traffic");
        d["layer"] = "Zone";
        d["static"] = true;
        d["position"] = V3(at);
        d["rotation"] = YawRotation(dir);
        d["components"] = ojson::array(
            {Component("BoxCollider", {{"isTrigger", true},
                                       {"center", V3({0, kZoneHeight * 0.5f, 0})},
                                       {"size", V3({r.Half() * 2, kZoneHeight, 3})}}),
             Component("Vant_PlayerDetector", {{"OnPlayerEnter", ojson::array({{{"target", "#" + id},
                                                                                {"operation", "SetActive"},
                                                                                {"argument", true}}})}})});
    }
}

namespace {

// A place's name as the player reads it: the description's underscores are spaces.
std::string DisplayName(std::string name) {
    std::replace(name.begin(), name.end(), '_', ' ');
    return name;
}

}  // namespace

void Generator::AddRoutes(ojson& objects) {
    for (const Route& route : routes_) {
        ojson list = ojson::array();
        ojson guidePlaces = ojson::array(), guideNames = ojson::array();
        bool ok = true;
        for (size_t i = 1; i < route.nodes.size(); ++i) {
            int a = route.nodes[i - 1], b = route.nodes[i];
            int found = -1;
            for (size_t r = 0; r < roads_.size(); ++r) {
                const Road& road = roads_[r];
                if ((road.from == a && road.to == b) || (road.from == b && road.to == a)) {
                    if (found >= 0) {
                        Error(route.where,
                              fmt::format("nodes \"{}\" and \"{}\" are joined by more than one road",
                                          nodes_[size_t(a)].name, nodes_[size_t(b)].name));
                        ok = false;
                    }
                    found = int(r);
                }
            }
            if (found < 0) {
                Error(route.where, fmt::format("no road joins \"{}\" and \"{}\"", nodes_[size_t(a)].name,
                                               nodes_[size_t(b)].name));
                ok = false;
                continue;
            }
            const Road& road = roads_[size_t(found)];
            // The kerbside lane, which passes the stops and terminals.
            for (const auto& id : chains_[ChainId(road, road.from == a, road.PerSide() - 1)])
                list.push_back("#" + id + ":Vant_Waypoint");
            // The stops and terminals on this stretch, in the order the bus passes them.
            std::vector<std::pair<float, ojson>> along;
            const bool forward = road.from == a;
            for (const auto& [group, prefix] : {std::pair{&stops_, "stop_"}, std::pair{&terminals_, "term_"}})
                for (const Place& p : *group)
                    if (p.road == found && p.forward == forward)
                        along.push_back(
                            {p.at, ojson::array({std::string("#") + prefix + p.name, DisplayName(p.name)})});
            std::stable_sort(along.begin(), along.end(),
                             [](const auto& x, const auto& y) { return x.first < y.first; });
            for (auto& [at, place] : along) {
                guidePlaces.push_back(place[0]);
                guideNames.push_back(place[1]);
            }
        }
        if (!ok) continue;
        const bool loop = route.nodes.front() == route.nodes.back();
        ojson& o = Add(objects, "route_" + route.name, "Route " + route.name, "routes");
        o["components"] = ojson::array(
            {Component("CityRoute", {{"waypoints", list}, {"loop", loop}}),
             Component("Vant_RouteGuide", {{"places", guidePlaces}, {"names", guideNames}, {"loop", loop}})});
    }
}

// Buildings line each side of a road in slots drawn from the road's own name, so they stay put
// when other roads change; a slot is left empty where its building would touch a road, a stop,
// a terminal or an earlier building.
void Generator::AddBuildings(ojson& objects) {
    for (const Road& r : roads_) {
        if (!r.buildings) continue;
        for (int side = 0; side < 2; ++side) {
            const float sign = side == 0 ? 1.0f : -1.0f;
            Draws draw(Hash(fmt::format("{}/{}", r.name, side), seed_));
            float s = std::max(r.pavementTrim[0][side], r.trim[0]) + r.pavement + 4;
            const float end = r.length - std::max(r.pavementTrim[1][side], r.trim[1]) - r.pavement - 4;
            for (int k = 0; s < end; ++k) {
                float front = draw.Range(12, 22), depth = draw.Range(10, 18), gap = draw.Range(2, 6);
                float height = r.tall ? draw.Range(18, 60) : draw.Range(6, 24);
                int material = draw.Index(6);
                float mid = s + front * 0.5f;
                s += front + gap;
                if (mid + front * 0.5f > end) break;
                glm::vec3 dir;
                glm::vec3 c = CityGeometry::PointAt(r.line, mid, &dir);
                glm::vec3 left = CityGeometry::LeftOf(dir);
                float setback = r.Half() + r.pavement + 2 + depth * 0.5f;
                Footprint f{c + left * (sign * setback), dir, front * 0.5f, depth * 0.5f};
                bool clear = true;
                for (const Road& other : roads_)
                    if (FootprintLine(f, other.line) < other.Half() + other.pavement + 1.5f) clear = false;
                for (const Footprint& t : taken_)
                    if (clear && Overlap(f, t, 1)) clear = false;
                if (!clear) continue;
                taken_.push_back(f);
                ojson& o = Add(objects, fmt::format("bld_{}_{}{}", r.name, side == 0 ? 'L' : 'R', k),
                               fmt::format("Building {} {}", r.name, k), "buildings");
                o["static"] = true;
                o["position"] = V3(f.centre + glm::vec3(0, height * 0.5f, 0));
                o["rotation"] = YawRotation(dir);
                o["scale"] = V3({depth, height, front});
                o["components"] = Box(fmt::format("Wall-{}", material), true);
                MarkForOcclusion(o, true);
            }
        }
    }
}

// Buildings, trees and lamps are switched off whole while far from the camera. A building is too
// big for the occlusion system's test by its centre (one beside the bus has its centre off
// screen), so it is not hidden by view; a tree's or a lamp's parts are, by the tags of their
// templates. A building is drawn as a plain block at a distance.
void Generator::MarkForOcclusion(ojson& object, bool building) const {
    if (!Has("Vant_DynamicOcclusionSystem")) return;
    object["tag"] = LevelOfDetail::kFarSwitchTag;
    if (building && Has("Vant_AddToLODList")) object["components"].push_back(LevelOfDetail::BuildingRecord());
}

// How far a tree's crown reaches round its trunk, and a road sign's plate round its post.
constexpr float kTreeCrown = 1.6f, kSignPlate = 0.35f;

// The sight lines of a stop's name board: from the middle of the kerbside lane 25 to 100 m
// before it (straight on back past the road's start) to the board's middle and both its ends.
void Generator::AddBoardSight(const Road& r, const Place& stop) {
    const std::vector<glm::vec3> travel = r.Travel(stop.forward);
    const StopLooks::BoardPlace place = StopLooks::StopBoard();
    const float at = stop.at - place.before;
    glm::vec3 dir;
    const glm::vec3 centre = CityGeometry::PointAt(travel, at, &dir);
    const glm::vec3 left = CityGeometry::LeftOf(dir);
    const float lane = r.Half() - r.LaneWidth() * 0.5f;
    // The ends a little in: a post's width hidden at the very edge leaves the name readable.
    const float ends[] = {place.inner + 0.4f, (place.inner + place.outer) * 0.5f, place.outer - 0.4f};
    for (float across : ends) {
        const glm::vec3 board = centre + left * (r.Half() + across);
        for (float back = 25; back <= 100; back += 25) {
            const float s = at - back;
            glm::vec3 d;
            glm::vec3 eye = CityGeometry::PointAt(travel, std::max(0.0f, s), &d);
            if (s < 0) eye += d * s;
            boardSights_.push_back({eye + CityGeometry::LeftOf(d) * lane, board});
        }
    }
}

// Whether something of `radius` round `p` on the ground stands in a board's sight line.
bool Generator::HidesABoard(const glm::vec3& p, float radius) const {
    for (const auto& [eye, board] : boardSights_)
        if (PointSegment(p, eye, board) < radius) return true;
    return false;
}

// Street furniture at the kerb of the lit roads, in the gaps between the lamps: rubbish bins and
// no-parking signs, which give way to the bus like the lamps do. They keep clear of the stops,
// terminals, junction corners and the boards' sight lines as the trees do.
void Generator::AddStreetFurniture(ojson& objects) {
    struct Kind {
        const char* prefix;
        const char* templ;
        float offset, across, radius;
    };
    // The lamps stand every 32 m from 4 m on: a bin and a sign each take one gap in four.
    const Kind kinds[] = {{"bin", "Bin", 20, 0.55f, 0.4f}, {"sign", "Sign", 84, 0.3f, kSignPlate}};
    for (const Kind& kind : kinds) {
        if (!trayek::Content::FileExists(fmt::format("templates/{}.json", kind.templ))) continue;
        for (const Road& r : roads_) {
            if (!r.lamps || r.pavement < 2.0f) continue;
            for (int side = 0; side < 2; ++side) {
                const float sign = side == 0 ? 1.0f : -1.0f;
                const float from = std::max(r.pavementTrim[0][side], r.trim[0]) + 3;
                const float to = r.length - std::max(r.pavementTrim[1][side], r.trim[1]) - 3;
                int k = 0;
                for (float s = from + kind.offset; s < to; s += 128, ++k) {
                    glm::vec3 dir;
                    const glm::vec3 c = CityGeometry::PointAt(r.line, s, &dir);
                    const glm::vec3 left = CityGeometry::LeftOf(dir);
                    const glm::vec3 p = c + left * (sign * (r.Half() + kind.across));
                    Footprint f{p, dir, 0.5f, 0.5f};
                    bool clear = !HidesABoard(p, kind.radius);
                    for (const Footprint& t : taken_)
                        if (t.Contains(p) || Overlap(f, t, 0.5f)) clear = false;
                    for (const Road& other : roads_)
                        if (&other != &r && FootprintLine(f, other.line) < other.Half() + 0.5f) clear = false;
                    if (!clear) continue;
                    ojson o = ojson::object();
                    o["id"] = fmt::format("{}_{}_{}{}", kind.prefix, r.name, side == 0 ? 'L' : 'R', k);
                    o["template"] = kind.templ;
                    o["parent"] = "#furniture";
                    o["position"] = V3(p + glm::vec3(0, r.kerb, 0));
                    // A sign's plate faces the traffic coming in on its side.
                    o["rotation"] = YawRotation(dir * -sign);
                    MarkForOcclusion(o, false);
                    objects.push_back(std::move(o));
                }
            }
        }
    }
}

// Trees along the back of the pavements and street lamps at the kerb, both kept clear of stops,
// terminals and the corners of junctions; the trees keep out of the stops' name boards' sight.
void Generator::AddProps(ojson& objects) {
    struct Kind {
        const char* prefix;
        const char* group;
        const char* templ;
        float spacing, offset;
        bool Road::*enabled;
    };
    const Kind kinds[] = {{"tree", "trees", "Tree", 16, 8, &Road::trees},
                          {"lamp", "lamps", "StreetLamp", 32, 4, &Road::lamps}};
    for (const Kind& kind : kinds) {
        if (!trayek::Content::FileExists(fmt::format("templates/{}.json", kind.templ))) continue;
        const bool lamp = std::string(kind.prefix) == "lamp";
        for (const Road& r : roads_) {
            if (!(r.*kind.enabled) || r.pavement < 1.5f) continue;
            for (int side = 0; side < 2; ++side) {
                const float sign = side == 0 ? 1.0f : -1.0f;
                const float from = std::max(r.pavementTrim[0][side], r.trim[0]) + 3;
                const float to = r.length - std::max(r.pavementTrim[1][side], r.trim[1]) - 3;
                int k = 0;
                for (float s = from + kind.offset; s < to; s += kind.spacing, ++k) {
                    glm::vec3 dir;
                    glm::vec3 c = CityGeometry::PointAt(r.line, s, &dir);
                    glm::vec3 left = CityGeometry::LeftOf(dir);
                    float across = lamp ? r.Half() + 0.4f : r.Half() + r.pavement - 0.7f;
                    glm::vec3 p = c + left * (sign * across);
                    Footprint f{p, dir, 0.6f, 0.6f};
                    bool clear = true;
                    for (const Footprint& t : taken_)
                        if (t.Contains(p) || Overlap(f, t, 0.5f)) clear = false;
                    for (const Road& other : roads_)
                        if (&other != &r && FootprintLine(f, other.line) < other.Half() + 0.5f) clear = false;
                    if (!clear || (!lamp && HidesABoard(p, kTreeCrown))) continue;
                    ojson o = ojson::object();
                    o["id"] = fmt::format("{}_{}_{}{}", kind.prefix, r.name, side == 0 ? 'L' : 'R', k);
                    o["template"] = kind.templ;
                    o["parent"] = std::string("#") + kind.group;
                    o["position"] = V3(p + glm::vec3(0, r.kerb, 0));
                    // A lamp's arm reaches over the road.
                    o["rotation"] = YawRotation(lamp ? -left * sign : dir);
                    MarkForOcclusion(o, false);
                    objects.push_back(std::move(o));
                }
            }
        }
    }
}

// The night sky and the clouds: domes round the viewer that the day-night cycle turns, fades and
// makes twinkle, following the hour of the map's sky. They sit on a layer the minimap leaves out.
void Generator::AddSkyDomes(ojson& objects) {
    if (!Has("Vant_DayNightController") || !Has("SkyDomeMesh")) return;
    ojson& cycle = Add(objects, "dayNight", "Day Night Cycle", "map");
    ojson stars = ojson::array(), clouds = ojson::array();
    auto dome = [&](const std::string& id, const std::string& name, int k, ojson fields) {
        ojson& d = Add(objects, id, name, "dayNight");
        d["layer"] = "TransparentFX";
        // Its forward axis points at the zenith: the cycle turns the dome about it.
        d["rotation"] = ojson::array({-90, 37 * k, 0});
        d["components"] = ojson::array({Component("SkyDomeMesh", std::move(fields))});
        return "#" + id;
    };
    const int base = int(seed_ % 1000);
    for (int k = 0; k < 3; ++k)
        stars.push_back(dome(fmt::format("stars{}", k), fmt::format("Star Dome {}", k), k,
                             {{"kind", "Stars"},
                              {"count", 300},
                              {"radius", 160},
                              {"seed", base + k},
                              {"material",
                               {{"name", fmt::format("Stars-{}", k)},
                                {"shader", "Particles/Additive"},
                                {"color", "#ffffffff"},
                                {"emissionColor", "#fff8e8"},
                                {"transparent", true}}}}));
    for (int k = 0; k < 2; ++k)
        clouds.push_back(dome(fmt::format("clouds{}", k), fmt::format("Cloud Dome {}", k), k,
                              {{"kind", "Clouds"},
                               {"count", 18},
                               {"radius", 175 - 10 * k},
                               {"seed", base + 10 + k},
                               {"material",
                                {{"name", fmt::format("Clouds-{}", k)},
                                 {"color", "#f4f5f890"},
                                 {"emissionColor", "#3a3c40"},
                                 {"transparent", true}}}}));
    ojson fields = {{"starSpheres", stars}, {"cloudSpheres", clouds}};
    if (Has("Sky")) fields["followSky"] = "#sky:Sky";
    cycle["components"] = ojson::array({Component("Vant_DayNightController", fields)});
}

// On the minimap a route marks only the stop its guide heads for (and its terminals): the stops'
// marks start hidden and the route lights the next one.
void Generator::AddRouteMarks(ojson& objects) {
    if (!Has("Vant_MinimapMarks")) return;
    std::vector<size_t> routes;
    for (size_t i = 0; i < objects.size(); ++i) {
        const std::string id = objects[i].value("id", "");
        if (id.rfind("stop_", 0) == 0 && id.size() > 4 && id.compare(id.size() - 4, 4, "_map") == 0)
            objects[i]["active"] = false;
        if (id.rfind("route_", 0) == 0) routes.push_back(i);
    }
    for (size_t i : routes) objects[i]["components"].push_back(Component("Vant_MinimapMarks"));
}

// Where a route turns towards the kerb (the tight turn of left-hand traffic) the lane lines meet
// so close to the kerb's corner that a bus following them cuts over the pavement. The route
// there takes a bend a bus can drive instead: an arc of a bus's turning radius, swung out into
// the next lane over where a road has one, so that it clears the kerb's corner, and back into
// the kerbside lane beyond the junction. The lane waypoints near the corner give way to it.
void Generator::BendRoutes(ojson& objects) {
    constexpr float kWidest = 14, kTightest = 7.5;  // m: the arc's radius, as wide as the corner allows
    constexpr float kClearance = 1.2f;              // m the arc keeps off the kerb's corner
    constexpr float kLeadIn = 6;                    // m of straight before the arc
    constexpr float kLeadOut = 18;                  // m after it, drifting back to the kerbside lane
    std::map<std::string, glm::vec3> at;
    for (const ojson& o : objects) {
        const std::string id = o.value("id", "");
        if (id.rfind("wp_", 0) == 0 && o.contains("position"))
            at[id] = {o["position"][0].get<float>(), o["position"][1].get<float>(),
                      o["position"][2].get<float>()};
    }
    std::map<std::string, const Road*> roadOfChain;
    for (const Road& r : roads_)
        for (bool f : {true, false})
            for (int l = 0; l < r.PerSide(); ++l) roadOfChain[ChainId(r, f, l)] = &r;
    // "#wp_<chain>_<i>:Vant_Waypoint" -> its id and its chain.
    auto idOf = [](const std::string& ref) { return ref.substr(1, ref.find(':') - 1); };
    auto chainOf = [](const std::string& id) { return id.substr(3, id.rfind('_') - 3); };
    // Where the line through p along d meets the line through q along e.
    auto meetOf = [](const glm::vec3& p, const glm::vec3& d, const glm::vec3& q, const glm::vec3& e,
                     glm::vec3& out) {
        const float det = d.x * e.z - d.z * e.x;
        if (std::abs(det) < 1e-3f) return false;
        const glm::vec3 w = q - p;
        out = p + d * ((w.x * e.z - w.z * e.x) / det);
        return true;
    };
    std::vector<ojson> bends;
    for (ojson& o : objects) {
        const std::string rid = o.value("id", "");
        if (rid.rfind("route_", 0) != 0) continue;
        ojson* list = nullptr;
        bool loop = true;
        for (ojson& c : o["components"])
            if (c.value("type", "") == "CityRoute") {
                list = &c["fields"]["waypoints"];
                loop = c["fields"].value("loop", true);
            }
        if (!list || list->size() < 2) continue;
        const size_t n = list->size();
        std::vector<bool> keep(n, true);
        std::vector<std::vector<std::string>> before(n);  // bend points to put before entry i
        int made = 0;
        for (size_t i = 0; i < n; ++i) {
            if (i + 1 == n && !loop) break;
            const std::string a = idOf((*list)[i].get<std::string>()),
                              b = idOf((*list)[(i + 1) % n].get<std::string>());
            const std::string ca = chainOf(a), cb = chainOf(b);
            if (ca == cb || !chainEnd_.count(ca) || !chainStart_.count(cb) || !roadOfChain.count(ca) ||
                !roadOfChain.count(cb))
                continue;
            const glm::vec3 din = chainEnd_[ca].second, dout = chainStart_[cb].second;
            const glm::vec3 p0 = chainEnd_[ca].first, q0 = chainStart_[cb].first;
            // Only a real turn towards the kerb.
            if (glm::cross(din, dout).y > -0.5f) continue;
            const Road &ra = *roadOfChain[ca], &rb = *roadOfChain[cb];
            const glm::vec3 leftIn = CityGeometry::LeftOf(din), leftOut = CityGeometry::LeftOf(dout);
            glm::vec3 meet, kerb;
            if (!meetOf(p0, din, q0, dout, meet) ||
                !meetOf(p0 + leftIn * (ra.LaneWidth() * 0.5f), din, q0 + leftOut * (rb.LaneWidth() * 0.5f),
                        dout, kerb))
                continue;
            const float turn = std::acos(std::clamp(glm::dot(din, dout), -1.0f, 1.0f));
            // The least swing into the next lanes over, then the widest arc, that clears the kerb's
            // corner: the corner must lie outside the arc's circle (the arc passes between it and
            // the road).
            struct Arc {
                glm::vec3 start{0.0f}, centre{0.0f}, end{0.0f};
                float reach = 0, shiftOut = 0, clearance = -1e9f;
            } best;
            for (int k = 0; k < 4 && best.clearance < kClearance; ++k) {
                const float si = (k & 1) && ra.PerSide() > 1 ? ra.LaneWidth() : 0.0f,
                            so = (k & 2) && rb.PerSide() > 1 ? rb.LaneWidth() : 0.0f;
                if ((k & 1 && si == 0) || (k & 2 && so == 0)) continue;
                glm::vec3 m;
                if (!meetOf(p0 - leftIn * si, din, q0 - leftOut * so, dout, m)) continue;
                for (float radius = kWidest; radius >= kTightest - 1e-3f; radius -= 0.5f) {
                    const float reach = radius * std::tan(turn * 0.5f);
                    Arc arc{
                        m - din * reach, m - din * reach + leftIn * radius, m + dout * reach, reach, so, 0};
                    arc.clearance = radius - glm::distance(arc.centre, kerb);
                    if (arc.clearance > best.clearance) best = arc;
                    if (arc.clearance >= kClearance) break;
                }
            }
            const float reach = best.reach;
            if (reach <= 0) continue;
            const float farthest = reach + kLeadOut + 4;
            for (size_t k = 0; k < n; ++k) {
                const std::string id = idOf((*list)[k].get<std::string>());
                const std::string c = chainOf(id);
                if (!at.count(id)) continue;
                if ((c == ca && glm::distance(at[id], meet) < reach + kLeadIn + 4) ||
                    (c == cb && glm::distance(at[id], meet) < farthest))
                    keep[k] = false;
            }
            std::vector<glm::vec3> points = {best.start - din * kLeadIn};
            const glm::vec3 from = best.start - best.centre, to = best.end - best.centre;
            for (int k = 0; k <= 6; ++k) {
                const float t = float(k) / 6.0f;
                // Slerp round the centre: the arc from the start to the end.
                const float ang = std::atan2(glm::cross(from, to).y, glm::dot(from, to)) * t;
                const float c = std::cos(ang), sn = std::sin(ang);
                points.push_back(best.centre +
                                 glm::vec3(from.x * c + from.z * sn, 0, -from.x * sn + from.z * c));
            }
            points.push_back(best.end + dout * 6.0f);
            points.push_back(best.end + dout * kLeadOut + leftOut * (best.shiftOut * 0.65f));
            for (const glm::vec3& pt : points) {
                const std::string id = fmt::format("bend_{}_{}", rid.substr(6), made++);
                ojson w = ojson::object();
                w["id"] = id;
                w["name"] = "Bend";
                w["parent"] = "#" + rid;
                w["static"] = true;
                w["layer"] = "Waypoint";
                w["position"] = V3(pt);
                w["components"] = ojson::array({Component("Vant_Waypoint")});
                bends.push_back(std::move(w));
                before[(i + 1) % n].push_back("#" + id + ":Vant_Waypoint");
            }
        }
        if (!made) continue;
        ojson bent = ojson::array();
        for (size_t k = 0; k < n; ++k) {
            for (const std::string& ref : before[k]) bent.push_back(ref);
            if (keep[k]) bent.push_back((*list)[k]);
        }
        // Each point of a bend leads on to the route's next point, as every waypoint leads on.
        std::map<std::string, size_t> bendAt;
        for (size_t k = 0; k < bends.size(); ++k)
            bendAt["#" + bends[k]["id"].get<std::string>() + ":Vant_Waypoint"] = k;
        for (size_t k = 0; k < bent.size(); ++k)
            if (auto it = bendAt.find(bent[k].get<std::string>()); it != bendAt.end())
                bends[it->second]["components"][0]["fields"] = {
                    {"nextTargets", ojson::array({bent[(k + 1) % bent.size()]})}};
        *list = std::move(bent);
    }
    for (ojson& w : bends) objects.push_back(std::move(w));
}

// The developer's views of a map: a free-look camera over the first spawn point that the pointer
// turns (the "freeLook" key shows it in place of the driving camera and back), and the reset key
// that loads the drive again.
void Generator::AddDeveloperViews(ojson& objects) {
    if (Has("Vant_RoatateCamera") && Has("Camera") && !spawns_.empty()) {
        const Place& s = spawns_.front();
        const Road& r = roads_[size_t(s.road)];
        glm::vec3 dir;
        const glm::vec3 p = CityGeometry::PointAt(r.Travel(s.forward), s.at, &dir);
        ojson& cam = Add(objects, "freeLook", "Free Look Camera", "map");
        cam["position"] = V3(p - dir * 30.0f + glm::vec3(0, 30, 0));
        cam["rotation"] = ojson::array({15, Num(Wrap180(YawOf(dir))), 0});
        ojson camera = Component(
            "Camera",
            {{"farClipPlane", 700}, {"clearFlags", "Skybox"}, {"depth", 1}, {"cullingMask", -16385}});
        camera["enabled"] = false;
        cam["components"] = ojson::array({camera, Component("Vant_RoatateCamera")});
    }
    if (Has("Vant_ForcedReset")) {
        ojson& reset = Add(objects, "forcedReset", "Forced Reset", "map");
        reset["components"] = ojson::array({Component("Vant_ForcedReset")});
    }
}

}  // namespace
}  // namespace mapgen

bool MapGenerator::Generate(const json& description, const std::string& file, ojson& scene,
                            std::vector<std::string>& errors) {
    scene = ojson();
    mapgen::MapErrors report(file, errors);
    const size_t before = report.count();
    mapgen::MapDescription map;
    mapgen::DescriptionReader reader(report, map);
    if (!reader.ReadRoads(description)) return false;
    mapgen::RoadNetwork network(map, report);
    reader.ReadPlaces(description);
    mapgen::RoadRules rules(map, network, report);
    rules.Read(description);
    mapgen::Borders borders(map, report);
    borders.Read(description);
    mapgen::Lessons lessons(map, report);
    lessons.Read(description);
    if (report.count() != before) return false;

    ojson objects = ojson::array();
    mapgen::Generator(map, network, report, rules, borders).Objects(objects);
    lessons.Add(objects);
    if (report.count() != before) return false;
    scene = ojson::object();
    scene["format"] = 1;
    scene["objects"] = std::move(objects);
    return true;
}

bool MapGenerator::GenerateFile(const std::string& descriptionPath, const std::string& scenePath,
                                std::vector<std::string>& errors) {
    json description;
    std::string why;
    if (!trayek::ReadJsonFile(descriptionPath, description, why)) {
        errors.push_back(descriptionPath + ": " + why);
        return false;
    }
    ojson scene;
    if (!Generate(description, descriptionPath, scene, errors)) return false;
    if (!mapgen::StopLooks::PaintSigns(description, errors)) return false;
    std::ofstream out(scenePath, std::ios::trunc);
    out << Format(scene);
    if (!out) {
        errors.push_back(scenePath + ": cannot be written");
        return false;
    }
    return true;
}

std::string MapGenerator::Format(const ojson& scene) {
    std::string text = "{\"format\": " + scene.value("format", ojson(1)).dump() + ", \"objects\": [\n";
    const ojson& objects = scene.contains("objects") ? scene["objects"] : ojson::array();
    for (size_t i = 0; i < objects.size(); ++i) {
        text += "  " + objects[i].dump();
        text += i + 1 < objects.size() ? ",\n" : "\n";
    }
    text += "]}\n";
    return text;
}
