/*
 * Turns a touch between two traffic vehicles into a single sound at the contact point.
 * OnCollisionEnter sifts the touches and queues a Meeting on one vehicle of the pair. FixedUpdate
 * then looks through that body's contacts for a hard enough push, plays it and drops the meeting,
 * or gives up when its steps run out. OnEnable empties the queue, so touches from before a pause
 * are not played late.
 */
#include "world/Vant_TrafficImpact.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioManager.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

using namespace trayek;

REGISTER_COMPONENT(Vant_TrafficImpact, Component)
    .Field("quietImpulse", &Vant_TrafficImpact::quietImpulse)
    .Field("loudImpulse", &Vant_TrafficImpact::loudImpulse)
    .Field("hearDistance", &Vant_TrafficImpact::hearDistance)
    .Field("fullDistance", &Vant_TrafficImpact::fullDistance)
    .Field("sound", &Vant_TrafficImpact::sound);

namespace {

// How many fixed steps a meeting may wait for a hard enough contact.
constexpr int kReadSteps = 3;

Vant_TrafficImpact* TrafficOf(const Collider& c) {
    Rigidbody* rb = c.attachedRigidbody();
    // Null for a collider without a rigidbody, or whose body carries no such component; the caller
    // takes both as not traffic.
    return rb ? rb->GetComponent<Vant_TrafficImpact>() : nullptr;
}

}  // namespace

void Vant_TrafficImpact::OnEnable() { meetings_.clear(); }

Rigidbody* Vant_TrafficImpact::Body() { return GetComponent<Rigidbody>(); }

float Vant_TrafficImpact::VolumeFor(float impulse) const {
    if (impulse < quietImpulse) return 0;
    // With the default limits an impulse of 12800 lies halfway, so the volume is 0.625; at exactly
    // 600 it is 0.25. The lower bound of 1 keeps the divisor positive when the two limits are
    // equal or swapped.
    const float t = (impulse - quietImpulse) / std::max(1.0f, loudImpulse - quietImpulse);
    return Mathf::Lerp(0.25f, 1.0f, Mathf::Clamp01(t));
}

void Vant_TrafficImpact::OnCollisionEnter(Collider& other) {
    if (other.isTrigger) return;
    Vant_TrafficImpact* them = TrafficOf(other);
    // Only knocks between traffic vehicles, and of each pair only one plays.
    if (!them || them == this || !them->isActiveAndEnabled()) return;
    // The vehicle with the lower instance ID keeps the meeting: of 12 and 40, 12 queues it and 40
    // returns here.
    if (them->gameObject().GetInstanceID() < gameObject().GetInstanceID()) return;
    if (AudioListener* ears = AudioListener::Current();
        ears && Mathf::Distance(ears->transform().position(), transform().position()) > hearDistance)
        return;
    // A collider touched again while its meeting is pending neither queues a second sound nor
    // restarts the countdown.
    for (const Meeting& m : meetings_)
        if (m.other.Get() == &other) return;
    meetings_.push_back({Ref<Collider>(&other), kReadSteps});
}

void Vant_TrafficImpact::FixedUpdate() {
    if (meetings_.empty()) return;
    Rigidbody* self = Body();
    if (self) Physics::GetContacts(*self, contacts_);
    for (Meeting& m : meetings_) {
        Collider* other = m.other.Get();
        // Counted down before the contact is looked up, so a new meeting gets exactly three reads,
        // the last with 0 steps left.
        --m.stepsLeft;
        if (!other || !self) {
            m.stepsLeft = 0;
            continue;
        }
        auto it = std::find_if(contacts_.begin(), contacts_.end(),
                               [&](const ContactPoint& c) { return c.other == other; });
        // No contact yet, or too soft a one: the meeting stays queued while it has steps left.
        if (it == contacts_.end() || it->impulse < quietImpulse) continue;
        // Ends the meeting, so one touch cannot sound again in the next step.
        m.stepsLeft = 0;
        const float volume = VolumeFor(it->impulse);
        // The audio list's fading is full within a metre of the listener: a blow should be heard as
        // loud out to `fullDistance`, so its volume is raised by that much (the fade caps it at 1).
        AudioManager::PlayAt(sound, it->point, volume * std::max(1.0f, fullDistance));
        if (GameTrace::Enabled())
            GameTrace::Write("impact", {{"vehicle", gameObject().name},
                                        {"other", other->gameObject().name},
                                        {"impulse", int(it->impulse)},
                                        {"sound", sound},
                                        {"volume", volume}});
    }
    // Finished meetings are removed only after the loop, as erasing inside it would invalidate its
    // iterators.
    meetings_.erase(
        std::remove_if(meetings_.begin(), meetings_.end(), [](const Meeting& m) { return m.stepsLeft <= 0; }),
        meetings_.end());
}
