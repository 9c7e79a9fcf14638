/*
 * Registers the spot's starting clip as a field under its own name.
 */
#include "stops/Vant_HumanSpawnPoint.h"

#include "platform/data/ComponentRegistry.h"

REGISTER_COMPONENT(Vant_HumanSpawnPoint, trayek::Component)
    .Field("defaultAnimation", &Vant_HumanSpawnPoint::defaultAnimation);
