#pragma once
// Plays an animation controller on its object: holds the parameter values, the state it is in and a
// cross-fade in progress, follows the controller's transitions, moves the child objects named by the
// state's tracks and sends the state's key-frame events. It evaluates once per frame after the frame's
// Update calls, delayed calls and sequences (so a parameter set anywhere in a frame counts in that
// frame), on game time (time scale) times `speed`.
//
// There is one layer: layer arguments take 0 or -1 (the first layer). Play and CrossFade take effect
// at once. Unless `keepStateOnDisable` is set, an animator that becomes inactive returns to its
// default state with every parameter at its default, as a pooled figure expects when it comes back.
#include "platform/anim/AnimatorController.h"
#include "platform/anim/AnimatorStateInfo.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace trayek {

class Animator : public Component {
public:
    std::string controller;  // the controller's name: content/animators/<name>.json or a registered one
    float speed = 1;
    bool applyRootMotion = false;
    bool keepStateOnDisable = false;

    // The controller in use, loaded on first need; none when `controller` names nothing usable.
    const AnimatorController* runtimeController();
    // Uses a code-built controller (compiled here if it is not yet); `controller` takes its name.
    void SetController(std::shared_ptr<const AnimatorController> c);

    // Parameters by name. An unknown name, or one of another type, writes one error line naming this
    // object and the parameter and changes nothing (reads give 0 / false). GetBool also reads a trigger.
    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    void SetTrigger(const std::string& name);  // stays set until a transition consumes it
    void ResetTrigger(const std::string& name);
    float GetFloat(std::string_view name);
    int GetInteger(std::string_view name);
    bool GetBool(std::string_view name);
    bool HasParameter(std::string_view name);
    bool HasState(int layer, std::string_view stateName);

    // Jumps to the state at the normalised time, ending any cross-fade.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = 0);
    // Blends from the current state into `stateName` (started at normalizedTime) over `duration`
    // seconds of animator time; a duration of 0 is a Play.
    void CrossFade(std::string_view stateName, float duration, int layer = -1, float normalizedTime = 0);

    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer = 0);
    AnimatorStateInfo GetNextAnimatorStateInfo(int layer = 0);  // empty unless in a cross-fade
    bool IsInTransition(int layer = 0);

    // Advances by `deltaTime` seconds (before `speed`); the engine calls it each frame with Time::deltaTime.
    void Evaluate(float deltaTime);
    // Finds the tracks' objects again and takes their current poses as the rest poses (otherwise the
    // poses they had when first bound stay the rest poses, also across a change of controller).
    void Rebind();

protected:
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct ParamValue {
        float f = 0;
        int i = 0;
        bool b = false;
    };
    struct Playing {
        int state = -1;
        float time = 0;  // normalised, unbounded
    };
    struct Binding {
        std::string path;
        Ref<Transform> target;
        glm::vec3 restPosition{0.0f};
        glm::quat restRotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 restScale{1.0f};
        bool hasRest = false;
        glm::vec3 value[3]{};  // this frame's offsets by property
        bool has[3] = {false, false, false};
    };
    // Bound objects belong to one object tree: a copy of the animator binds its own tree again, keeping
    // the rest poses by path (the original may have been mid-animation when it was copied).
    struct Bindings {
        std::vector<Binding> list;
        std::vector<std::vector<int>> byTrack;  // [state][track] -> index in list
        bool bound = false;
        Bindings() = default;
        Bindings(const Bindings& other) : list(other.list) { Unbind(); }
        Bindings& operator=(const Bindings& other) {
            list = other.list;
            Unbind();
            return *this;
        }
        void Unbind() {
            for (Binding& b : list) b.target = Ref<Transform>();
            byTrack.clear();
            bound = false;
        }
    };

    bool Ready();
    void ResetRuntime();
    const AnimatorController::Parameter* Param(std::string_view name, AnimatorController::ParameterType type,
                                               const char* asked, int& index);
    bool CheckLayer(int layer, const char* call);
    int StateOrError(std::string_view stateName);
    float StateSpeed(int state) const;
    float Advance(Playing& p, float dt) const;
    bool ExitReached(const AnimatorController::Transition& t, float prev, float now) const;
    bool ConditionsHold(const AnimatorController::Transition& t) const;
    int FindTransition(float prev, float now) const;
    void Fire(int transition);
    bool FireEvents(const Playing& p, float prev);  // false when an event changed the animator's state
    void Bind();
    void ApplyPose();
    AnimatorStateInfo Info(const Playing& p) const;

    std::shared_ptr<const AnimatorController> ctrl_;
    std::string loadedName_;
    bool loadTried_ = false;
    std::vector<ParamValue> values_;
    Playing current_;
    Playing next_;
    bool inTransition_ = false;
    float transitionElapsed_ = 0;
    float transitionDuration_ = 0;
    uint32_t generation_ = 0;  // bumped by every change of state, so events can tell
    Bindings bindings_;
};

}  // namespace trayek
