/*
 * Collects the mesh renderers under each given object and marks those that have a mesh with the
 * shared root; the single-root form passes the root as a list of one.
 */
#include "platform/render/StaticBatchingUtility.h"

#include "platform/engine/GameObject.h"
#include "platform/render/MeshRenderer.h"

namespace trayek {

void StaticBatchingUtility::Combine(GameObject& root) { Combine({&root}, root); }

void StaticBatchingUtility::Combine(const std::vector<GameObject*>& objects, GameObject& root) {
    std::vector<MeshRenderer*> found;
    for (GameObject* g : objects) {
        if (!g) continue;
        // One list serves all the objects, which reuses its memory.
        found.clear();
        g->GetComponentsInChildren<MeshRenderer>(found, true);
        for (MeshRenderer* r : found)
            if (r->mesh()) r->MarkStaticBatched(&root);
    }
}

}  // namespace trayek
