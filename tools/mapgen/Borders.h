#pragma once
// What joins a city to its neighbours and keeps a drive going: town borders (the volume in which
// the neighbouring map is wanted, with a gateway over the road), checkpoints (before every stop
// and terminal, and where the description adds them), railway crossings with their train, and
// queue-offer zones where traffic jams form; plus extra ground under the roads that leave the
// city. Read from the description's "borders", "checkpoints", "crossings", "queueOffers" and
// "countryside":
//   "borders": [{"name": "To_Bandung", "connection": "Bandung", "center": [150, 1150],
//                "size": [700, 1500], "road": "Cipularang_1", "at": 100}]
//       the volume (map-local centre and size on the ground) and the gateway, "at" metres from
//       the road's "from"
//   "checkpoints": {"beforePlaces": 25, "along": [{"name": "Km_20", "road": "Cipularang_1", "at": 250}]}
//       one checkpoint this many metres before every stop and terminal, and the listed ones
//   "crossings": [{"name": "Gondangdia", "road": "Cikini_2", "at": 120, "track": 100, "carts": 4,
//                  "speed": 16}]
//       a railway line square across the road, "track" metres each way, and its train
//   "queueOffers": [{"name": "Semanggi", "road": "Gatot_Subroto_3", "toward": "D1", "at": 22,
//                    "length": 26}]
//       the travel half of the road, centred "at" metres along the travel
//   "countryside": [{"center": [0, 600], "size": [80, 400]}]
#include "mapgen/MapDescription.h"
#include "mapgen/RoadNetwork.h"
#include "mapgen/RoadRules.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace mapgen {

class Borders {
public:
    Borders(const MapDescription& map, MapErrors& errors) : map_(map), errors_(errors) {}

    static const std::vector<std::string>& Keys();
    void Read(const nlohmann::json& d);
    // Writes the objects under the map's root "map".
    void Add(nlohmann::ordered_json& objects);
    // Ground kept clear of buildings, trees and lamps (the railway lines).
    const std::vector<RoadRules::Area>& Areas() const { return areas_; }

private:
    struct Border {
        std::string name, connection;
        glm::vec3 centre{0.0f};
        glm::vec2 size{0.0f};
        int road = -1;
        float at = 0;
    };
    struct Mark {  // a checkpoint or a queue zone along a road
        std::string name;
        int road = -1;
        bool forward = true;
        float at = 0, length = 0;
    };
    struct Crossing {
        std::string name;
        int road = -1;
        float at = 0, track = 100, speed = 16;
        int carts = 4;
    };
    struct Field {
        glm::vec3 centre{0.0f};
        glm::vec2 size{0.0f};
    };

    void Error(const std::string& where, const std::string& text) { errors_.Add(where, text); }
    void AddPalette(nlohmann::ordered_json& objects);
    void AddBorder(nlohmann::ordered_json& objects, const Border& b);
    void AddCheckpoint(nlohmann::ordered_json& objects, const Mark& m);
    void AddQueue(nlohmann::ordered_json& objects, const Mark& m);
    void AddCrossing(nlohmann::ordered_json& objects, const Crossing& c);

    const MapDescription& map_;
    MapErrors& errors_;
    std::vector<Border> borders_;
    std::vector<Mark> checkpoints_, queues_;
    std::vector<Crossing> crossings_;
    std::vector<Field> fields_;
    std::vector<RoadRules::Area> areas_;
};

}  // namespace mapgen
