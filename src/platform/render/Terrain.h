#pragma once
// A terrain patch: its corner (its object's position), its size, and a splat map that says how
// much of each texture layer covers each cell. The first enabled terrain is the active one.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <glm/glm.hpp>

#include <vector>

namespace trayek {

class Terrain final : public Component {
public:
    glm::vec3 size{100, 10, 100};  // width (x), height, length (z) in metres
    int alphamapWidth = 0;         // splat-map cells along x
    int alphamapHeight = 0;        // along z
    int alphamapLayers = 0;        // texture layers
    std::vector<float> alphamaps;  // weights: [z][x][layer], row by row

    // Detail settings (scene fields), which the adaptive quality sets by the engine's quality level.
    float heightmapPixelError = 5;
    float basemapDistance = 1000;      // metres: beyond it the base map stands in for the layers
    float detailObjectDensity = 1;     // 0..1: the share of detail objects (grass) drawn
    float detailObjectDistance = 80;   // metres: detail objects are drawn nearer than this
    float treeDistance = 5000;         // metres: trees are drawn nearer than this
    float treeBillboardDistance = 50;  // metres: trees are billboards beyond this
    int treeMaximumFullLODCount = 50;
    bool castShadows = true;
    int heightmapMaximumLOD = 0;

    static Terrain* activeTerrain();
    // The layer weights of one splat-map cell; empty when the cell lies outside the map.
    std::vector<float> GetAlphamap(int x, int z) const;

    Terrain() = default;
    Terrain(const Terrain&) = default;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace trayek
