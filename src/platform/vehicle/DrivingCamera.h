#pragma once
// The camera that follows the player's vehicle. It moves its own object (a Camera component on
// the same object draws from there) through numbered views: 0 orbit around the vehicle, 1 the
// driver's eye in the cabin, 2 chase behind and above, 3 beside the door, 4 and up fixed views.
// It follows the vehicle's pose interpolated between physics steps, so it does not jitter when
// frames and physics steps do not line up.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/SceneEvent.h"
#include "platform/engine/StaticState.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>
#include <vector>

namespace trayek {

class Transform;

// What the current view is; views 4 and up are all Fixed.
enum class DrivingCameraMode { Orbit = 0, Cabin = 1, Chase = 2, Door = 3, Fixed = 4 };

class DrivingCamera : public Component {
public:
    static constexpr int kOrbitView = 0;
    static constexpr int kCabinView = 1;
    static constexpr int kChaseView = 2;
    static constexpr int kDoorView = 3;
    static constexpr int kFirstFixedView = 4;

    // Raised each time the camera changes to the cabin view, and to any other view (the "top"
    // views, seen from outside). Also raised for the view the camera starts in.
    static Static<Event<>> OnCabinView;
    static Static<Event<>> OnTopView;

    Ref<Transform> target;      // the vehicle's root; none: the root of this object's parent
    Ref<Transform> cabinPoint;  // the driver's eye; none: the target's child named cabinPointName
    std::string cabinPointName = "CabinPoint";
    Ref<Transform> doorPoint;  // beside the door, facing it; none: the child named doorPointName
    std::string doorPointName = "DoorPoint";
    std::vector<Ref<Transform>> fixedViews;  // views 4, 5, ...
    // With no fixed views listed, the target's child of this name (if any) is view 4.
    std::string fixedViewName = "FixedView";
    int startView = kChaseView;

    // Orbit view: distance and angles around the vehicle, turned by Orbit and Zoom input.
    float orbitDistance = 18;
    float orbitMinDistance = 8;
    float orbitMaxDistance = 40;
    float orbitPitch = 20;  // degrees above the horizon
    float orbitMinPitch = -5;
    float orbitMaxPitch = 80;
    float orbitSensitivity = 0.3f;  // degrees per unit of drag
    float zoomSensitivity = 1.0f;   // metres per unit of zoom
    float orbitTargetHeight = 1.8f;

    // Cabin view: drag looks around from the driver's seat within these limits.
    float cabinYawLimit = 120;
    float cabinPitchLimit = 40;
    float cabinSensitivity = 0.2f;

    // Chase view.
    float chaseDistance = 15;
    float chaseHeight = 5;
    float chaseLookHeight = 2;
    float chaseLookAhead = 0.4f;        // s of travel the camera looks ahead of the vehicle
    float chaseMaxLookAhead = 8;        // m
    float chaseTurnSmoothTime = 0.35f;  // s for the camera to swing behind a turning vehicle
    float chaseHeightSmoothTime = 0.3f;

    // Door view without a door point: a place in the vehicle's frame and the point it looks at.
    glm::vec3 doorViewOffset{-4.5f, 2.2f, 1.0f};
    glm::vec3 doorLookOffset{-1.2f, 1.4f, 3.6f};

    // Fixed views keep their own rotation, or turn to the vehicle when this is set.
    bool fixedViewsLookAtTarget = false;

    // Number of touches on the screen when the player began dragging (set by the HUD).
    int touchIndex = 0;

    SceneEvent OnEnterCabinView;
    SceneEvent OnEnterTopView;

    int currentView() const { return s_.currentView; }
    DrivingCameraMode mode() const;
    int viewCount() const { return kFirstFixedView + static_cast<int>(fixedViews.size()); }

    // Changes to view `view` (0..viewCount()-1); anything else is refused with an error line.
    void SwitchView(int view);
    void SetView(int view) { SwitchView(view); }
    // The next view in turn, skipping the door view, which belongs to the door.
    void NextView();
    // Puts the camera back behind the vehicle (chase heading, orbit and look angles reset) and
    // drops any smoothing, as after the vehicle was moved.
    void ResetCamera();
    // Drag input from the app: orbits in the orbit view, looks around in the cabin view.
    void Orbit(float dx, float dy);
    // Zoom input (positive: closer) for the orbit view.
    void Zoom(float delta);
    // A jolt of the view, 0..1 (a hard impact is 1): a small shake that dies away within about
    // half a second. The cabin view only tips a little and never moves the eye.
    void Shake(float strength);
    float shakeAmount() const { return s_.shake; }
    float shakeDistance = 0.35f;  // m of the strongest shake
    float shakeAngle = 1.5f;      // degrees of the strongest shake

protected:
    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    void LateUpdate() override;

private:
    Transform* Target();
    Transform* FindPoint(Ref<Transform>& point, const std::string& name);
    void RaiseViewEvents();
    // The target's pose between its last two physics steps, as drawn now.
    void TargetPose(Transform& t, glm::vec3& position, glm::quat& rotation);
    // A point fixed on the target, at the target's interpolated pose.
    void PoseOnTarget(Transform& t, const Transform& point, const glm::vec3& bodyPos,
                      const glm::quat& bodyRot, glm::vec3& position, glm::quat& rotation) const;
    void SnapHistory(Transform& t);

    // Run-time state. A copy of the camera starts afresh.
    struct State {
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }

        int currentView = kChaseView;
        bool viewEntered = false;  // the start view's events have been raised
        bool targetMissingLogged = false;
        bool snap = true;  // the next frame places the camera without smoothing

        // The target's pose after the last two physics steps.
        glm::vec3 prevPos{0.0f}, curPos{0.0f};
        glm::quat prevRot{1, 0, 0, 0}, curRot{1, 0, 0, 0};
        uint64_t poseVersion = 0;
        bool haveHistory = false;

        float orbitYaw = 0;  // relative to the vehicle's heading
        float cabinYaw = 0, cabinPitch = 0;
        float chaseYaw = 0, chaseYawVelocity = 0;
        float chaseY = 0, chaseYVelocity = 0;
        glm::vec3 lookAhead{0.0f}, lookAheadVelocity{0.0f};
        glm::vec3 lastBodyPos{0.0f};
        float shake = 0, shakeTime = 0;
    };
    State s_;
};

}  // namespace trayek
