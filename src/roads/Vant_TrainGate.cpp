/*
 * Runs a level crossing from warning to reopening. SetTrain places the train at one end of the
 * track and starts CloseGate, which sounds the warning, lowers the blockers and then sets
 * isProcess. From there Update drives the train and, when the last cart nears its checkpoint,
 * starts OpenGate; SkipTrain cuts this short and goes straight to opening. The handles closing_
 * and opening_ show which sequence is running, and lowering_ marks blockers still waiting for a
 * clear spot. Enabled crossings are listed in live_, from which ForReward picks the one to skip.
 */
#include "roads/Vant_TrainGate.h"

#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameTrace.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Random.h"
#include "platform/engine/Time.h"
#include "platform/physics/Physics.h"
#include "roads/Vant_AdOffer.h"

#include <algorithm>

REGISTER_COMPONENT(Vant_TrainGate, trayek::Component)
    .Field("posAnim", &Vant_TrainGate::posAnim)
    .Field("gate", &Vant_TrainGate::gate)
    .Field("train", &Vant_TrainGate::train)
    .Field("rightSide", &Vant_TrainGate::rightSide)
    .Field("leftSide", &Vant_TrainGate::leftSide)
    .Field("rightPos", &Vant_TrainGate::rightPos)
    .Field("leftPos", &Vant_TrainGate::leftPos)
    .Field("lastCart", &Vant_TrainGate::lastCart)
    .Field("speed", &Vant_TrainGate::speed)
    .Field("isProcess", &Vant_TrainGate::isProcess)
    .Field("adOffer", &Vant_TrainGate::adOffer)
    .Field("warningSignal", &Vant_TrainGate::warningSignal)
    .Field("trainHorn", &Vant_TrainGate::trainHorn)
    .Field("holdZones", &Vant_TrainGate::holdZones)
    .Operation("SetTrain", &Vant_TrainGate::SetTrain)
    .Operation("SkipTrain", &Vant_TrainGate::SkipTrain)
    .Sequence("CloseGate", &Vant_TrainGate::CloseGate)
    .Sequence("OpenGate", &Vant_TrainGate::OpenGate);

// Holds the crossing that woke last; ForReward uses it as its final fallback.
trayek::Static<trayek::Ref<Vant_TrainGate>> Vant_TrainGate::_instance;
trayek::Static<std::vector<trayek::Ref<Vant_TrainGate>>> Vant_TrainGate::live_;

void Vant_TrainGate::Awake() { _instance = trayek::Ref<Vant_TrainGate>(this); }

void Vant_TrainGate::Start() {
    // The chain stops at the first empty reference, so one message names one field even if several
    // are unset.
    const char* missing = !train       ? "train"
                          : !rightSide ? "rightSide"
                          : !leftSide  ? "leftSide"
                          : !rightPos  ? "rightPos"
                          : !leftPos   ? "leftPos"
                          : !lastCart  ? "lastCart"
                                       : nullptr;
    if (missing)
        trayek::Log::Error("Vant_TrainGate on \"{}\": {} is not set; no train can cross", gameObject().name,
                           missing);
    if (posAnim.size() < gate.size())
        trayek::Log::Error(
            "Vant_TrainGate on \"{}\": posAnim holds {} controllers for {} gates; the gates "
            "without one move without an arm",
            gameObject().name, posAnim.size(), gate.size());
}

void Vant_TrainGate::OnEnable() { live_.push_back(trayek::Ref<Vant_TrainGate>(this)); }

void Vant_TrainGate::OnDisable() {
    // The same pass also drops references whose crossing no longer exists.
    live_.erase(
        std::remove_if(live_.begin(), live_.end(),
                       [this](const trayek::Ref<Vant_TrainGate>& r) { return !r || r.Get() == this; }),
        live_.end());
    // Sequences stop with the object; a new visit starts from scratch.
    closing_ = {};
    // A stale handle here would make StartOpening believe a sequence is still running, and the
    // blockers would not be raised.
    opening_ = {};
    lowering_ = false;
}

