/*
 * Plays a state machine of one layer on the object and its children. Each LateUpdate runs
 * Evaluate, which advances the playing times, sends the events passed, ends a fade or looks for a
 * transition, and then writes the pose. The parameter setters only store values, which the
 * transition search reads later. The controller is looked up by name when Ready is first asked, so
 * public calls go through Ready before they touch it. generation_ rises whenever the playing state
 * changes, which is how an event loop notices that a handler has switched states.
 */
#include "platform/anim/Animator.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"

#include <cmath>

namespace trayek {

using PType = AnimatorController::ParameterType;
using Mode = AnimatorController::ConditionMode;

namespace {
const char* Kind(PType t) {
    switch (t) {
        case PType::Float:
            return "float";
        case PType::Int:
            return "int";
        case PType::Bool:
            return "bool";
        case PType::Trigger:
            return "trigger";
    }
    return "?";
}
}  // namespace

const AnimatorController* Animator::runtimeController() { return Ready() ? ctrl_.get() : nullptr; }

// Installs a controller directly. One that is not compiled is copied first, because the given one
// is const and may be shared. If compiling fails, the previous controller and its running state
// stay in place; null removes the controller.
void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
    if (c && !c->compiled()) {
        auto copy = std::make_shared<AnimatorController>(*c);
        std::string error;
        if (!copy->Compile(error)) {
            Log::Error("Animator on \"{}\": controller \"{}\": {}", gameObject().name, c->name, error);
            return;
        }
        c = std::move(copy);
    }
    ctrl_ = std::move(c);
    controller = ctrl_ ? ctrl_->name : std::string();
    // Ready compares these two names and would otherwise replace the controller just given with
    // one looked up by name.
    loadedName_ = controller;
    loadTried_ = true;
    ResetRuntime();
    bindings_.Unbind();
}

// Looks a name up once: a failed lookup is not repeated until the controller field changes.
// Writing another name into that field is therefore enough to swap controllers, and the next call
// here resets parameters and state.
bool Animator::Ready() {
    if (!loadTried_ || loadedName_ != controller) {
        loadTried_ = true;
        loadedName_ = controller;
        ctrl_ = controller.empty() ? nullptr : AnimatorController::Find(controller);
        ResetRuntime();
        bindings_.Unbind();
    }
    return ctrl_ != nullptr;
}

void Animator::ResetRuntime() {
    values_.clear();
    inTransition_ = false;
    transitionElapsed_ = transitionDuration_ = 0;
    next_ = Playing();
    current_ = Playing();
    // Raised before the null check, so that an event loop under way also stops when the controller
    // is taken away.
    ++generation_;
    if (!ctrl_) return;
    values_.resize(ctrl_->parameters.size());
    for (size_t i = 0; i < values_.size(); ++i) {
        const AnimatorController::Parameter& p = ctrl_->parameters[i];
        values_[i].f = p.defaultFloat;
        values_[i].i = p.defaultInt;
        // A trigger starts unset even if its default says true.
        values_[i].b = p.type == PType::Bool && p.defaultBool;
    }
    current_.state = ctrl_->defaultStateIndex();
}

// The common check behind the typed setters and getters. It logs and returns null for a missing
// controller, an unknown name or a different type; callers may use index only when the result is
// not null.
const AnimatorController::Parameter* Animator::Param(std::string_view name, PType type, const char* asked,
                                                     int& index) {
    if (!Ready()) {
        Log::Error("Animator on \"{}\" has no controller; parameter \"{}\" ignored", gameObject().name, name);
        return nullptr;
    }
    index = ctrl_->FindParameter(name);
    if (index < 0) {
        Log::Error("Animator on \"{}\": no parameter \"{}\"", gameObject().name, name);
        return nullptr;
    }
    const AnimatorController::Parameter& p = ctrl_->parameters[size_t(index)];
    if (p.type != type) {
        Log::Error("Animator on \"{}\": parameter \"{}\" is a {}, not a {}", gameObject().name, name,
                   Kind(p.type), asked);
        return nullptr;
    }
    return &p;
}

