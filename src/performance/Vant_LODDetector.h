#pragma once
// A player detector that starts in the far state: as it becomes active it tells its scene the
// player has left, so whatever it drives begins switched for a bus that is away.
#include "stops/Vant_PlayerDetector.h"

class Vant_LODDetector : public Vant_PlayerDetector {
protected:
    void OnEnable() override;
};
