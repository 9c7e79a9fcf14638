/*
 * Turns blows to the vehicle's body into sound and camera shake. Each physics step compares the
 * body's contacts with the list of those already touching, so a lasting contact sounds once, and
 * then compares wheel heights to find kerbs. Knocked props arrive through a static event instead.
 * All three paths end in Play.
 */
#include "world/Vant_ImpactFeedback.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"
#include "platform/vehicle/DrivingCamera.h"
#include "world/Vant_BreakawayProp.h"

#include <algorithm>
#include <cmath>

using namespace trayek;

REGISTER_COMPONENT(Vant_ImpactFeedback, Component)
    .Field("cam", &Vant_ImpactFeedback::cam)
    .Field("quietImpulse", &Vant_ImpactFeedback::quietImpulse)
    .Field("loudImpulse", &Vant_ImpactFeedback::loudImpulse)
    .Field("shakeImpulse", &Vant_ImpactFeedback::shakeImpulse)
    .Field("kerbJump", &Vant_ImpactFeedback::kerbJump)
    .Field("wallSound", &Vant_ImpactFeedback::wallSound)
    .Field("vehicleSound", &Vant_ImpactFeedback::vehicleSound)
    .Field("kerbSound", &Vant_ImpactFeedback::kerbSound);

namespace {

// A contact that stops pressing for this long has ended; the next press is a new blow.
constexpr float kTouchGap = 0.25f;

}  // namespace

void Vant_ImpactFeedback::OnEnable() {
    body_ = Ref<Rigidbody>(GetComponent<Rigidbody>());
    // Contacts and wheel heights from before a pause would otherwise be compared with the first
    // step after it.
    touching_.clear();
    wheelHeights_.clear();
    Vant_BreakawayProp::OnKnocked.Add(this, &Vant_ImpactFeedback::PropKnocked);
}

void Vant_ImpactFeedback::OnDisable() {
    Vant_BreakawayProp::OnKnocked.Remove(this, &Vant_ImpactFeedback::PropKnocked);
}

// The camera set here comes first, then the one of the bus on the same object; null means no
// shake.
DrivingCamera* Vant_ImpactFeedback::Camera() {
    if (DrivingCamera* c = cam.Get()) return c;
    if (Vant_BusElementAssistant* bus = GetComponent<Vant_BusElementAssistant>()) return bus->cam.Get();
    return nullptr;
}

std::string Vant_ImpactFeedback::SoundFor(const Collider& other) const {
    // Asked before the body test, because a knocked prop has a rigidbody of its own and could pass
    // for a vehicle.
    if (Vant_BreakawayProp* prop = other.GetComponentInParent<Vant_BreakawayProp>()) return prop->impactSound;
    if (Rigidbody* rb = other.attachedRigidbody(); rb && !rb->isKinematic) return vehicleSound;
    return wallSound;
}

float Vant_ImpactFeedback::VolumeFor(float impulse) const {
    if (impulse < quietImpulse) return 0;
    // With quietImpulse 1000 and loudImpulse 5000, an impulse of 3000 gives t = 0.5 and a volume
    // of 0.625. The lower bound of 1 avoids dividing by zero when the two settings are equal.
    float t = (impulse - quietImpulse) / std::max(1.0f, loudImpulse - quietImpulse);
    return Mathf::Lerp(0.25f, 1.0f, Mathf::Clamp01(t));
}

void Vant_ImpactFeedback::Play(const std::string& sound, float volume, float shake) {
    if (!sound.empty() && volume > 0) AudioManager::Play(sound, volume);
    if (shake > 0)
        if (DrivingCamera* c = Camera()) c->Shake(shake);
}

// The event reports knocks by every vehicle, so those of other bodies are dropped. At 6 m/s the
// volume is 0.5 and the shake 0.2.
void Vant_ImpactFeedback::PropKnocked(Vant_BreakawayProp& prop, Rigidbody& by, float speed) {
    if (&by != body_.Get()) return;
    // A prop gives way, so the blow is its own momentum: loud enough to hear, a small jolt.
    Play(prop.impactSound, Mathf::Clamp(speed / 12.0f, 0.35f, 1.0f), std::min(0.35f, speed / 30.0f));
}

