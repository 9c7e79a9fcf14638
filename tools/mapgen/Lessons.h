#pragma once
// The first drive's lesson zones a city's description places on its roads: a zone across the
// road that starts one of the tutorial's lessons when the bus drives into it. Read from the
// description's "lessons":
//   "lessons": [{"lesson": "TrafficLamp", "road": "Gatot_Subroto_1", "toward": "B1", "at": 135}]
// with the lesson one of "TrafficLamp", "Halte", "Bensin", "SPBU" and "Mundur", and `at` metres
// along the road in the direction of travel.
#include "mapgen/MapDescription.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace mapgen {

class Lessons {
public:
    Lessons(const MapDescription& map, MapErrors& errors) : map_(map), errors_(errors) {}

    static const std::vector<std::string>& Keys();
    void Read(const nlohmann::json& d);
    // Writes the zones under the map's root "map".
    void Add(nlohmann::ordered_json& objects) const;

private:
    struct Zone {
        std::string lesson;
        int road = -1;
        bool forward = true;
        float at = 0;
    };
    const MapDescription& map_;
    MapErrors& errors_;
    std::vector<Zone> zones_;
};

}  // namespace mapgen
