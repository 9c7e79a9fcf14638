/*
 * Follows a target, usually a vehicle, and places this object's transform in an orbit, cabin,
 * door, fixed or chase view. FixedUpdate records the target's last two poses, and LateUpdate turns
 * them into a drawn pose through TargetPose, works out the view from it, adds any shake and writes
 * the transform once. The runtime state sits in s_, where the snap flag tells the next LateUpdate
 * to drop motion carried over from before. Start chooses the first view, and view events are
 * raised only from then on.
 */
#include "platform/vehicle/DrivingCamera.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>

namespace trayek {

// Raised for whichever camera changes view, just before that camera's own OnEnterCabinView or
// OnEnterTopView event.
Static<Event<>> DrivingCamera::OnCabinView;
Static<Event<>> DrivingCamera::OnTopView;

namespace {

// SmoothDamp for an angle in degrees, the short way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime, float dt) {
    // The goal may lie outside 0 to 360: from 350 towards 10 the difference is +20, so the damping
    // runs to 370 instead of back through 180. The stored angle may grow past a full turn, which
    // the next difference allows for.
    float goal = current + Mathf::DeltaAngle(current, target);
    return Mathf::SmoothDamp(current, goal, velocity, smoothTime, Mathf::Infinity, dt);
}

}  // namespace

// View numbers below kFirstFixedView are cast straight to the enum, so the enum's values must
// match the view constants. Every number from there on is a fixed view and differs only in its
// entry in fixedViews.
DrivingCameraMode DrivingCamera::mode() const {
    if (s_.currentView >= kFirstFixedView) return DrivingCameraMode::Fixed;
    return static_cast<DrivingCameraMode>(s_.currentView);
}

// Changes the view at once, but the camera moves in the next LateUpdate. A number out of range is
// logged and leaves the view as it was.
void DrivingCamera::SwitchView(int view) {
    if (view < 0 || view >= viewCount()) {
        Log::Error("DrivingCamera on '{}': there is no view {} (views are 0 to {})", gameObject().name, view,
                   viewCount() - 1);
        return;
    }
    // Choosing the current view again neither restarts the smoothing nor repeats the events.
    if (view == s_.currentView) return;
    s_.currentView = view;
    // The chase state is only updated while that view is drawn, so without a snap it would swing
    // in from wherever it was last left.
    s_.snap = true;
    // Before Start this stays silent; Start then sets the view from startView and announces it.
    if (s_.viewEntered) RaiseViewEvents();
}

void DrivingCamera::NextView() {
    int next = s_.currentView;
    // Steps with wrap-round, so the last view leads to view 0, and passes over the door view,
    // which has to be asked for through SwitchView. The count test keeps the loop from running
    // forever if there is just one view.
    do {
        next = (next + 1) % viewCount();
    } while (next == kDoorView && viewCount() > 1);
    SwitchView(next);
}

// Clears the look-round angles, the smoothing and the recorded poses, so nothing is blended across
// a jump of the target. The current view, orbitPitch and orbitDistance are kept.
void DrivingCamera::ResetCamera() {
    s_.orbitYaw = 0;
    s_.cabinYaw = s_.cabinPitch = 0;
    s_.chaseYawVelocity = s_.chaseYVelocity = 0;
    s_.lookAhead = s_.lookAheadVelocity = glm::vec3(0.0f);
    s_.haveHistory = false;
    s_.snap = true;
}

// Turns the view by a drag; the door, fixed and chase views ignore it. Orbit yaw wraps round the
// full circle while its pitch is clamped, and in the cabin both angles are clamped evenly about
// straight ahead.
void DrivingCamera::Orbit(float dx, float dy) {
    if (mode() == DrivingCameraMode::Orbit) {
        s_.orbitYaw = Mathf::Repeat(s_.orbitYaw + dx * orbitSensitivity, 360.0f);
        orbitPitch = Mathf::Clamp(orbitPitch - dy * orbitSensitivity, orbitMinPitch, orbitMaxPitch);
    } else if (mode() == DrivingCameraMode::Cabin) {
        s_.cabinYaw = Mathf::Clamp(s_.cabinYaw + dx * cabinSensitivity, -cabinYawLimit, cabinYawLimit);
        s_.cabinPitch =
            Mathf::Clamp(s_.cabinPitch - dy * cabinSensitivity, -cabinPitchLimit, cabinPitchLimit);
    }
}