// Picks a crossing in three passes over the enabled ones: first the one whose adOffer is the last
// offered, then one with a train moving or a gate closing, and last the one that woke most
// recently. Returns null if none fits.
Vant_TrainGate* Vant_TrainGate::ForReward() {
    if (Vant_AdOffer* fired = Vant_AdOffer::lastOffered.Get())
        for (const trayek::Ref<Vant_TrainGate>& r : live_)
            if (Vant_TrainGate* g = r.Get(); g && g->adOffer.Get() == fired) return g;
    for (const trayek::Ref<Vant_TrainGate>& r : live_)
        if (Vant_TrainGate* g = r.Get(); g && (g->isProcess || g->Closing())) return g;
    // Checked against live_ because the crossing that woke last may have been disabled since.
    if (Vant_TrainGate* last = _instance.Get())
        for (const trayek::Ref<Vant_TrainGate>& r : live_)
            if (r.Get() == last) return last;
    return nullptr;
}

bool Vant_TrainGate::SkipLiveTrain() {
    Vant_TrainGate* g = ForReward();
    if (!g) return false;
    g->SkipTrain();
    return true;
}

void Vant_TrainGate::SetTrain() {
    trayek::GameObject* t = train.Get();
    trayek::Transform *right = rightSide.Get(), *left = leftSide.Get();
    trayek::Transform *rPos = rightPos.Get(), *lPos = leftPos.Get();
    if (!t || !right || !left || !rPos || !lPos) {
        trayek::Log::Error("Vant_TrainGate on \"{}\": SetTrain without its train, track ends and checkpoints",
                           gameObject().name);
        return;
    }
    // Draws from 0 to 5 start the train on the right, which makes that side the more frequent one.
    const bool fromRight = trayek::Random::Range(0, 10) < 6;
    const glm::vec3 startAt = fromRight ? right->position() : left->position();
    // Two goals lie on the far side: targetPosition is the track end where the train vanishes, and
    // targetPos is the checkpoint its last cart must near for the gates to open. A train from the
    // right gets the left end and leftPos.
    targetPosition = fromRight ? left->position() : right->position();
    targetPos = fromRight ? lPos->position() : rPos->position();
    // Placed before it is activated, so it does not show at the spot where the previous run left
    // it, and before LookAt, which depends on where it stands.
    t->transform().SetPosition(startAt);
    t->SetActive(true);
    t->transform().LookAt(targetPosition);
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write(
            "train",
            {{"crossing", gameObject().name}, {"action", "sent"}, {"from", fromRight ? "right" : "left"}});
    StartClosing();
}

void Vant_TrainGate::StartClosing() {
    // A second call restarts the warning from the beginning instead of letting two sequences run
    // side by side.
    if (closing_) StopCoroutine(closing_);
    closing_ = StartCoroutine(CloseGate());
}

void Vant_TrainGate::StartOpening() {
    // Restarted on every frame the last cart is near: the arms start over, and the blockers rise
    // once, a second after the first start.
    if (opening_) {
        if (trayek::AudioSource* bell = warningSignal.Get()) bell->Stop();
        PlayArms(-1, 1, false);
        return;
    }
    opening_ = StartCoroutine(OpenGate());
}

void Vant_TrainGate::PlayArms(float multiplier, float from, bool blink) {
    // Every controller is driven: the signals follow the arms. A list shorter than the blockers'
    // drives what it has.
    for (const trayek::Ref<trayek::Animator>& r : posAnim) {
        trayek::Animator* a = r.Get();
        if (!a) continue;
        a->SetFloat("multiplier", multiplier);
        a->Play("Gate", 0, from);
        a->SetBool("boolBlink", blink);
    }
}

void Vant_TrainGate::SetGateHeight(float height) {
    for (const trayek::Ref<trayek::GameObject>& r : gate)
        if (trayek::GameObject* g = r.Get()) {
            // Only the local height changes, so each blocker keeps its place across the road.
            glm::vec3 p = g->transform().localPosition();
            p.y = height;
            g->transform().SetLocalPosition(p);
        }
}

void Vant_TrainGate::Hold(bool on) {
    for (const trayek::Ref<trayek::GameObject>& r : holdZones)
        if (trayek::GameObject* g = r.Get()) g->SetActive(on);
}

