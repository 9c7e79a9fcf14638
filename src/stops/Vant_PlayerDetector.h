#pragma once
// A trigger volume that tells the scene when the player's bus drives into it and out of it. Zones
// that react to the bus (stops, terminals, fine detectors, checkpoints, spawners) build on it.
#include "platform/engine/Component.h"
#include "platform/engine/SceneEvent.h"

#include <string>

namespace trayek {
class Collider;
}

class Vant_PlayerDetector : public trayek::Component {
public:
    trayek::SceneEvent OnPlayerEnter;
    trayek::SceneEvent OnPlayerExit;
    bool showGizmos = true;  // editor marker only

    // Writes `text` to the log; bound to the events in the scene while a zone is set up.
    void DebugLog(const std::string& text);

protected:
    void OnTriggerEnter(trayek::Collider& other) override;
    void OnTriggerExit(trayek::Collider& other) override;

    // The body is the player's bus.
    static bool IsPlayer(const trayek::Collider& other);
};
