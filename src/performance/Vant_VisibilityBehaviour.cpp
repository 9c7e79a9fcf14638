/*
 * Subscribes to the renderer of its own object while enabled and passes each visibility edge on to
 * the matching scene event.
 */
#include "performance/Vant_VisibilityBehaviour.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/render/Renderer.h"

REGISTER_COMPONENT(Vant_VisibilityBehaviour, trayek::Component)
    .Field("OnVisible", &Vant_VisibilityBehaviour::OnVisible)
    .Field("OnInvisible", &Vant_VisibilityBehaviour::OnInvisible);

// The render state works the edges out once a frame, for all cameras together.
void Vant_VisibilityBehaviour::OnEnable() {
    // Without a renderer on the object this stays empty and neither event is raised from here.
    renderer_ = GetComponent<trayek::Renderer>();
    if (trayek::Renderer* r = renderer_.Get()) {
        r->OnBecameVisible.Add(this, &Vant_VisibilityBehaviour::BecameVisible);
        r->OnBecameInvisible.Add(this, &Vant_VisibilityBehaviour::BecameInvisible);
    }
}

// Uses the renderer remembered by OnEnable, so the handlers come off the one they were added to.
void Vant_VisibilityBehaviour::OnDisable() {
    if (trayek::Renderer* r = renderer_.Get()) {
        r->OnBecameVisible.Remove(this, &Vant_VisibilityBehaviour::BecameVisible);
        r->OnBecameInvisible.Remove(this, &Vant_VisibilityBehaviour::BecameInvisible);
    }
}
