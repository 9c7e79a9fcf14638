/*
 * Fires the exit event on each activation, without calling the base version.
 */
#include "performance/Vant_LODDetector.h"

#include "platform/data/ComponentRegistry.h"

REGISTER_COMPONENT(Vant_LODDetector, Vant_PlayerDetector);

void Vant_LODDetector::OnEnable() { OnPlayerExit.Invoke(); }
