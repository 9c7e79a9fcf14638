/*
 * Finds the mesh through the MeshFilter on the same object and derives the world box from it,
 * caching both in mutable members.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/render/BoundsMath.h"

namespace trayek {

REGISTER_COMPONENT(MeshRenderer, Renderer);

MeshFilter* MeshRenderer::meshFilter() const {
    MeshFilter* f = filter_.Get();
    // A copied renderer starts with the original's reference, so a filter that sits on another
    // object is looked up again.
    if (!f || &f->gameObject() != &gameObject()) {
        f = GetComponent<MeshFilter>();
        filter_ = Ref<MeshFilter>(f);
    }
    return f;
}

const Mesh* MeshRenderer::mesh() const {
    MeshFilter* f = meshFilter();
    return f ? f->mesh.get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
    const Mesh* m = mesh();
    if (!m) return Renderer::bounds();
    const Transform& t = transform();
    // The versions catch a mesh edited in place and a moved object, which the mesh pointer alone
    // would miss.
    if (!cache_.valid || cache_.mesh != m || cache_.meshVersion != m->version() ||
        cache_.transformVersion != t.Version()) {
        cache_.box = BoundsMath::Transformed(m->bounds(), localToWorldMatrix());
        cache_.mesh = m;
        cache_.meshVersion = m->version();
        cache_.transformVersion = t.Version();
        cache_.valid = true;
    }
    return cache_.box;
}

}  // namespace trayek