bool Vant_TrainGate::LowerClearGates() {
    static const uint32_t vehicles = trayek::LayerMask::GetMask("Player", "Vehicle");
    bool all = true;
    for (const trayek::Ref<trayek::GameObject>& r : gate) {
        trayek::GameObject* g = r.Get();
        if (!g) continue;
        trayek::Transform& t = g->transform();
        glm::vec3 p = t.localPosition();
        // Exact comparison works because a lowered blocker was given this very constant. Repeated
        // calls therefore test just the blockers still up.
        if (p.y == kClosedHeight) continue;
        p.y = kClosedHeight;
        // A blocker put down onto a car would throw it off the road: it waits until the car is
        // through or has backed off.
        trayek::Transform* parent = t.parent();
        // The overlap test needs a world position, hence the parent's transform. Raising the
        // centre by the sphere's own radius makes the sphere rest on the target point instead of
        // reaching below it.
        const glm::vec3 at = (parent ? parent->TransformPoint(p) : p) + glm::vec3(0, kBlockerClearance, 0);
        if (trayek::Physics::CheckSphere(at, kBlockerClearance, vehicles, trayek::QueryTriggers::Ignore)) {
            // One occupied spot does not hold up the others: the loop goes on, and the false
            // result asks for another try.
            all = false;
            continue;
        }
        t.SetLocalPosition(p);
    }
    return all;
}

trayek::Routine Vant_TrainGate::CloseGate() {
    if (trayek::AudioSource* bell = warningSignal.Get()) bell->Play();
    PlayArms(1, 0.1f, true);
    Hold(true);
    co_await trayek::Wait(kWarning);
    // If a spot is occupied, lowering_ stays true and Update retries each frame; the sequence
    // itself does not wait for it.
    lowering_ = !LowerClearGates();
    co_await trayek::Wait(kClosed);
    // From here Update moves the train; until now it has stood at its starting end.
    isProcess = true;
    if (trayek::AudioSource* horn = trainHorn.Get()) horn->Play();
    // An empty handle marks the sequence as finished, so StartClosing and SkipTrain do not try to
    // stop it.
    closing_ = {};
}

trayek::Routine Vant_TrainGate::OpenGate() {
    // Must come first: otherwise Update could still lower a blocker while the crossing is opening.
    lowering_ = false;
    Hold(false);
    if (trayek::AudioSource* bell = warningSignal.Get()) bell->Stop();
    PlayArms(-1, 1, false);
    co_await trayek::Wait(kRaiseDelay);
    // The arms and hold zones react at once, while the blockers follow together after kRaiseDelay.
    SetGateHeight(kOpenHeight);
    opening_ = {};
}

void Vant_TrainGate::Update() {
    // Runs before the isProcess test because blockers may still be waiting while the train has yet
    // to start.
    if (lowering_) lowering_ = !LowerClearGates();
    if (!isProcess) return;
    trayek::GameObject* t = train.Get();
    if (!t) {
        isProcess = false;
        return;
    }
    trayek::Transform& tt = t->transform();
    // The step is scaled by frame time and stops at the target without overshooting: at speed 20,
    // a frame of 0.02 s moves the train 0.4 units.
    tt.SetPosition(
        trayek::Mathf::MoveTowards(tt.position(), targetPosition, speed * trayek::Time::deltaTime()));
    if (glm::distance(tt.position(), targetPosition) < kArrived) {
        t->SetActive(false);
        isProcess = false;
    }
    // This follows the arrival block, so the frame in which the train arrives still counts. Later
    // frames return at the top, so the checkpoint has to lie where the last cart comes within
    // kClearance of it by then.
    if (trayek::Transform* cart = lastCart.Get();
        cart && glm::distance(cart->position(), targetPos) < kClearance)
        StartOpening();
}

void Vant_TrainGate::SkipTrain() {
    lowering_ = false;
    // A closing sequence left running would set isProcess after the skip and send the hidden train
    // across.
    if (closing_) {
        StopCoroutine(closing_);
        closing_ = {};
    }
    if (trayek::GameObject* t = train.Get()) t->SetActive(false);
    if (Vant_AdOffer* offer = adOffer.Get()) {
        offer->HideVideoAd();
        offer->canOffer = false;
    }
    isProcess = false;
    if (trayek::GameTrace::Enabled())
        trayek::GameTrace::Write("train", {{"crossing", gameObject().name}, {"action", "skipped"}});
    // If an opening is already under way, this replays the arms and leaves the running sequence to
    // raise the blockers.
    StartOpening();
}
