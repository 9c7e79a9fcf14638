#pragma once
// Where a city's roads meet: each road end is cut back at its node until it clears its
// neighbours, and the gaps between the ends become the junction's asphalt and pavement corners.
#include "mapgen/MapDescription.h"

#include <glm/glm.hpp>

#include <vector>

namespace mapgen {

// One road's end at a node, looking out of the node along the road.
struct RoadEnd {
    int road = 0;
    bool atStart = true;
    glm::vec3 dir{0.0f};
    float angle = 0;
};

struct Junction {
    int node = 0;
    std::vector<glm::vec3> asphalt;
    std::vector<glm::vec3> corners;
};

// The cross product of two directions on the ground: positive when b turns left of a.
inline float Cross2(const glm::vec3& a, const glm::vec3& b) { return a.x * b.z - a.z * b.x; }

class RoadNetwork {
public:
    // Trims the description's roads at their junctions (a road too short for them is an error).
    RoadNetwork(MapDescription& map, MapErrors& errors);

    const std::vector<Junction>& junctions() const { return junctions_; }
    // Per node, the ends of its roads sorted by angle.
    const std::vector<std::vector<RoadEnd>>& ends() const { return ends_; }

private:
    void Junctions();
    void Error(const std::string& where, const std::string& text) { errors_.Add(where, text); }

    MapErrors& errors_;
    std::vector<Junction> junctions_;
    std::vector<std::vector<RoadEnd>> ends_;
    std::vector<Node>& nodes_;
    std::vector<Road>& roads_;
};

}  // namespace mapgen
