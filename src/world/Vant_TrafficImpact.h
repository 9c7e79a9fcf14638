#pragma once
// The sound of two traffic vehicles running into each other: it sits on each traffic vehicle's
// body, and when two of them meet, one of the pair plays the impact where they touched, louder
// the harder the blow. It is heard from its place, so a knock far from the listener is faint, and
// one beyond hearing is not played at all. The player's bus plays its own knocks.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics.h"

#include <string>
#include <vector>

namespace trayek {
class Collider;
class Rigidbody;
}  // namespace trayek

class Vant_TrafficImpact : public trayek::Component {
public:
    float quietImpulse = 600;   // N·s: softer contacts make no sound
    float loudImpulse = 25000;  // N·s: the sound at full volume
    float hearDistance = 90;    // m from the listener beyond which nothing is played
    // m within which a blow sounds at its full volume; beyond it the sound fades with the distance
    float fullDistance = 8;
    std::string sound = "Impact_Traffic";

    float VolumeFor(float impulse) const;

protected:
    void OnEnable() override;
    void OnCollisionEnter(trayek::Collider& other) override;
    void FixedUpdate() override;

private:
    // A vehicle just met: its push is read over the next few steps, as the solver may part the
    // two only in the step after they touched.
    struct Meeting {
        trayek::Ref<trayek::Collider> other;
        int stepsLeft = 0;
    };
    trayek::Rigidbody* Body();
    std::vector<Meeting> meetings_;
    std::vector<trayek::ContactPoint> contacts_;
};