// A positive delta moves the camera closer. It changes orbitDistance in any view, but only the
// orbit view shows the effect.
void DrivingCamera::Zoom(float delta) {
    orbitDistance = Mathf::Clamp(orbitDistance - delta * zoomSensitivity, orbitMinDistance, orbitMaxDistance);
}

// The target may have moved while the camera was off, so old poses and smoothing are dropped.
void DrivingCamera::OnEnable() {
    s_.snap = true;
    s_.haveHistory = false;
    // Coming back after the first start: announce the view again, listeners may have changed.
    if (s_.viewEntered) RaiseViewEvents();
}

void DrivingCamera::Start() {
    // The name is only used when no fixed views were assigned. The view is added before startView
    // is checked, so that startView can select it.
    if (fixedViews.empty()) {
        Ref<Transform> named;
        if (FindPoint(named, fixedViewName)) fixedViews.push_back(named);
    }
    if (startView >= 0 && startView < viewCount()) {
        s_.currentView = startView;
    } else {
        Log::Error(
            "DrivingCamera on '{}': startView {} is not a view (views are 0 to {}); using the chase view",
            gameObject().name, startView, viewCount() - 1);
        s_.currentView = kChaseView;
    }
    // Start sets the view without SwitchView, so it raises the first events itself and lets later
    // switches raise theirs.
    s_.viewEntered = true;
    RaiseViewEvents();
}

// All views other than the cabin count as the top view, so going from chase to orbit raises the
// top view events again.
void DrivingCamera::RaiseViewEvents() {
    if (mode() == DrivingCameraMode::Cabin) {
        OnCabinView.Raise();
        OnEnterCabinView.Invoke();
    } else {
        OnTopView.Raise();
        OnEnterTopView.Invoke();
    }
}

// Without an assigned target the camera follows the root of the hierarchy it is attached to. That
// fallback is looked up on each call and not stored, so it follows a change of parent.
Transform* DrivingCamera::Target() {
    if (Transform* t = target.Get()) return t;
    if (Transform* p = transform().parent()) return p->root();
    // This is called every step and every frame, so the error is logged only once.
    if (!s_.targetMissingLogged) {
        s_.targetMissingLogged = true;
        Log::Error("DrivingCamera on '{}': no target to follow", gameObject().name);
    }
    return nullptr;
}

// Returns the assigned point while it exists, else searches below the target by name and stores
// the result in `point`. The target itself never matches. Null when there is no target, no name or
// no match.
Transform* DrivingCamera::FindPoint(Ref<Transform>& point, const std::string& name) {
    if (Transform* p = point.Get()) return p;
    Transform* t = Target();
    if (!t || name.empty()) return nullptr;
    // Search the target's hierarchy once; found points are kept in the field.
    std::vector<Transform*> stack{t};
    // The last child pushed is taken first, so among points of the same name one in a later
    // sibling's branch wins.
    while (!stack.empty()) {
        Transform* c = stack.back();
        stack.pop_back();
        if (c != t && c->gameObject().name == name) {
            point = Ref<Transform>(c);
            return c;
        }
        for (Transform* child : c->children()) stack.push_back(child);
    }
    return nullptr;
}

// Makes both recorded poses the same, so blending gives the current pose whatever the fraction.
// The version stored lets TargetPose notice later changes made outside the physics step.
void DrivingCamera::SnapHistory(Transform& t) {
    s_.prevPos = s_.curPos = t.position();
    s_.prevRot = s_.curRot = t.rotation();
    s_.poseVersion = t.Version();
    s_.haveHistory = true;
}

void DrivingCamera::FixedUpdate() {
    // Physics has just written the body's new pose into the target's transform.
    Transform* t = Target();
    if (!t) return;
    if (!s_.haveHistory) {
        SnapHistory(*t);
        return;
    }
    // The newest pose becomes the older end of the blend before it is overwritten; the order
    // matters.
    s_.prevPos = s_.curPos;
    s_.prevRot = s_.curRot;
    s_.curPos = t->position();
    s_.curRot = t->rotation();
    s_.poseVersion = t->Version();
}