void Animator::SetFloat(std::string_view name, float value) {
    int i = -1;
    if (Param(name, PType::Float, "float", i)) values_[size_t(i)].f = value;
}
void Animator::SetInteger(std::string_view name, int value) {
    int i = -1;
    if (Param(name, PType::Int, "int", i)) values_[size_t(i)].i = value;
}
void Animator::SetBool(std::string_view name, bool value) {
    int i = -1;
    if (Param(name, PType::Bool, "bool", i)) values_[size_t(i)].b = value;
}
// The trigger stays set across frames until a transition that lists it fires, ResetTrigger clears
// it or the runtime is reset.
void Animator::SetTrigger(const std::string& name) {
    int i = -1;
    if (Param(name, PType::Trigger, "trigger", i)) values_[size_t(i)].b = true;
}
void Animator::ResetTrigger(const std::string& name) {
    int i = -1;
    if (Param(name, PType::Trigger, "trigger", i)) values_[size_t(i)].b = false;
}
// A failed lookup is logged and reads as 0, so 0 does not prove that the parameter exists.
float Animator::GetFloat(std::string_view name) {
    int i = -1;
    return Param(name, PType::Float, "float", i) ? values_[size_t(i)].f : 0.0f;
}
int Animator::GetInteger(std::string_view name) {
    int i = -1;
    return Param(name, PType::Int, "int", i) ? values_[size_t(i)].i : 0;
}
bool Animator::GetBool(std::string_view name) {
    // Triggers are read here first, since Param would reject them as the wrong type. Without a
    // controller the index stays -1 and Param logs the error.
    int i = Ready() ? ctrl_->FindParameter(name) : -1;
    if (i >= 0 && ctrl_->parameters[size_t(i)].type == PType::Trigger) return values_[size_t(i)].b;
    return Param(name, PType::Bool, "bool", i) ? values_[size_t(i)].b : false;
}
bool Animator::HasParameter(std::string_view name) { return Ready() && ctrl_->FindParameter(name) >= 0; }
// Asks without logging, unlike StateOrError, so it suits a test before Play.
bool Animator::HasState(int layer, std::string_view stateName) {
    return (layer == 0 || layer == -1) && Ready() && ctrl_->FindState(stateName) >= 0;
}

// Both 0 and -1 mean the single layer; any other number is logged and the call has no effect.
bool Animator::CheckLayer(int layer, const char* call) {
    if (layer == 0 || layer == -1) return true;
    Log::Error("Animator on \"{}\": {} on layer {}, but it has only layer 0", gameObject().name, call, layer);
    return false;
}

int Animator::StateOrError(std::string_view stateName) {
    if (!Ready()) {
        Log::Error("Animator on \"{}\" has no controller; state \"{}\" not played", gameObject().name,
                   stateName);
        return -1;
    }
    int s = ctrl_->FindState(stateName);
    if (s < 0) Log::Error("Animator on \"{}\": no state \"{}\"", gameObject().name, stateName);
    return s;
}

// Jumps at once and drops a running fade. Playing the current state again restarts it at
// normalizedTime, where 0.5 is half a run. The pose is written here, without waiting for the next
// Evaluate.
void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    if (!CheckLayer(layer, "Play")) return;
    int s = StateOrError(stateName);
    if (s < 0) return;
    current_ = Playing{s, normalizedTime};
    inTransition_ = false;
    ++generation_;
    ApplyPose();
}

void Animator::CrossFade(std::string_view stateName, float duration, int layer, float normalizedTime) {
    // The negated test also sends a NaN duration to Play, and it keeps zero out of the division by
    // the duration in ApplyPose.
    if (!(duration > 0)) return Play(stateName, layer, normalizedTime);
    if (!CheckLayer(layer, "CrossFade")) return;
    int s = StateOrError(stateName);
    if (s < 0) return;
    if (inTransition_) current_ = next_;  // the fade under way is cut short at its destination
    next_ = Playing{s, normalizedTime};
    inTransition_ = true;
    transitionElapsed_ = 0;
    transitionDuration_ = duration;
    ++generation_;
    ApplyPose();
}

AnimatorStateInfo Animator::Info(const Playing& p) const {
    AnimatorStateInfo info;
    if (!ctrl_ || p.state < 0) return info;
    const AnimatorController::State& s = ctrl_->states[size_t(p.state)];
    info.name = s.name;
    info.motion = s.motion;
    // The time is not wrapped: 2.25 means a quarter of the way into the third run of a loop.
    info.normalizedTime = p.time;
    info.length = s.length;
    info.speed = StateSpeed(p.state);
    info.loop = s.loop;
    return info;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layer) {
    if (!CheckLayer(layer, "GetCurrentAnimatorStateInfo") || !Ready()) return {};
    return Info(current_);
}

