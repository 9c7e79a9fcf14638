/*
 * Registers `target` under its name; the component runs no logic here.
 */
#include "stops/Vant_CrowdPoint.h"

#include "platform/data/ComponentRegistry.h"

REGISTER_COMPONENT(Vant_CrowdPoint, trayek::Component).Field("target", &Vant_CrowdPoint::target);
