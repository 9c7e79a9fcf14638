/*
 * Follows one renderer's visibility events while enabled and turns them into a flag.
 */
#include "world/SeenComponent.h"

#include "platform/engine/GameObject.h"

void SeenComponent::OnEnable() {
    trayek::Renderer* r = GetComponent<trayek::Renderer>();
    watched = trayek::Ref<trayek::Renderer>(r);
    if (r) {
        r->OnBecameVisible.Add(this, &SeenComponent::BecameVisible);
        r->OnBecameInvisible.Add(this, &SeenComponent::BecameInvisible);
        // The events report changes only, so the present state is read once here.
        canCompute = r->isVisible();
    }
}

void SeenComponent::OnDisable() {
    // Unsubscribes from the renderer remembered in OnEnable, if it still exists.
    if (trayek::Renderer* r = watched.Get()) {
        r->OnBecameVisible.Remove(this, &SeenComponent::BecameVisible);
        r->OnBecameInvisible.Remove(this, &SeenComponent::BecameInvisible);
    }
    watched.Reset();
}
