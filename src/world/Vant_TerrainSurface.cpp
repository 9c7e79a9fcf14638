/*
 * Converts a world position into a cell of the active terrain's alphamap and reads the layer
 * weights there, from which GetMainTexture picks the strongest.
 */
#include "world/Vant_TerrainSurface.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Terrain.h"

#include <cmath>

std::vector<float> Vant_TerrainSurface::GetTextureMix(const glm::vec3& worldPos) {
    trayek::Terrain* t = trayek::Terrain::activeTerrain();
    // A size of zero or less would spoil the divisions below.
    if (!t || t->size.x <= 0 || t->size.z <= 0) return {};
    glm::vec3 corner = t->transform().position();
    // A point 25 units from the corner of a terrain 100 wide, with a map 512 cells wide, gives
    // 128.
    float u = (worldPos.x - corner.x) / t->size.x * float(t->alphamapWidth);
    float v = (worldPos.z - corner.z) / t->size.z * float(t->alphamapHeight);
    // Converting NaN or infinity to int is undefined in C++.
    if (!std::isfinite(u) || !std::isfinite(v)) return {};
    // Rounded down rather than towards zero, so a point just before the corner is outside too.
    return t->GetAlphamap(int(std::floor(u)), int(std::floor(v)));
}

int Vant_TerrainSurface::GetMainTexture(const glm::vec3& worldPos) {
    std::vector<float> mix = GetTextureMix(worldPos);
    float best = 0;
    int index = 0;
    for (size_t i = 0; i < mix.size(); ++i)
        if (mix[i] > best) {
            best = mix[i];
            index = int(i);
        }
    return index;
}
