#pragma once
// A town border: asks the map manager for the neighbouring city as the bus approaches and releases
// it 5 s after the bus has left, unless the bus comes back first.
#include "stops/Vant_PlayerDetector.h"

#include "platform/engine/Object.h"

#include <string>

namespace trayek {
class BoxCollider;
}

class Vant_TownDetector : public Vant_PlayerDetector {
public:
    static constexpr float kReleaseDelay = 5;

    std::string connectionScene = "SMG-JGJ";  // the map scene beyond this border
    trayek::Ref<trayek::BoxCollider> col;     // found when created; not used
    bool removing = false;                    // a release of connectionScene is pending

    // Loads connectionScene, or keeps it when its release is still pending.
    void LoadMap();
    // Releases connectionScene after 5 s.
    void RemovingMap();
    void RemoveMap();

protected:
    void Awake() override;
    void OnDisable() override;
    // The volume is made of several boxes: the bus is in while it touches any of them.
    void OnTriggerEnter(trayek::Collider& other) override;
    void OnTriggerExit(trayek::Collider& other) override;

private:
    int touching_ = 0;  // boxes of the volume the player's bus touches
};
