/*
 * Passes the engine's OnEnable call on to onEnabled, provided that event is set.
 */
#include "world/Vant_EnabledBehaviour.h"

#include "platform/data/ComponentRegistry.h"

REGISTER_COMPONENT(Vant_EnabledBehaviour, trayek::Component)
    .Field("onEnabled", &Vant_EnabledBehaviour::onEnabled);

void Vant_EnabledBehaviour::OnEnable() {
    if (onEnabled.IsSet()) onEnabled.Invoke();
}