AnimatorStateInfo Animator::GetNextAnimatorStateInfo(int layer) {
    if (!CheckLayer(layer, "GetNextAnimatorStateInfo") || !Ready() || !inTransition_) return {};
    return Info(next_);
}

bool Animator::IsInTransition(int layer) {
    return CheckLayer(layer, "IsInTransition") && Ready() && inTransition_;
}

// The state's own speed times its optional parameter: 2 with a parameter of 0.5 gives 1. A
// negative product runs the state backward.
float Animator::StateSpeed(int state) const {
    const AnimatorController::State& s = ctrl_->states[size_t(state)];
    float multiplier = s.speedParameterIndex >= 0 ? values_[size_t(s.speedParameterIndex)].f : 1.0f;
    return s.speed * multiplier;
}

// Times count runs, not seconds: 0.5 s at speed 1 in a state of length 2 adds 0.25. The time
// before the step is returned, because events and exit times are judged on the span between the
// two.
float Animator::Advance(Playing& p, float dt) const {
    float prev = p.time;
    p.time += dt * StateSpeed(p.state) / ctrl_->states[size_t(p.state)].length;
    return prev;
}

// Exit times count while the state runs forward: a loop passes its exit point once per run (an exit
// time of 1 is the end of each run), a state that plays once reaches it and stays past it.
bool Animator::ExitReached(const AnimatorController::Transition& t, float prev, float now) const {
    if (!t.hasExitTime) return true;
    if (!(now > prev)) return false;
    const AnimatorController::State& s = ctrl_->states[size_t(current_.state)];
    // With exit time 0.75, a step from 1.7 to 1.8 compares floor(1.05) = 1 with floor(0.95) = 0
    // and passes. If the conditions fail in that step, the loop must come round again. An exit
    // time above 1 uses the last line instead and stays reached.
    if (s.loop && t.exitTime <= 1) return std::floor(now - t.exitTime) > std::floor(prev - t.exitTime);
    return now >= t.exitTime;
}

