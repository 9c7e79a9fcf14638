/*
 * Keeps a list of enabled terrains in the order they were enabled, and reads layer weights from
 * the flat splat map. OnEnable and OnDisable maintain the list that activeTerrain searches.
 */
#include "platform/render/Terrain.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"

#include <algorithm>

namespace trayek {

namespace {
Static<std::vector<Ref<Terrain>>> enabledTerrains;
}

REGISTER_COMPONENT(Terrain, Component)
    .Field("size", &Terrain::size)
    .Field("alphamapWidth", &Terrain::alphamapWidth)
    .Field("alphamapHeight", &Terrain::alphamapHeight)
    .Field("alphamapLayers", &Terrain::alphamapLayers)
    .Field("alphamaps", &Terrain::alphamaps)
    .Field("heightmapPixelError", &Terrain::heightmapPixelError)
    .Field("basemapDistance", &Terrain::basemapDistance)
    .Field("detailObjectDensity", &Terrain::detailObjectDensity)
    .Field("detailObjectDistance", &Terrain::detailObjectDistance)
    .Field("treeDistance", &Terrain::treeDistance)
    .Field("treeBillboardDistance", &Terrain::treeBillboardDistance)
    .Field("treeMaximumFullLODCount", &Terrain::treeMaximumFullLODCount)
    .Field("castShadows", &Terrain::castShadows)
    .Field("heightmapMaximumLOD", &Terrain::heightmapMaximumLOD);

// References whose terrain is gone are passed over, so the oldest enabled one still alive is
// returned, or null.
Terrain* Terrain::activeTerrain() {
    for (const auto& t : enabledTerrains)
        if (Terrain* p = t.Get()) return p;
    return nullptr;
}

void Terrain::OnEnable() { enabledTerrains.push_back(Ref<Terrain>(this)); }

void Terrain::OnDisable() {
    // Also sweeps out references to terrains that no longer exist.
    std::erase_if(enabledTerrains, [this](const Ref<Terrain>& t) { return !t.Get() || t.Get() == this; });
}

std::vector<float> Terrain::GetAlphamap(int x, int z) const {
    if (x < 0 || z < 0 || x >= alphamapWidth || z >= alphamapHeight || alphamapLayers <= 0) return {};
    // Layers of one cell lie side by side: with width 4 and 3 layers, cell x = 1, z = 2 starts at
    // (2 * 4 + 1) * 3 = 27.
    size_t at = (size_t(z) * size_t(alphamapWidth) + size_t(x)) * size_t(alphamapLayers);
    // The sizes and the weights are separate fields, so the list can be shorter than the sizes
    // claim.
    if (at + size_t(alphamapLayers) > alphamaps.size()) return {};
    return {alphamaps.begin() + long(at), alphamaps.begin() + long(at + size_t(alphamapLayers))};
}

}  // namespace trayek
