#pragma once
// Draws a figure's mesh held by the renderer itself (passengers, the driver). Bones are the
// animation's business; this holds what is drawn and its box, which is the mesh's box under the
// object's placement.
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace trayek {

class SkinnedMeshRenderer final : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;

    SkinnedMeshRenderer() : Renderer(Kind::SkinnedMesh) {}
    SkinnedMeshRenderer(const SkinnedMeshRenderer&) = default;

    Bounds bounds() const override;
};

}  // namespace trayek
