#pragma once
// One object's level-of-detail record: its mesh holder and renderer, its three meshes of falling
// detail and the two distances between them.
#include "platform/engine/Object.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"

#include <memory>

struct Vant_LODData {
    trayek::Ref<trayek::MeshFilter> meshFilter;
    std::shared_ptr<trayek::Mesh> lod0;  // full detail, taken from the holder on registration
    std::shared_ptr<trayek::Mesh> lod1;
    std::shared_ptr<trayek::Mesh> lod2;
    bool automaticDistance = false;  // the distances follow the object's size
    float lodDistance1 = 0;          // metres: below it lod0
    float lodDistance2 = 0;          // metres: above it lod2, between the two lod1
    trayek::Ref<trayek::MeshRenderer> meshRenderer;
};
