#pragma once
// A passenger: waits at a stop, walks to the bus when its door opens (halting while someone stands
// in its way), climbs in along the bus's boarding chain, sits on a free seat and rides as the
// seat's child, then at a terminal walks the leaving chain backwards to the meeting point, where it
// disappears. Passengers come from the object pool and go back to it.
#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "stops/Vant_NPCAnimation.h"
#include "traffic/Vant_PassengerWaypoint.h"

#include <cstdint>
#include <memory>
#include <vector>

class Vant_PassengerBehaviour : public trayek::Component {
public:
    trayek::Ref<Vant_PassengerWaypoint> target;
    trayek::Ref<Vant_NPCAnimation> anim;  // on the same object
    trayek::Ref<trayek::Collider> col;    // on the same object; enabled only while walking to the bus
    bool isRandom = false;                // may refuse to board
    bool isWalk = false;
    bool canWalk = false;  // the way ahead is clear
    bool isDrop = false;   // leaving the bus
    float walkSpeed = 1.2f;
    float stairSpeed = 0.8f;
    float speed = 0;
    trayek::Ref<trayek::SkinnedMeshRenderer> renderer;
    std::vector<std::shared_ptr<trayek::Material>> mat;  // outfits
    trayek::Ref<trayek::Transform> rayPos;               // origin of the look-ahead ray
    float tightRayLength = 0.5f;
    int npcMask = -1;  // layers the look-ahead ray can hit

    // Called by the stop's boarding event when the door opens.
    void GetOnBus();
    // Takes a free seat through the bus and sits on it.
    void SitOnBus();
    // Starts the walk off the bus at a terminal.
    void GetOffBus();
    // Back to the pool (the trip result dialog closed).
    void RecyclePassenger();

    // Counts the times this passenger has become active: one pooled object serves many passengers,
    // and a stop tells its own from one the pool has since handed to another stop by this number.
    uint32_t Issue() const { return issue_; }
    // Whether this passenger is further along the way than `other`, who walks into it: further up
    // the chain, or as far up and nearer its point. One standing still is always in the way.
    bool IsAheadOf(const Vant_PassengerBehaviour& other) const;
    // Whether, called to the bus, this one decided to stay at the stop: no bus will board it.
    bool StaysBehind() const { return staysBehind_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void SetWalking(bool walking);
    void Halt();
    // `next` as a passenger point; none (after an error line and a halt) when it is another kind.
    Vant_PassengerWaypoint* AsWalkingPoint(Vant_Waypoint* next, const char* what);

    float DistanceToGoal() const;

    trayek::Ref<trayek::Animator> animator_;
    uint32_t issue_ = 0;
    int steps_ = 0;             // points of the chain reached on this walk
    bool staysBehind_ = false;  // decided, when called, to stay at the stop
    int walkParam_ = -1;        // the "boolWalk" value last given to the animator, -1 unknown
};