// Gives the pose at which the target is to be drawn this frame, which normally lies between the
// last two physics steps.
void DrivingCamera::TargetPose(Transform& t, glm::vec3& position, glm::quat& rotation) {
    // A transform changed since the last physics step was moved by code (placed, reset) or is
    // already drawn between steps: follow it as it is.
    if (!s_.haveHistory || t.Version() != s_.poseVersion) {
        // This also stores the new version, so an unmoved target goes through the blend next frame
        // and yields the same pose.
        SnapHistory(t);
        position = s_.curPos;
        rotation = s_.curRot;
        return;
    }
    float alpha = Mathf::Clamp01(Time::fixedInterpolation());
    // A body moved by physics supplies its own interpolated pose; kinematic bodies and targets
    // without a body use the poses recorded here.
    if (Rigidbody* rb = t.gameObject().GetComponent<Rigidbody>(); rb && !rb->isKinematic) {
        rb->InterpolatedPose(alpha, position, rotation);
        return;
    }
    // With recorded x positions 10 and 12 and a fraction of 0.25, the target is drawn at 10.5.
    position = Mathf::LerpUnclamped(s_.prevPos, s_.curPos, alpha);
    rotation = Mathf::Slerp(s_.prevRot, s_.curRot, alpha);
}

// Carries a point attached to the target over to the drawn pose, so that the view does not shake
// against the vehicle. With no rotation, a target at x 12, its point at 13 and a drawn body at
// 10.5, the result is 11.5.
void DrivingCamera::PoseOnTarget(Transform& t, const Transform& point, const glm::vec3& bodyPos,
                                 const glm::quat& bodyRot, glm::vec3& position, glm::quat& rotation) const {
    glm::quat inv = Mathf::Inverse(t.rotation());
    glm::vec3 local = inv * (point.position() - t.position());
    glm::quat localRot = inv * point.rotation();
    position = bodyPos + bodyRot * local;
    rotation = Mathf::Normalize(bodyRot * localRot);
}

