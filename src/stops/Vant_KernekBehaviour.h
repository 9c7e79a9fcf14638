#pragma once
// The conductor: a figure in the bus who steps down through the door when it opens and climbs
// back when it closes, walking its chains of walking points.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "stops/Vant_NPCAnimation.h"
#include "traffic/Vant_PassengerWaypoint.h"

class Vant_KernekBehaviour : public trayek::Component {
public:
    trayek::Ref<Vant_NPCAnimation> anim;
    trayek::Ref<Vant_PassengerWaypoint> stairWaypoint;  // first point of the way down
    trayek::Ref<Vant_PassengerWaypoint> doorWaypoint;   // first point of the way up
    trayek::Ref<Vant_PassengerWaypoint> targetWaypoint;
    float speed = 2;
    bool canMove = false;
    bool isDown = false;

    void SetKernekTurun();  // go down
    void SetKernekNaik();   // go up
    void StopMoving();

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void WalkFrom(const trayek::Ref<Vant_PassengerWaypoint>& first, bool down, const char* field);
    void Stop(int clip);
};
