#pragma once
// Draws the mesh of the object's MeshFilter with its materials (one per submesh; the meshes here
// have one, so the first material is used). Its world box is the mesh's box under the object's
// placement. Marked by static batching when its object is combined with others that never move.
#include "platform/engine/Object.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace trayek {

class MeshRenderer final : public Renderer {
public:
    MeshRenderer() : Renderer(Kind::Mesh) {}
    explicit MeshRenderer(std::shared_ptr<Material> m) : Renderer(Kind::Mesh) {
        sharedMaterials.push_back(std::move(m));
    }
    MeshRenderer(const MeshRenderer&) = default;

    // The mesh drawn: the MeshFilter's, or none.
    const Mesh* mesh() const;
    MeshFilter* meshFilter() const;
    Bounds bounds() const override;

private:
    mutable Ref<MeshFilter> filter_;
    // The world box, kept until the placement or the mesh changes.
    struct BoundsCache {
        BoundsCache() = default;
        BoundsCache(const BoundsCache&) {}
        BoundsCache& operator=(const BoundsCache&) { return *this; }
        Bounds box;
        const Mesh* mesh = nullptr;
        uint64_t meshVersion = 0, transformVersion = 0;
        bool valid = false;
    };
    mutable BoundsCache cache_;
};

}  // namespace trayek
