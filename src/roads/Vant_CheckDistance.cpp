/*
 * Ties a repeating check to the visibility events of the renderer on the same object. Without a
 * renderer nothing is subscribed, and this class never starts the check itself.
 */
#include "roads/Vant_CheckDistance.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/render/Renderer.h"

REGISTER_COMPONENT(Vant_CheckDistance, trayek::Component)
    .Field("threshold", &Vant_CheckDistance::threshold)
    .Field("obj", &Vant_CheckDistance::obj)
    .Field("showGizmos", &Vant_CheckDistance::showGizmos)
    .Field("OnNear", &Vant_CheckDistance::OnNear)
    .Field("OnFar", &Vant_CheckDistance::OnFar)
    .Operation("Check", &Vant_CheckDistance::Check);

void Vant_CheckDistance::OnEnable() {
    if (trayek::Renderer* r = GetComponent<trayek::Renderer>()) {
        r->OnBecameVisible.Add(this, &Vant_CheckDistance::BecameVisible);
        r->OnBecameInvisible.Add(this, &Vant_CheckDistance::BecameInvisible);
        seen_ = trayek::Ref<trayek::Component>(r);
    }
}

// Unsubscribes from the renderer remembered in seen_, which may be gone by now. The repeat is
// cancelled here too, since no invisible event will reach this object afterwards to stop it.
void Vant_CheckDistance::OnDisable() {
    if (auto* r = static_cast<trayek::Renderer*>(seen_.Get())) {
        r->OnBecameVisible.Remove(this, &Vant_CheckDistance::BecameVisible);
        r->OnBecameInvisible.Remove(this, &Vant_CheckDistance::BecameInvisible);
    }
    seen_ = {};
    CancelInvoke("Check");
}

void Vant_CheckDistance::BecameVisible() {
    // A second visible event restarts the one repeat instead of adding another.
    CancelInvoke("Check");
    InvokeRepeating("Check", 0, 1);
}

void Vant_CheckDistance::BecameInvisible() { CancelInvoke("Check"); }

void Vant_CheckDistance::Check() {}