void DrivingCamera::LateUpdate() {
    Transform* t = Target();
    if (!t) return;
    float dt = Time::deltaTime();
    glm::vec3 bodyPos;
    glm::quat bodyRot;
    TargetPose(*t, bodyPos, bodyRot);

    glm::vec3 velocity(0.0f);
    // Taken from drawn positions. It stays zero on a snap, where the last position may belong to
    // another place, and when no time has passed, which would divide by zero.
    if (!s_.snap && dt > 0) velocity = (bodyPos - s_.lastBodyPos) / dt;
    s_.lastBodyPos = bodyPos;
    float bodyYaw = Mathf::Yaw(bodyRot);

    glm::vec3 camPos = transform().position();
    glm::quat camRot = transform().rotation();
    switch (mode()) {
        case DrivingCameraMode::Orbit: {
            // The orbit yaw is added to the body's heading, so the camera turns with the vehicle
            // but does not take on its pitch or roll.
            glm::quat r = Mathf::Euler(orbitPitch, bodyYaw + s_.orbitYaw, 0.0f);
            glm::vec3 pivot = bodyPos + Mathf::Up * orbitTargetHeight;
            camPos = pivot - (r * Mathf::Forward) * orbitDistance;
            camRot = r;
            break;
        }
        case DrivingCameraMode::Cabin: {
            if (Transform* p = FindPoint(cabinPoint, cabinPointName)) {
                PoseOnTarget(*t, *p, bodyPos, bodyRot, camPos, camRot);
            } else {
                camPos = bodyPos + bodyRot * glm::vec3(-0.6f, 2.4f, 5.0f);
                camRot = bodyRot;
            }
            // Looking round turns about the vehicle's up axis and tilts last, so an eye point that
            // is itself tilted (looking down at the dashboard) never rolls the view.
            const glm::quat eye = Mathf::Inverse(bodyRot) * camRot;
            // With both look angles at zero this gives back the eye's own rotation.
            camRot = Mathf::Normalize(bodyRot * Mathf::Euler(0.0f, s_.cabinYaw, 0.0f) * eye *
                                      Mathf::Euler(s_.cabinPitch, 0.0f, 0.0f));
            break;
        }
        case DrivingCameraMode::Door: {
            if (Transform* p = FindPoint(doorPoint, doorPointName)) {
                PoseOnTarget(*t, *p, bodyPos, bodyRot, camPos, camRot);
            } else {
                camPos = bodyPos + bodyRot * doorViewOffset;
                camRot = Mathf::LookRotation(bodyPos + bodyRot * doorLookOffset - camPos);
            }
            break;
        }
        case DrivingCameraMode::Fixed: {
            // View kFirstFixedView is entry 0. The number was checked when the view was chosen,
            // not here, so fixedViews must not be shortened while a fixed view is shown.
            Transform* v = fixedViews[static_cast<size_t>(s_.currentView - kFirstFixedView)].Get();
            if (v) {
                // A point on the target moves with its drawn pose; one standing elsewhere in the
                // scene is used as it is.
                if (v->IsChildOf(*t)) {
                    PoseOnTarget(*t, *v, bodyPos, bodyRot, camPos, camRot);
                } else {
                    camPos = v->position();
                    camRot = v->rotation();
                }
                if (fixedViewsLookAtTarget)
                    camRot = Mathf::LookRotation(bodyPos + Mathf::Up * orbitTargetHeight - camPos);
                break;
            }
            [[fallthrough]];  // a fixed view whose point is gone shows the chase view
        }
        case DrivingCameraMode::Chase: {
            // Vertical speed is left out, so bumps do not move the aim. At speed 10 with
            // chaseLookAhead 0.3 the camera aims 3 units ahead, or chaseMaxLookAhead if that is
            // less.
            glm::vec3 flat(velocity.x, 0.0f, velocity.z);
            glm::vec3 ahead = Mathf::ClampMagnitude(flat * chaseLookAhead, chaseMaxLookAhead);
            // Starts the smoothing at rest on the target. The velocity is zero on a snap, so the
            // look-ahead builds up from nothing.
            if (s_.snap) {
                s_.chaseYaw = bodyYaw;
                s_.chaseY = bodyPos.y;
                s_.chaseYawVelocity = s_.chaseYVelocity = 0;
                s_.lookAhead = ahead;
                s_.lookAheadVelocity = glm::vec3(0.0f);
            } else {
                s_.chaseYaw =
                    SmoothDampAngle(s_.chaseYaw, bodyYaw, s_.chaseYawVelocity, chaseTurnSmoothTime, dt);
                s_.chaseY = Mathf::SmoothDamp(s_.chaseY, bodyPos.y, s_.chaseYVelocity, chaseHeightSmoothTime,
                                              Mathf::Infinity, dt);
                s_.lookAhead =
                    Mathf::SmoothDamp(s_.lookAhead, ahead, s_.lookAheadVelocity, 0.5f, Mathf::Infinity, dt);
            }
            // Only the height and the heading lag behind; sideways and forwards the pivot stays
            // exactly with the target.
            glm::vec3 pivot(bodyPos.x, s_.chaseY, bodyPos.z);
            glm::vec3 back = Mathf::AngleAxis(s_.chaseYaw, Mathf::Up) * Mathf::Back;
            camPos = pivot + back * chaseDistance + Mathf::Up * chaseHeight;
            glm::vec3 look = pivot + Mathf::Up * chaseLookHeight + s_.lookAhead;
            camRot = Mathf::LookRotation(look - camPos);
            break;
        }
    }
    // Cleared only here, after the view has used it, so a snap asked for while there is no target
    // waits until one appears.
    s_.snap = false;
    if (s_.shake > 0.001f) {
        // A few incommensurate wobbles, fading out.
        s_.shakeTime += dt;
        // Squaring makes weak shakes much weaker: a strength of 0.5 gives a quarter of the full
        // movement.
        const float k = s_.shake * s_.shake, st = s_.shakeTime * 40.0f;
        const glm::vec3 wobble(std::sin(st * 1.3f), std::sin(st * 1.7f + 1.0f), std::sin(st * 2.3f + 2.0f));
        const bool cabin = mode() == DrivingCameraMode::Cabin;
        // In the cabin the eye stays in place and only turns, at 0.4 of the angle.
        if (!cabin) camPos += camRot * wobble * (shakeDistance * k);
        const float angle = shakeAngle * k * (cabin ? 0.4f : 1.0f);
        camRot = Mathf::Normalize(camRot * Mathf::Euler(wobble.y * angle, 0.0f, wobble.z * angle));
        // The decay depends on time, not on the number of frames: about half is left after 0.1
        // seconds, and a full shake ends after about one second.
        s_.shake *= std::exp(-dt * 7.0f);
    } else {
        s_.shake = 0;
    }
    // Every view computes its pose afresh, so the wobble written here does not add up from frame
    // to frame.
    transform().SetPositionAndRotation(camPos, camRot);
}