void Vant_ImpactFeedback::FixedUpdate() {
    Rigidbody* rb = body_.Get();
    if (!rb) return;
    const float now = Time::fixedTime();
    Physics::GetContacts(*rb, contacts_);
    for (const ContactPoint& c : contacts_) {
        auto it = std::find_if(touching_.begin(), touching_.end(),
                               [&](const Touch& t) { return t.other.Get() == c.other; });
        if (it != touching_.end()) {
            // Keeps a pressing contact alive without a new sound, however hard it presses.
            it->lastSeen = now;
            continue;
        }
        // A contact too weak to hear is not recorded, so it can still sound in a later step if it
        // grows strong enough.
        if (c.impulse < quietImpulse) continue;
        touching_.push_back({Ref<Collider>(c.other), now});
        // Half of loudImpulse gives a shake of 0.5, provided it reaches shakeImpulse.
        float shake = c.impulse >= shakeImpulse ? Mathf::Clamp(c.impulse / loudImpulse, 0.25f, 1.0f) : 0.0f;
        const std::string sound = SoundFor(*c.other);
        Play(sound, VolumeFor(c.impulse), shake);
        if (GameTrace::Enabled())
            GameTrace::Write("impact", {{"vehicle", gameObject().name},
                                        {"other", c.other->gameObject().name},
                                        {"impulse", int(c.impulse)},
                                        {"sound", sound},
                                        {"volume", VolumeFor(c.impulse)}});
    }
    // A break of 0.1 s still counts as the same touch, so a scraping or bouncing contact does not
    // sound again at every press.
    touching_.erase(
        std::remove_if(touching_.begin(), touching_.end(),
                       [&](const Touch& t) { return !t.other.Get() || now - t.lastSeen > kTouchGap; }),
        touching_.end());
    // Relies on the null check above, as CheckKerb uses the body without one of its own.
    CheckKerb();
}

void Vant_ImpactFeedback::CheckKerb() {
    // A wheel whose ground contact rises (or drops) by a kerb's height within one step has met
    // the kerb; the thump grows with the speed.
    Rigidbody* rb = body_.Get();
    const std::vector<WheelCollider*>& wheels = rb->wheels();
    // Infinity marks a wheel with no earlier height, so its first reading counts as no jump.
    wheelHeights_.resize(wheels.size(), Mathf::Infinity);
    const glm::vec3 up = transform().up(), origin = transform().position();
    const float speed = Mathf::Magnitude(rb->velocity());
    float jump = 0;
    for (size_t i = 0; i < wheels.size(); ++i) {
        WheelHit hit;
        if (!wheels[i] || !wheels[i]->GetGroundHit(hit)) {
            // A wheel off the ground forgets its height, so landing is not taken for a kerb.
            wheelHeights_[i] = Mathf::Infinity;
            continue;
        }
        // Measured along the vehicle's own up axis, so a steady climb does not read as a rise.
        const float h = Mathf::Dot(hit.point - origin, up);
        if (std::isfinite(wheelHeights_[i])) jump = std::max(jump, std::fabs(h - wheelHeights_[i]));
        wheelHeights_[i] = h;
    }
    const float now = Time::fixedTime();
    // The quiet time of 0.15 s merges wheels that strike in close succession into one thump.
    if (jump < kerbJump || speed < 1.5f || now < kerbQuietUntil_) return;
    kerbQuietUntil_ = now + 0.15f;
    // A jump of 0.1 at 9 m/s gives 0.1 / 0.15 * 9 / 10 = 0.6.
    Play(kerbSound, Mathf::Clamp(jump / 0.15f * speed / 10.0f, 0.2f, 0.8f), 0.0f);
}
