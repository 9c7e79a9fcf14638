#pragma once
// A light roadside prop (a street lamp, a sign, a bin, a young tree) that stands fixed until a
// vehicle runs into it, and is then knocked over: it becomes a body of its own, thrown the way
// the vehicle went and toppling, while the vehicle drives on with almost all of its speed. The
// prop stands in a trigger volume a little larger than its solid shape, so a vehicle never meets
// it as a fixed wall. Other traffic meets it as a fixed post.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"

#include <glm/glm.hpp>

#include <string>

namespace trayek {
class Collider;
class Rigidbody;
}  // namespace trayek

class Vant_BreakawayProp : public trayek::Component {
public:
    float mass = 150;                         // kg, once knocked
    glm::vec3 solidCenter{0.0f, 3.5f, 0.0f};  // the knocked prop's box, in its own frame
    glm::vec3 solidSize{0.3f, 7.0f, 0.3f};
    float minSpeed = 0.3f;                      // m/s: a vehicle slower than this leaves it standing
    float minMass = 300;                        // kg: lighter bodies (people) leave it standing
    std::string impactSound = "Impact_Pole";    // what the knock sounds like
    trayek::Ref<trayek::GameObject> switchOff;  // goes dark when knocked (a lamp's light)
    // What the traffic meets while the prop stands: a fixed collider on a layer the player's bus
    // passes through (its own trigger knocks the prop over instead). Switched off when knocked.
    trayek::Ref<trayek::GameObject> standing;
    std::string knockedBy = "Player";   // the layer of the bodies that knock it over
    std::string knockedLayer = "Prop";  // its layer once knocked over

    // Raised when a prop is knocked over: the prop, the vehicle's body and the vehicle's speed
    // against it (m/s).
    static trayek::Static<trayek::Event<Vant_BreakawayProp&, trayek::Rigidbody&, float>> OnKnocked;

    bool knocked() const { return knocked_; }
    // Knocks the prop over as if `by` had run into it.
    void Knock(trayek::Rigidbody& by);
    // Once a knocked prop has come to rest it lies where it fell and no longer takes part in the
    // physics, so it never blocks the road for the traffic behind.
    void Settle();

protected:
    void OnTriggerEnter(trayek::Collider& other) override;

private:
    bool knocked_ = false;
    int settleChecks_ = 0;
    trayek::Ref<trayek::Collider> solid_;
};
