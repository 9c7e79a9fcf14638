/*
 * Registers the shared mesh as a loadable field and derives the renderer's box from it.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/render/BoundsMath.h"

namespace trayek {

REGISTER_COMPONENT(SkinnedMeshRenderer, Renderer).Field("sharedMesh", &SkinnedMeshRenderer::sharedMesh);

Bounds SkinnedMeshRenderer::bounds() const {
    // With no mesh there is no box to transform, so the base class answers.
    if (!sharedMesh) return Renderer::bounds();
    return BoundsMath::Transformed(sharedMesh->bounds(), localToWorldMatrix());
}

}  // namespace trayek
