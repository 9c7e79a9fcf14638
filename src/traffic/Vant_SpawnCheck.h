#pragma once
// The spawn sphere's probe: a trigger volume set on a candidate waypoint. Half a second after it
// becomes active it asks the AI manager for a car and places it there, unless a body has entered
// the volume meanwhile (the spot is taken). Idle probes are inactive.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "traffic/Vant_Waypoint.h"

class Vant_SpawnCheck : public trayek::Component {
public:
    trayek::Ref<Vant_Waypoint> waypoint;  // the spot under test

    void Spawn();

protected:
    void OnEnable() override;
    void OnTriggerEnter(trayek::Collider& other) override;
};
