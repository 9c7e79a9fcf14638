#pragma once
// Which ground texture lies under a point of the active terrain (for surface sounds and dust).
#include <glm/glm.hpp>

#include <vector>

class Vant_TerrainSurface {
public:
    // The texture layer weights under the point; empty without a terrain or outside it.
    static std::vector<float> GetTextureMix(const glm::vec3& worldPos);
    // The layer with the largest weight (the first among equals); 0 without a terrain, outside
    // it, or where every weight is 0.
    static int GetMainTexture(const glm::vec3& worldPos);
};