// All conditions must hold; an empty list holds at once.
bool Animator::ConditionsHold(const AnimatorController::Transition& t) const {
    for (const AnimatorController::Condition& c : t.conditions) {
        const ParamValue& v = values_[size_t(c.parameterIndex)];
        const PType type = ctrl_->parameters[size_t(c.parameterIndex)].type;
        const float x = type == PType::Int ? float(v.i) : v.f;
        bool holds = false;
        switch (c.mode) {
            case Mode::If:
                holds = v.b;
                break;
            case Mode::IfNot:
                holds = !v.b;
                break;
            case Mode::Greater:
                holds = x > c.threshold;
                break;
            case Mode::Less:
                holds = x < c.threshold;
                break;
            case Mode::Equals:
                // Compares whole numbers, so a threshold of 2.7 counts as 2.
                holds = v.i == int(c.threshold);
                break;
            case Mode::NotEqual:
                holds = v.i != int(c.threshold);
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Any State transitions first, then the current state's, each list in the controller's order.
int Animator::FindTransition(float prev, float now) const {
    // The first match wins, so the order in the controller is the priority.
    for (int i : ctrl_->AnyStateTransitions()) {
        const AnimatorController::Transition& t = ctrl_->transitions[size_t(i)];
        // Otherwise a condition that stays true could restart its own target state again and
        // again.
        if (t.toIndex == current_.state && !t.canTransitionToSelf) continue;
        if (ExitReached(t, prev, now) && ConditionsHold(t)) return i;
    }
    for (int i : ctrl_->TransitionsFrom(current_.state)) {
        const AnimatorController::Transition& t = ctrl_->transitions[size_t(i)];
        if (ExitReached(t, prev, now) && ConditionsHold(t)) return i;
    }
    return -1;
}

void Animator::Fire(int transition) {
    const AnimatorController::Transition& t = ctrl_->transitions[size_t(transition)];
    // Every trigger named in the conditions is used up here, so setting it once does not fire a
    // second transition later.
    for (const AnimatorController::Condition& c : t.conditions)
        if (ctrl_->parameters[size_t(c.parameterIndex)].type == PType::Trigger)
            values_[size_t(c.parameterIndex)].b = false;
    ++generation_;
    if (t.duration <= 0) {
        current_ = Playing{t.toIndex, t.offset};
        return;
    }
    // The old state stays in current_ and keeps advancing until the fade ends.
    next_ = Playing{t.toIndex, t.offset};
    inTransition_ = true;
    transitionElapsed_ = 0;
    transitionDuration_ = t.duration;
}

// Sends the events that p passed between prev and its present time, each at most once per call
// even if several runs went by. False means that a handler changed what is playing, and the caller
// must then drop the rest of its step.
bool Animator::FireEvents(const Playing& p, float prev) {
    const AnimatorController::State& s = ctrl_->states[size_t(p.state)];
    if (s.events.empty() || p.time == prev) return true;
    const uint32_t generation = generation_;
    const std::shared_ptr<const AnimatorController> keep = ctrl_;  // an event may swap the controller
    const bool forward = p.time > prev;
    for (size_t i = 0; i < s.events.size(); ++i) {
        const AnimatorController::Event& e = s.events[i];
        // Event times are in seconds; x is the same point as a fraction of a run, so 0.5 s in a
        // length of 2 becomes 0.25.
        const float x = e.time / s.length;
        bool passed;
        // With x = 0.25, a step from 1.2 to 1.3 gives ceil(0.95) + 0.25 = 1.25, which is below
        // 1.3, so the event fires.
        if (s.loop) {
            // Some run n has its event point n + x inside [prev, now) going forward, (now, prev] backward.
            passed = forward ? std::ceil(prev - x) + x < p.time : std::floor(prev - x) + x > p.time;
        } else {
            // One end of the span is left out, so an event exactly on a step's border fires in one
            // step, not in both. An event at x = 1 still fires, as the time runs on past 1.
            passed = forward ? prev <= x && x < p.time : p.time < x && x <= prev;
        }
        if (!passed) continue;
        gameObject().SendMessage(e.operation, e.argument);
        // The remaining events belong to a state that is no longer the one playing.
        if (generation != generation_) return false;
    }
    return true;
}

void Animator::Evaluate(float deltaTime) {
    if (!Ready()) return;
    const float dt = deltaTime * speed;
    const float prev = Advance(current_, dt);
    // After a handler switched states, prev no longer belongs to current_, so transitions wait for
    // the next call.
    if (!FireEvents(current_, prev)) return;
    if (inTransition_) {
        const float nextPrev = Advance(next_, dt);
        if (!FireEvents(next_, nextPrev)) return;
        // The absolute value lets a fade finish at negative speed too; at speed 0 it stands still.
        transitionElapsed_ += std::fabs(dt);
        if (transitionElapsed_ >= transitionDuration_) {
            // The new state keeps the time it gained during the fade. Transitions are not searched
            // while a fade runs, nor in the step that ends it.
            current_ = next_;
            inTransition_ = false;
            ++generation_;
        }
    } else if (int t = FindTransition(prev, current_.time); t >= 0) {
        Fire(t);
    }
    ApplyPose();
}

void Animator::LateUpdate() { Evaluate(Time::deltaTime()); }

// Parameters and state go back to their defaults, but the transforms keep the last pose, since
// nothing is applied here.
void Animator::OnDisable() {
    if (keepStateOnDisable || !ctrl_) return;
    ResetRuntime();
}

void Animator::Rebind() {
    // With the list emptied, the next Bind finds no earlier rest values and takes the present
    // local transforms as the rest pose. The playing state and its time are kept.
    bindings_.list.clear();
    bindings_.Unbind();
    if (Ready()) ApplyPose();
}

// Finds the transform for each track path, with one binding per path shared by all states. Rest
// values known from an earlier binding are kept, because the transform may be showing an animated
// pose: with rest 1 and offset 2 it stands at 3, and taking 3 as the rest would move it to 5.
void Animator::Bind() {
    std::vector<Binding> previous = std::move(bindings_.list);
    bindings_.list.clear();
    bindings_.byTrack.assign(ctrl_->states.size(), {});
    bindings_.bound = true;
    for (size_t s = 0; s < ctrl_->states.size(); ++s) {
        const AnimatorController::State& state = ctrl_->states[s];
        for (const AnimatorController::Track& track : state.tracks) {
            int index = -1;
            for (size_t b = 0; b < bindings_.list.size() && index < 0; ++b)
                if (bindings_.list[b].path == track.path) index = int(b);
            if (index < 0) {
                Binding b;
                b.path = track.path;
                // An empty path means the animator's own transform.
                Transform* t = track.path.empty() ? &transform() : transform().Find(track.path);
                if (t) {
                    b.target = Ref<Transform>(t);
                    const Binding* known = nullptr;
                    for (const Binding& p : previous)
                        if (p.path == track.path && p.hasRest) known = &p;
                    b.restPosition = known ? known->restPosition : t->localPosition();
                    b.restRotation = known ? known->restRotation : t->localRotation();
                    b.restScale = known ? known->restScale : t->localScale();
                    b.hasRest = true;
                } else {
                    Log::Error("Animator on \"{}\": state \"{}\" animates \"{}\", which is not a child of it",
                               gameObject().name, state.name, track.path);
                }
                // A path that was not found gets an entry too, without a target, so its error
                // comes once per Bind and the track numbering stays intact.
                index = int(bindings_.list.size());
                bindings_.list.push_back(std::move(b));
            }
            // Entry i belongs to track i of state s; ApplyPose relies on the two lists having the
            // same order.
            bindings_.byTrack[s].push_back(index);
        }
    }
}

// Samples the current state's tracks and, during a cross-fade, blends the next state's over them by
// the fade's progress; a property only one side animates takes that side's value.
void Animator::ApplyPose() {
    if (!ctrl_ || current_.state < 0) return;
    if (!bindings_.bound) Bind();
    if (bindings_.list.empty()) return;
    for (Binding& b : bindings_.list) b.has[0] = b.has[1] = b.has[2] = false;
    auto sample = [&](const Playing& p, float weight) {
        const AnimatorController::State& s = ctrl_->states[size_t(p.state)];
        // A loop uses the fraction of its run, so 2.25 becomes 0.25 and -0.25 becomes 0.75. A
        // state that plays once holds its first or last pose outside 0 to 1.
        float t = s.loop ? p.time - std::floor(p.time) : Mathf::Clamp01(p.time);
        float seconds = t * s.length;
        for (size_t i = 0; i < s.tracks.size(); ++i) {
            Binding& b = bindings_.list[size_t(bindings_.byTrack[size_t(p.state)][i])];
            // The property's number picks the slot: 0 position, 1 rotation, 2 scale, as read
            // further down.
            const int prop = int(s.tracks[i].property);
            glm::vec3 v = s.tracks[i].Sample(seconds);
            // The first value for a slot is taken whole and a later one is mixed in: 10 and then
            // 20 at weight 0.25 gives 12.5. Rotations are still Euler angles here and are mixed
            // angle by angle.
            b.value[prop] = b.has[prop] ? b.value[prop] + (v - b.value[prop]) * weight : v;
            b.has[prop] = true;
        }
    };
    sample(current_, 1.0f);
    // The current state must be sampled first, as the weight belongs to the next one. At 0.1 s
    // into a fade of 0.4 s it is 0.25.
    if (inTransition_) sample(next_, Mathf::Clamp01(transitionElapsed_ / transitionDuration_));
    for (Binding& b : bindings_.list) {
        Transform* t = b.target.Get();
        if (!t) continue;
        if (b.has[0]) {
            // Position tracks are offsets added to the rest pose, rotations are turned on from it,
            // and scales multiply it.
            glm::vec3 p = b.restPosition + b.value[0];
            if (p != t->localPosition()) t->SetLocalPosition(p);
        }
        if (b.has[1]) {
            glm::quat r = glm::normalize(b.restRotation * Mathf::Euler(b.value[1]));
            // The absolute dot product treats q and -q as the same rotation. A difference below
            // roughly 0.05 degrees is not written.
            if (std::fabs(glm::dot(r, t->localRotation())) < 1.0f - 1e-7f) t->SetLocalRotation(r);
        }
        if (b.has[2]) {
            glm::vec3 s = b.restScale * b.value[2];
            if (s != t->localScale()) t->SetLocalScale(s);
        }
    }
}

REGISTER_COMPONENT(Animator, Component)
    .Field("controller", &Animator::controller)
    .Field("speed", &Animator::speed)
    .Field("applyRootMotion", &Animator::applyRootMotion)
    .Field("keepStateOnDisable", &Animator::keepStateOnDisable)
    .Operation("SetTrigger", &Animator::SetTrigger)
    .Operation("ResetTrigger", &Animator::ResetTrigger)
    .Operation("Rebind", &Animator::Rebind);

}  // namespace trayek
