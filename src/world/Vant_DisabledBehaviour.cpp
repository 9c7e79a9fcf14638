/*
 * Passes the engine's OnDisable call on to onDisabled, provided that event is set.
 */
#include "world/Vant_DisabledBehaviour.h"

#include "platform/data/ComponentRegistry.h"

REGISTER_COMPONENT(Vant_DisabledBehaviour, trayek::Component)
    .Field("onDisabled", &Vant_DisabledBehaviour::onDisabled);

void Vant_DisabledBehaviour::OnDisable() {
    if (onDisabled.IsSet()) onDisabled.Invoke();
}