// Strength is limited to 0 to 1. A weaker shake does not reduce one still running, but it does
// restart the wobble.
void DrivingCamera::Shake(float strength) {
    s_.shake = std::max(s_.shake, Mathf::Clamp01(strength));
    s_.shakeTime = 0;
}

// Members are registered under these strings, apart from their C++ names. The state in s_ and the
// two static events are not registered.
REGISTER_COMPONENT(DrivingCamera, Component)
    .Field("target", &DrivingCamera::target)
    .Field("cabinPoint", &DrivingCamera::cabinPoint)
    .Field("cabinPointName", &DrivingCamera::cabinPointName)
    .Field("doorPoint", &DrivingCamera::doorPoint)
    .Field("doorPointName", &DrivingCamera::doorPointName)
    .Field("fixedViews", &DrivingCamera::fixedViews)
    .Field("fixedViewName", &DrivingCamera::fixedViewName)
    .Field("startView", &DrivingCamera::startView)
    .Field("orbitDistance", &DrivingCamera::orbitDistance)
    .Field("orbitMinDistance", &DrivingCamera::orbitMinDistance)
    .Field("orbitMaxDistance", &DrivingCamera::orbitMaxDistance)
    .Field("orbitPitch", &DrivingCamera::orbitPitch)
    .Field("orbitMinPitch", &DrivingCamera::orbitMinPitch)
    .Field("orbitMaxPitch", &DrivingCamera::orbitMaxPitch)
    .Field("orbitSensitivity", &DrivingCamera::orbitSensitivity)
    .Field("zoomSensitivity", &DrivingCamera::zoomSensitivity)
    .Field("orbitTargetHeight", &DrivingCamera::orbitTargetHeight)
    .Field("cabinYawLimit", &DrivingCamera::cabinYawLimit)
    .Field("cabinPitchLimit", &DrivingCamera::cabinPitchLimit)
    .Field("cabinSensitivity", &DrivingCamera::cabinSensitivity)
    .Field("chaseDistance", &DrivingCamera::chaseDistance)
    .Field("chaseHeight", &DrivingCamera::chaseHeight)
    .Field("chaseLookHeight", &DrivingCamera::chaseLookHeight)
    .Field("chaseLookAhead", &DrivingCamera::chaseLookAhead)
    .Field("chaseMaxLookAhead", &DrivingCamera::chaseMaxLookAhead)
    .Field("chaseTurnSmoothTime", &DrivingCamera::chaseTurnSmoothTime)
    .Field("chaseHeightSmoothTime", &DrivingCamera::chaseHeightSmoothTime)
    .Field("doorViewOffset", &DrivingCamera::doorViewOffset)
    .Field("doorLookOffset", &DrivingCamera::doorLookOffset)
    .Field("fixedViewsLookAtTarget", &DrivingCamera::fixedViewsLookAtTarget)
    .Field("touchIndex", &DrivingCamera::touchIndex)
    .Field("OnEnterCabinView", &DrivingCamera::OnEnterCabinView)
    .Field("OnEnterTopView", &DrivingCamera::OnEnterTopView)
    .Operation("SwitchView", &DrivingCamera::SwitchView)
    .Operation("SetView", &DrivingCamera::SetView)
    .Operation("NextView", &DrivingCamera::NextView)
    .Operation("ResetCamera", &DrivingCamera::ResetCamera)
    .Field("shakeDistance", &DrivingCamera::shakeDistance)
    .Field("shakeAngle", &DrivingCamera::shakeAngle)
    .Operation("Zoom", &DrivingCamera::Zoom)
    .Operation("Shake", &DrivingCamera::Shake);

}  // namespace trayek
