/*
 * Registers a component that has no fields or behaviour of its own.
 */
#include "world/Vant_SkyManager.h"

#include "platform/data/ComponentRegistry.h"

REGISTER_COMPONENT(Vant_SkyManager, trayek::Component);
