#pragma once
// What the driver feels of a collision: every knock of the bus against a prop, a car, a wall or
// a kerb plays its impact sound, louder the harder the blow, and a hard one shakes the driving
// camera for a moment. It sits on the player's bus next to its body.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/physics/Physics.h"

#include <string>
#include <vector>

namespace trayek {
class Collider;
class DrivingCamera;
class Rigidbody;
}  // namespace trayek
class Vant_BreakawayProp;

class Vant_ImpactFeedback : public trayek::Component {
public:
    trayek::Ref<trayek::DrivingCamera> cam;  // shaken by hard blows; the bus's camera when unset
    float quietImpulse = 1500;               // N·s: softer contacts make no sound
    float loudImpulse = 60000;               // N·s: the sound at full volume
    float shakeImpulse = 12000;              // N·s: harder blows shake the camera
    float kerbJump = 0.07f;                  // m a wheel's contact rises in one step on a kerb
    std::string wallSound = "Impact_Heavy";
    std::string vehicleSound = "Impact_Car";
    std::string kerbSound = "Impact_Kerb";

    // The sound and the volume of a blow of `impulse` N·s against `other` (what the bus plays).
    std::string SoundFor(const trayek::Collider& other) const;
    float VolumeFor(float impulse) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void Play(const std::string& sound, float volume, float shake);
    void PropKnocked(Vant_BreakawayProp& prop, trayek::Rigidbody& by, float speed);
    void CheckKerb();
    trayek::DrivingCamera* Camera();

    struct Touch {
        trayek::Ref<trayek::Collider> other;
        float lastSeen = 0;  // game time of the last step it pressed on the bus
    };
    trayek::Ref<trayek::Rigidbody> body_;
    std::vector<trayek::ContactPoint> contacts_;
    std::vector<Touch> touching_;
    std::vector<float> wheelHeights_;
    float kerbQuietUntil_ = 0;
};
