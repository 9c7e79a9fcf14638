#pragma once
// A city's description as read from content/maps/src/<City>.json (its form is described in
// MapGenerator.h): the nodes, the roads between them with their lanes, and the places along the
// roads (stops, terminals, spawn points) and the routes. Reading checks every entry and reports
// each mistake as a line naming the file and the entry.
#include "world/CityGeometry.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace mapgen {

// A stop's and a terminal's zone along the kerb, in metres; their places must fit on the asphalt.
inline constexpr float kStopZoneLength = 16;
inline constexpr float kTerminalZoneLength = 24;

// The mistakes found in a description, as lines "<file>: <where>: <text>".
class MapErrors {
public:
    MapErrors(const std::string& file, std::vector<std::string>& lines) : file_(file), lines_(lines) {}
    void Add(const std::string& where, const std::string& text);
    size_t count() const { return lines_.size(); }

private:
    std::string file_;
    std::vector<std::string>& lines_;
};

struct Road {
    std::string name;
    int from = -1, to = -1;
    std::vector<glm::vec3> line;  // node to node, map-local
    float width = 7, pavement = 3, kerb = 0.15f;
    int lanes = 2;
    bool buildings = true, trees = true, lamps = true, tall = false;
    float length = 0;
    float trim[2] = {0, 0};                       // asphalt cut back at the start and the end
    float pavementTrim[2][2] = {{0, 0}, {0, 0}};  // [end][0 left, 1 right of the road], from the node

    float Half() const { return width * 0.5f; }
    int PerSide() const { return std::max(1, lanes / 2); }
    float LaneWidth() const { return width / float(2 * PerSide()); }
    std::vector<glm::vec3> Trimmed() const { return CityGeometry::Cut(line, trim[0], length - trim[1]); }
    std::vector<glm::vec3> Travel(bool forward) const {
        std::vector<glm::vec3> l = line;
        if (!forward) std::reverse(l.begin(), l.end());
        return l;
    }
    // The asphalt's range in travel order.
    float TravelStart(bool forward) const { return forward ? trim[0] : trim[1]; }
    float TravelEnd(bool forward) const { return length - (forward ? trim[1] : trim[0]); }
};

struct Node {
    std::string name;
    glm::vec3 p{0.0f};
};

struct Place {
    std::string name;
    int road = 0;
    bool forward = true;  // drives from the road's "from" to its "to"
    float at = 0;
    int spots = 6;
    int maxNPC = 6;
    int cars = 5;  // queues and crowds: cars placed at once or released one after the other
    std::string map;
    std::string destination;  // AI buses: where their signs say they go (underscores read as spaces)
    std::string where;
};

struct Route {
    std::string name;
    std::vector<int> nodes;
    std::string where;
};

struct MapDescription {
    std::string mapName;
    glm::vec3 origin{0.0f};
    uint64_t seed = 1;
    glm::vec3 groundCentre{0.0f};
    glm::vec2 groundSize{0.0f};
    std::vector<Node> nodes;
    std::map<std::string, int> nodeIndex;
    std::vector<Road> roads;
    std::map<std::string, int> roadIndex;
    std::vector<Place> stops, terminals, spawns;
    std::vector<Place> queues, crowds;  // traffic placed in front of the bus
    std::vector<Place> aiBuses;         // AI buses standing at their start, each with its own livery
    std::vector<Place> rayCars;         // pickups on full vehicle controllers driving the kerb lanes
    std::vector<Place> kinematicCars;   // delivery vans set off towards the bus as it comes near
    std::vector<Route> routes;
};

// Reads a description in two passes: the roads first, then (once the road network has cut the
// roads back at their junctions) the places along them, which must lie on the asphalt, and the
// routes.
class DescriptionReader {
public:
    DescriptionReader(MapErrors& errors, MapDescription& map) : errors_(errors), map_(map) {}

    // The name, origin, seed, ground, nodes and roads; false when they cannot make a map.
    bool ReadRoads(const nlohmann::json& d);
    // The stops, terminals, spawn points and routes.
    void ReadPlaces(const nlohmann::json& d);

private:
    using json = nlohmann::json;
    void Error(const std::string& where, const std::string& text) { errors_.Add(where, text); }
    bool Keys(const json& o, const std::set<std::string>& allowed, const std::string& where);
    bool Name(const json& o, const char* key, const std::string& where, std::string& out);
    float Number(const json& o, const char* key, float fallback, const std::string& where, float min,
                 float max);
    bool Flag(const json& o, const char* key, bool fallback, const std::string& where);
    bool Point(const json& j, const std::string& where, glm::vec3& out);
    int NodeIndex(const json& o, const char* key, const std::string& where);
    int RoadIndex(const json& o, const std::string& where);
    void ReadPlaces(const json& d, const char* key, std::vector<Place>& out, bool stop, bool terminal,
                    bool traffic = false);

    MapErrors& errors_;
    MapDescription& map_;
    // The description's parts under the names the reading code uses.
    std::string& mapName_ = map_.mapName;
    glm::vec3& origin_ = map_.origin;
    uint64_t& seed_ = map_.seed;
    glm::vec3& groundCentre_ = map_.groundCentre;
    glm::vec2& groundSize_ = map_.groundSize;
    std::vector<Node>& nodes_ = map_.nodes;
    std::map<std::string, int>& nodeIndex_ = map_.nodeIndex;
    std::vector<Road>& roads_ = map_.roads;
    std::map<std::string, int>& roadIndex_ = map_.roadIndex;
    std::vector<Place>&stops_ = map_.stops, &terminals_ = map_.terminals, &spawns_ = map_.spawns;
    std::vector<Route>& routes_ = map_.routes;
    std::set<std::string> placeNames_;
};

}  // namespace mapgen
