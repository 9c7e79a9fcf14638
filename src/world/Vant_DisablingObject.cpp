/*
 * Offers Disable as a named operation that deactivates the whole object, not just this component.
 */
#include "world/Vant_DisablingObject.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"

REGISTER_COMPONENT(Vant_DisablingObject, trayek::Component)
    .Operation("Disable", &Vant_DisablingObject::Disable);

void Vant_DisablingObject::Disable() { gameObject().SetActive(false); }
