#pragma once
// The road rules a city's description places: traffic lights at junctions (every approach, the
// crossing streets alternating), fine areas on lit approaches with their roadside fine spot, fuel
// stations with two pump lanes along the kerb, and toll plazas across a road. Read from the
// description's "lights", "fines", "fuelStations" and "tolls":
//   "lights": [{"node": "B1", "green": 12, "red": 12}]   durations of the first street's phases;
//                                                       the crossing street runs the other way round
//   "fines": [{"node": "B1", "road": "Thamrin_1"}]       the approach from that road into a lit node
//   "fuelStations": [{"name": "Pertamina", "road": "Braga", "toward": "B2", "at": 50}]
//   "tolls": [{"name": "Cawang", "road": "Gatot_Subroto_3", "at": 45}]   metres from the road's "from"
#include "mapgen/MapDescription.h"
#include "mapgen/RoadNetwork.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace mapgen {

class RoadRules {
public:
    // Ground the road rules stand on, kept clear of buildings, trees and street lamps.
    struct Area {
        glm::vec3 centre{0.0f};
        glm::vec3 axis{0, 0, 1};
        float halfAlong = 0, halfAcross = 0;
    };

    RoadRules(const MapDescription& map, const RoadNetwork& network, MapErrors& errors)
        : map_(map), network_(network), errors_(errors) {}

    // The description's top-level keys this part reads.
    static const std::vector<std::string>& Keys();
    void Read(const nlohmann::json& d);
    // Writes the objects under the map's root "map".
    void Add(nlohmann::ordered_json& objects);
    const std::vector<Area>& Areas() const { return areas_; }

private:
    struct Light {
        int node = -1;
        float green = 12, red = 12;
        std::string where;
    };
    struct Fine {
        int node = -1, road = -1;
        std::string where;
    };
    struct Station {
        std::string name;
        int road = -1;
        bool forward = true;
        float at = 0;
        std::string where;
    };
    struct Toll {
        std::string name;
        int road = -1;
        float at = 0;
        std::string where;
    };

    void Error(const std::string& where, const std::string& text) { errors_.Add(where, text); }
    void AddPalette(nlohmann::ordered_json& objects);
    void AddLight(nlohmann::ordered_json& objects, const Light& light);
    void AddApproach(nlohmann::ordered_json& objects, const Light& light, const RoadEnd& end,
                     bool firstGreen);
    // The light of the traffic arriving along `end`: the middle of its stop line, the way the
    // traffic arrives, and where its signal pole stands, in that light's frame.
    struct Approach {
        glm::vec3 centre{0.0f}, dir{0.0f}, pole{0.0f};
    };
    Approach ApproachOf(const RoadEnd& end) const;
    void AddFineSpot(nlohmann::ordered_json& objects, const std::string& id, int node,
                     const RoadEnd& approach);
    void AddStation(nlohmann::ordered_json& objects, const Station& s);
    static void AddBoomArm(nlohmann::ordered_json& objects, const std::string& boom, float length);
    void AddToll(nlohmann::ordered_json& objects, const Toll& t);
    const Fine* FineAt(int node, int road) const;

    const MapDescription& map_;
    const RoadNetwork& network_;
    MapErrors& errors_;
    std::vector<Light> lights_;
    std::vector<Fine> fines_;
    std::vector<Station> stations_;
    std::vector<Toll> tolls_;
    std::vector<Area> areas_;
};

}  // namespace mapgen
