/*
 * Turns one driver's pedals, steering and gear requests into motor torque, brake torque and steer
 * angle on the wheel colliders of a Rigidbody. A driver takes the controls, writes them as often
 * as it likes and releases them; the last written values stay in s_.controls until FixedUpdate
 * reads them. ApplyData must have found the body and set up the wheels before FixedUpdate does
 * anything, and it has to run again after the vehicle data changes. s_.wheels and s_.roles are
 * parallel lists in the order of data.wheels. Within a step the engine state, direction, pedals
 * and gearbox are settled in that order, because each one feeds the next.
 */
#include "platform/vehicle/VehicleController.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/data/EnumNames.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"

#include <algorithm>
#include <cmath>

namespace trayek {

namespace {

constexpr float kMsToKmh = 3.6f;
constexpr float kGravity = 9.81f;
// This is 0.72 km/h, a little under kStoppedKmh, so a vehicle may count as stopped for reversing
// while travelDirection still reports movement.
constexpr float kStillSpeed = 0.2f;      // m/s: slower than this counts as standing
constexpr float kStoppedKmh = 1.0f;      // km/h: a standstill for the reverse rule
constexpr float kFirstGearKmh = 3.0f;    // km/h: below this the gearbox is back in first
constexpr float kRpmRiseRate = 2500.0f;  // rpm per second the engine can gain
constexpr float kRpmFallRate = 1800.0f;  // rpm per second it loses
constexpr float kGovernorBand = 2.0f;    // km/h over which the governor takes the throttle away
constexpr float kWrongWayKmh = 2.0f;     // km/h of travel against the selected direction

}  // namespace

// ---- Inputs and settings ------------------------------------------------------------------------

bool VehicleController::TakeControls(DriverId driver, VehicleDriverKind kind) {
    // A null driver is how s_ marks that nobody holds the controls, so it cannot be one.
    if (!driver) return false;
    // A vehicle marked isAI still accepts Program drivers.
    if (kind == VehicleDriverKind::Player && isAI) return false;
    // Taking the controls again as the same driver changes nothing and keeps a reverse hold that
    // is already being counted.
    if (s_.driver == driver && s_.driverKind == kind) return true;
    s_.driver = driver;
    s_.driverKind = kind;
    // A new driver must not inherit a half-counted hold. The stored pedals are not reset here;
    // they last until the new driver writes.
    s_.reverseTimer = 0;
    return true;
}

void VehicleController::ReleaseControls(DriverId driver) {
    // A driver that was displaced earlier can release late without taking the controls from its
    // successor.
    if (!HasControls(driver)) return;
    s_.driver = nullptr;
    s_.driverKind = VehicleDriverKind::Player;
    // Pedals and steering go back to their defaults, while the engine and the selected direction
    // stay as they are.
    s_.controls = VehicleControls{};
    s_.rawSteer = 0;
}

// The result says whether the caller holds the controls, not whether its pedals were used: without
// canControl it is still true.
bool VehicleController::WriteControls(DriverId driver, const VehicleControls& in) {
    if (!HasControls(driver)) return false;
    // Gear 0 asks for no change. Gear and engine requests come before the canControl check, so
    // they take effect even when the pedals are ignored.
    if (in.gear != 0) SetDirection(in.gear);
    switch (in.engine) {
        case VehicleEngineRequest::Start:
            StartEngine();
            break;
        case VehicleEngineRequest::Stop:
            StopEngine();
            break;
        case VehicleEngineRequest::Toggle:
            ToggleEngine();
            break;
        case VehicleEngineRequest::None:
            break;
    }
    // The stored pedals keep their last values here, and FixedUpdate ignores the gas but still
    // applies the brake.
    if (!canControl) return true;
    VehicleControls& c = s_.controls;
    c.throttle = Mathf::Clamp01(in.throttle);
    c.brake = Mathf::Clamp01(in.brake);
    c.handbrake = Mathf::Clamp01(in.handbrake);
    const float steer = Mathf::Clamp(in.steer, -1.0f, 1.0f);
    s_.rawSteer = steer;
    // A program does its own smoothing, so its steering is neither eased nor reshaped by the input
    // method.
    if (s_.driverKind == VehicleDriverKind::Program) {
        c.steer = steer;
        return true;
    }
    switch (inputMethod) {
        case VehicleInputMethod::Buttons:
        case VehicleInputMethod::Keyboard:
            // Eased in FixedUpdate, so a tap turns the wheel a little and a hold turns it fully.
            break;
        case VehicleInputMethod::Tilt: {
            // Tilt inside the dead zone is zero, and outside it is scaled in full, without
            // subtracting the zone. With sensitivity 2 a tilt of 0.3 steers 0.6, and 0.6 is
            // clamped to 1.
            float s = std::fabs(in.steer) < tiltDeadZone ? 0.0f : in.steer * tiltSensitivity;
            c.steer = Mathf::Clamp(s, -1.0f, 1.0f);
            break;
        }
        default:
            c.steer = steer;
            break;
    }
    return true;
}

// Needs no driver and works without canControl, where it brakes in either direction. With
// canControl the driver's next write replaces it.
void VehicleController::SetBrakeInput(float value) { s_.controls.brake = Mathf::Clamp01(value); }

void VehicleController::SetSteeringWheelControl(bool on) {
    if (on) {
        inputMethod = VehicleInputMethod::SteeringWheel;
    } else if (inputMethod == VehicleInputMethod::SteeringWheel) {
        // Only the method that is switched off falls back to buttons, so turning the wheel off
        // after tilt was chosen leaves tilt alone.
        inputMethod = VehicleInputMethod::Buttons;
    }
}

void VehicleController::SetTiltControl(bool on) {
    if (on) {
        inputMethod = VehicleInputMethod::Tilt;
    } else if (inputMethod == VehicleInputMethod::Tilt) {
        inputMethod = VehicleInputMethod::Buttons;
    }
}

void VehicleController::StartEngine() {
    // Only a stopped engine starts, so repeated requests do not restart the cranking time.
    if (s_.engineState != EngineState::Stopped) return;
    s_.engineState = EngineState::Starting;
    s_.engineTimer = data.engineStartTime;
    // A start time of zero skips the cranking altogether.
    if (s_.engineTimer <= 0) s_.engineState = EngineState::Running;
}

// The revs are left as they are and run down to zero in FixedUpdate.
void VehicleController::StopEngine() { s_.engineState = EngineState::Stopped; }

void VehicleController::ToggleEngine() {
    if (s_.engineState == EngineState::Stopped) {
        StartEngine();
    } else {
        // This also breaks off an engine that is still cranking.
        StopEngine();
    }
}

// Changes direction at any speed; a vehicle still rolling the old way is braked by FixedUpdate
// first. Zero and other values are ignored.
void VehicleController::SetDirection(int value) {
    if (value != 1 && value != -1) return;
    if (value == s_.direction) return;
    s_.direction = value;
    s_.shiftTimer = 0;
    // Gear 0 is first and -1 is reverse, so a change of gear under way is dropped.
    s_.gear = s_.targetGear = value > 0 ? 0 : -1;
    s_.reverseTimer = 0;
    // Raised last, so listeners see the finished state, and not raised when the direction was
    // already selected.
    OnDirectionChanged.Raise(s_.direction);
}

// ---- Read-outs ----------------------------------------------------------------------------------

Rigidbody* VehicleController::rigidbody() const { return s_.body.Get(); }

float VehicleController::speed() const {
    // Along the ground only: the suspension's bounce and the pull of gravity within a step are
    // not travel.
    Rigidbody* rb = s_.body.Get();
    if (!rb) return 0.0f;
    glm::vec3 v = rb->velocity();
    glm::vec3 up = transform().up();
    // Removes the part of the velocity along the vehicle's up axis. On level ground (0, -1, 10)
    // m/s counts as 10 m/s, or 36 km/h. Sideways sliding is included and the result has no sign.
    return Mathf::Magnitude(v - up * Mathf::Dot(v, up)) * kMsToKmh;
}

// In m/s and signed, negative when rolling backwards, unlike speed().
float VehicleController::forwardSpeed() const {
    Rigidbody* rb = s_.body.Get();
    return rb ? Mathf::Dot(rb->velocity(), transform().forward()) : 0.0f;
}

int VehicleController::travelDirection() const {
    float v = forwardSpeed();
    return v > kStillSpeed ? 1 : v < -kStillSpeed ? -1 : 0;
}

float VehicleController::maxSteerAngleAtSpeed() const {
    // Without a high-speed mark the high-speed angle applies at once. With 40 degrees at rest and
    // 10 at 60 km/h, 30 km/h allows 25.
    float t = data.highSpeedSteerSpeed > 0 ? speed() / data.highSpeedSteerSpeed : 1.0f;
    return Mathf::Lerp(data.maxSteerAngle, data.highSpeedSteerAngle, t);
}

float VehicleController::MeasureWheelbase() const {
    // From the steered wheels to the others, along the vehicle.
    float front = 0, rear = 0;
    int nf = 0, nr = 0;
    for (size_t i = 0; i < s_.wheels.size() && i < s_.roles.size(); ++i) {
        WheelCollider* c = s_.wheels[i].Get();
        if (!c) continue;
        float z = transform().InverseTransformPoint(c->transform().position()).z;
        if (s_.roles[i].steer) {
            front += z;
            ++nf;
        } else {
            rear += z;
            ++nr;
        }
    }
    // With only steered or only unsteered wheels there is no wheelbase, and the 0 makes
    // steerLockNow skip its grip limit.
    if (nf == 0 || nr == 0) return 0;
    return std::fabs(front / float(nf) - rear / float(nr));
}

// Caps the player's steering so that a turn does not pull harder sideways than playerSideGrip, in
// m/s². Zero or less switches the cap off, and programs are not capped.
float VehicleController::steerLockNow() const {
    float lock = maxSteerAngleAtSpeed();
    if (programDriven() || playerSideGrip <= 0) return lock;
    // A turn of radius R = wheelbase / tan(angle) pulls v²/R sideways.
    float v = speed() / kMsToKmh;
    float base = s_.wheelbase;
    // Near standstill v² would approach zero, and the limit would be far wider than needed anyway.
    if (v < 0.5f || base <= 0) return lock;
    // With a 6 m wheelbase, a grip of 4 and 10 m/s, atan(6 * 4 / 100) gives about 13.5 degrees.
    float grip = std::atan(base * playerSideGrip / (v * v)) * Mathf::Rad2Deg;
    return std::min(lock, grip);
}

// One wheel on the ground is enough here, while ApplyHold asks for all of them.
bool VehicleController::isGrounded() const {
    for (const auto& w : s_.wheels)
        if (WheelCollider* c = w.Get(); c && c->isGrounded()) return true;
    return false;
}

WheelCollider* VehicleController::frontLeftWheel() const {
    // The leftmost wheel of the frontmost axle (wheels within half a metre share an axle).
    float front = -Mathf::Infinity;
    // The first pass finds how far forward the front axle lies, and the second picks the smallest
    // x near it. Without wheels the result is null.
    for (const auto& w : s_.wheels)
        if (WheelCollider* c = w.Get())
            front = std::max(front, transform().InverseTransformPoint(c->transform().position()).z);
    WheelCollider* best = nullptr;
    float bestX = Mathf::Infinity;
    for (const auto& w : s_.wheels) {
        WheelCollider* c = w.Get();
        if (!c) continue;
        glm::vec3 p = transform().InverseTransformPoint(c->transform().position());
        if (p.z >= front - 0.5f && p.x < bestX) {
            best = c;
            bestX = p.x;
        }
    }
    return best;
}

// ---- Setup --------------------------------------------------------------------------------------

void VehicleController::Start() {
    // Setup comes first because it may replace bad data, and idleRpm below must come from the data
    // in use.
    Setup();
    if (runEngineAtStart && s_.engineState == EngineState::Stopped) {
        s_.engineState = EngineState::Running;
        s_.engineRpm = data.idleRpm;
    }
}

void VehicleController::Setup() {
    // Once setup has succeeded this does nothing; later changes of data go through ApplyData
    // directly.
    if (s_.setup) return;
    ApplyData();
}

void VehicleController::ApplyData() {
    Rigidbody* rb = GetComponent<Rigidbody>();
    if (!rb) {
        Log::Error("VehicleController on '{}': needs a Rigidbody on the same object", gameObject().name);
        return;
    }
    // Set only after a body is found, so a failed setup can be tried again and FixedUpdate stays
    // idle until then.
    s_.setup = true;
    s_.body = Ref<Rigidbody>(rb);
    if (std::string problem = data.Validate(); !problem.empty()) {
        Log::Error("VehicleController on '{}': bad vehicle data, {}; using the city bus", gameObject().name,
                   problem);
        // The bad data is replaced as a whole, not repaired field by field.
        data = VehicleData::CityBus();
    }
    rb->mass = data.mass;
    rb->SetCenterOfMass(data.centerOfMass);
    // The gearbox may have fewer gears now.
    s_.gear = s_.targetGear = s_.direction > 0 ? 0 : -1;
    // A gear change under way is dropped too, as its target may not exist in the new data.
    s_.shiftTimer = 0;

    std::vector<WheelCollider*> found = gameObject().GetComponentsInChildren<WheelCollider>(true);
    // Wheels are created only when the object has none, then searched for again so that both cases
    // fill the list the same way.
    if (found.empty() && !data.wheels.empty()) {
        CreateWheels();
        found = gameObject().GetComponentsInChildren<WheelCollider>(true);
    }
    s_.wheels.clear();
    for (WheelCollider* w : found) s_.wheels.emplace_back(w);
    if (s_.wheels.empty()) Log::Error("VehicleController on '{}': no wheels", gameObject().name);
    // A mismatch is only reported. Extra colliders get their roles from their position, and extra
    // data entries go unused.
    if (!data.wheels.empty() && data.wheels.size() != s_.wheels.size())
        Log::Error("VehicleController on '{}': {} wheel colliders but the vehicle data lists {} wheels",
                   gameObject().name, s_.wheels.size(), data.wheels.size());
    ConfigureWheels();
}

// Names go by index, not by position, so the first four entries should be front left, front right,
// rear left and rear right. Roles and dimensions come later from ConfigureWheels.
void VehicleController::CreateWheels() {
    static const char* const kNames[] = {"Wheel FL", "Wheel FR", "Wheel RL", "Wheel RR"};
    for (size_t i = 0; i < data.wheels.size(); ++i) {
        std::string name = i < 4 ? kNames[i] : "Wheel " + std::to_string(i);
        GameObject& w = GameObject::Create(name, gameObject().scene());
        w.SetLayer(gameObject().layer());
        w.transform().SetParent(&transform(), false);
        w.transform().SetLocalPosition(data.wheels[i].position);
        w.AddComponent<WheelCollider>();
    }
}

void VehicleController::ConfigureWheels() {
    // Sized to match the wheels, since the step code indexes both lists with the same i.
    s_.roles.assign(s_.wheels.size(), WheelRole{});
    s_.drivenCount = 0;
    for (size_t i = 0; i < s_.wheels.size(); ++i) {
        WheelCollider* c = s_.wheels[i].Get();
        WheelRole& role = s_.roles[i];
        if (i < data.wheels.size()) {
            const WheelData& wd = data.wheels[i];
            role.steer = wd.steer;
            role.drive = wd.drive;
            role.handbrake = wd.handbrake;
            // The listed position is in the vehicle's frame, so it fits only direct children; a
            // wheel nested deeper keeps its place.
            if (c->transform().parent() == &transform()) c->transform().SetLocalPosition(wd.position);
        } else {
            // A wheel the data does not list: front wheels steer, the others drive and hold.
            bool front = transform().InverseTransformPoint(c->transform().position()).z > 0;
            role.steer = front;
            role.drive = role.handbrake = !front;
        }
        c->radius = data.WheelRadius(i);
        c->mass = data.wheelMass;
        c->suspensionDistance = data.suspensionDistance;
        c->spring = data.suspensionSpring;
        c->damper = data.suspensionDamper;
        if (role.drive) ++s_.drivenCount;
    }
    // Measured last, after the wheels have been moved and their steer roles are known.
    s_.wheelbase = MeasureWheelbase();
}

// ---- Per physics step ---------------------------------------------------------------------------

float VehicleController::TotalRatio(int gear) const {
    // Any negative gear uses the reverse ratio; otherwise the gear must be a valid index, which is
    // why ApplyData resets it.
    float r = gear < 0 ? data.reverseRatio : data.gearRatios[static_cast<size_t>(gear)];
    return r * data.finalDrive;
}

float VehicleController::DrivenWheelRpm() const {
    float sum = 0;
    int n = 0;
    for (size_t i = 0; i < s_.wheels.size(); ++i) {
        if (!s_.roles[i].drive) continue;
        if (WheelCollider* c = s_.wheels[i].Get()) {
            // Speeds are added without sign, so reversing also gives positive rpm and wheels
            // turning opposite ways do not cancel out.
            sum += std::fabs(c->rpm());
            ++n;
        }
    }
    if (n > 0) return sum / float(n);
    // No driven wheel to read: the rolling speed of the body.
    return std::fabs(forwardSpeed()) / (2.0f * Mathf::PI * data.wheelRadius) * 60.0f;
}

// Cranking lifts the revs at idle speed divided by start time, so from rest they reach idle about
// when the timer ends. With 600 rpm and 1.5 s that is 400 rpm per second. The 0.1 s floor prevents
// a division by zero.
void VehicleController::UpdateEngine(float dt) {
    if (s_.engineState == EngineState::Starting) {
        s_.engineTimer -= dt;
        // Cranking: the engine spins up toward idle while it starts.
        s_.engineRpm = Mathf::MoveTowards(s_.engineRpm, data.idleRpm,
                                          data.idleRpm / std::max(data.engineStartTime, 0.1f) * dt);
        if (s_.engineTimer <= 0) s_.engineState = EngineState::Running;
    }
}

void VehicleController::UpdateDirection(float dt, float gasPedal, float brakePedal) {
    // Automatic reverse for the player: hold the brake at a standstill to reverse, hold the gas
    // at a standstill in reverse to drive forward again.
    if (programDriven() || !autoReverse || !canControl) {
        // Clearing the timer means a hold made while the rule was off does not count later.
        s_.reverseTimer = 0;
        return;
    }
    bool stopped = speed() < kStoppedKmh;
    // The other pedal must be almost free, so pressing both at a standstill does not change
    // direction.
    bool wantsReverse = s_.direction > 0 && brakePedal > 0.1f && gasPedal < 0.05f;
    bool wantsDrive = s_.direction < 0 && gasPedal > 0.1f && brakePedal < 0.05f;
    if (stopped && (wantsReverse || wantsDrive)) {
        s_.reverseTimer += dt;
        // SetDirection clears the timer, so changing back needs the full delay again.
        if (s_.reverseTimer >= reverseDelay) SetDirection(-s_.direction);
    } else {
        s_.reverseTimer = 0;
    }
}

// Picks a gear from the engine speed the wheels would give in the current one. s_.gear stays at
// the old gear until the shift time has passed, and s_.targetGear already names the new one.
void VehicleController::UpdateGearbox(float dt, float wheelRpm) {
    if (s_.shiftTimer > 0) {
        s_.shiftTimer -= dt;
        if (s_.shiftTimer <= 0) {
            s_.shiftTimer = 0;
            s_.gear = s_.targetGear;
        }
        // No new shift is chosen in this step, not even when the old one has just finished.
        return;
    }
    if (s_.direction < 0) {
        s_.gear = s_.targetGear = -1;
        return;
    }
    if (s_.gear < 0) s_.gear = s_.targetGear = 0;
    // Coming to a halt puts the gearbox straight back into first.
    if (speed() < kFirstGearKmh) {
        s_.gear = s_.targetGear = 0;
        return;
    }
    float rpm = wheelRpm * TotalRatio(s_.gear);
    int next = s_.gear;
    // Shifting up also needs drive, taken from the step before since s_.drive is written at the
    // end of FixedUpdate. Without it, a coasting vehicle would change up.
    if (s_.gear + 1 < gearCount() && rpm > data.shiftUpRpm && s_.drive > 0.01f) {
        next = s_.gear + 1;
    } else if (s_.gear > 0 && rpm < data.shiftDownRpm) {
        next = s_.gear - 1;
    }
    if (next == s_.gear) return;
    s_.targetGear = next;
    if (data.shiftTime > 0) {
        s_.shiftTimer = data.shiftTime;
    } else {
        s_.gear = next;
    }
}

void VehicleController::ApplyResistance(Rigidbody& rb) {
    // With every wheel in the air neither rolling resistance nor drag is applied.
    if (!isGrounded()) return;
    glm::vec3 v = rb.velocity();
    float s = Mathf::Magnitude(v);
    // A nearly still vehicle gets no force, since dividing by such a small speed would give an
    // unsteady direction.
    if (s < kStillSpeed) return;
    // With resistance 0.01, 10000 kg, drag 5 and 10 m/s this is 981 + 500 = 1481 N against the
    // motion.
    float force = data.rollingResistance * data.mass * kGravity + data.dragCoefficient * s * s;
    rb.AddForce(-v / s * force);
}

void VehicleController::ApplyHold(Rigidbody& rb) {
    // Tyres at rest grip without sliding: cancel the pull of gravity along the ground so a held
    // vehicle does not creep down a slope between physics steps.
    int grounded = 0;
    glm::vec3 normal(0.0f);
    for (const auto& w : s_.wheels) {
        WheelHit hit;
        if (WheelCollider* c = w.Get(); c && c->GetGroundHit(hit)) {
            normal += hit.normal;
            ++grounded;
        }
    }
    // Every wheel must touch the ground, so a vehicle partly over an edge can still tip or slide.
    // The zero test covers a vehicle without wheels.
    if (grounded < static_cast<int>(s_.wheels.size()) || grounded == 0) return;
    normal = Mathf::Normalized(normal);
    glm::vec3 g(0.0f, -kGravity, 0.0f);
    // Only the part of gravity along the slope is cancelled, about 1.7 m/s² at 10 degrees; the
    // part into the ground keeps loading the suspension.
    glm::vec3 along = g - normal * Mathf::Dot(g, normal);
    rb.AddForce(-along * rb.mass);
}

void VehicleController::EaseDigitalSteer(float dt) {
    // The player's keys ease the wheel toward the held direction, more slowly the faster the
    // vehicle goes, and let it come back toward straight quickly, so a tap nudges the vehicle
    // over and letting go straightens it.
    float& steer = s_.controls.steer;
    const float target = s_.rawSteer;
    // True when the target lies on the straight side of the current steering: at 0.8 with the key
    // released, (0 - 0.8) * 0.8 is negative.
    const bool returning = steer != 0 && (target - steer) * steer < 0;
    float rate = digitalSteerReturnRate;
    if (!returning) {
        // An infinite half speed makes the quotient zero, so the turn-in rate no longer depends on
        // speed.
        float half = digitalSteerHalfSpeed > 0 ? digitalSteerHalfSpeed : Mathf::Infinity;
        // At the half speed the rate is halved: 2 per second becomes 1.
        rate = digitalSteerRate / (1.0f + speed() / half);
    }
    float next = Mathf::MoveTowards(steer, target, rate * dt);
    // Coming back stops at straight; turning the other way starts from there at the turn-in rate.
    if (returning && next * steer < 0) next = 0;
    steer = next;
}

void VehicleController::FixedUpdate() {
    if (!s_.setup) return;
    Rigidbody* rb = s_.body.Get();
    if (!rb) return;
    float dt = Time::fixedDeltaTime();

    VehicleControls& controls = s_.controls;
    // Only buttons and keys need easing here, since WriteControls has already set the steering for
    // the other methods.
    if (canControl && !programDriven() &&
        (inputMethod == VehicleInputMethod::Buttons || inputMethod == VehicleInputMethod::Keyboard))
        EaseDigitalSteer(dt);

    float gasPedal = canControl ? controls.throttle : 0.0f;
    float brakePedal = controls.brake;
    UpdateEngine(dt);
    // Runs before the pedals are given their meaning, so a change of direction counts in this same
    // step.
    UpdateDirection(dt, gasPedal, brakePedal);

    // Pedal meaning: in reverse the brake pedal drives and the gas pedal brakes. Without control
    // the brake input is a plain brake whatever the gear.
    float drive = 0, brake = 0;
    if (!canControl) {
        brake = brakePedal;
    } else if (s_.direction < 0 && (autoReverse || programDriven())) {
        // A player without autoReverse keeps the usual pedals in reverse: the gas drives backwards
        // and the brake brakes.
        drive = brakePedal;
        brake = gasPedal;
    } else {
        drive = gasPedal;
        brake = brakePedal;
    }
    // Rolling against the selected direction: the drive pedal brakes until the vehicle stops.
    int travel = travelDirection();
    if (travel != 0 && travel != s_.direction && speed() > kWrongWayKmh) {
        // Rolling forward at 20 km/h with reverse selected, a drive pedal at 0.6 becomes a brake
        // of 0.6.
        brake = std::max(brake, drive);
        drive = 0;
    }
    if (brake > 0.05f) drive = 0;  // a wheel that is both driven and braked is not braked
    // The brakes are left alone, so a vehicle with its engine off can still stop.
    if (gasCut || s_.engineState != EngineState::Running) drive = 0;

    float wheelRpm = DrivenWheelRpm();
    UpdateGearbox(dt, wheelRpm);
    // The drive is cut during a gear change, which also happens in the step that starts it.
    if (changingGear()) drive = 0;

    // Governors: forward top speed, and a lower one in reverse.
    float limit = s_.direction > 0 ? data.maxSpeed : data.maxReverseSpeed;
    // Drive fades over the last 2 km/h: with a limit of 80, 79 km/h leaves half of it and 80 none.
    drive *= Mathf::Clamp01((limit - speed()) / kGovernorBand);

    // Engine speed: locked to the wheels through the gear, but never below idle, and let rev up
    // to the launch speed by the converter when pulling away.
    int ratioGear = changingGear() ? s_.targetGear : s_.gear;
    // During a change the new gear's ratio is used, so the revs already move toward where they
    // will end up.
    float ratio = TotalRatio(ratioGear);
    float coupledRpm = wheelRpm * ratio;
    float targetRpm = 0;
    if (s_.engineState == EngineState::Running) {
        // With idle 600, launch 1400 and half drive this is 1000 rpm, which wins while the wheels
        // are still slow.
        float launch = data.idleRpm + (data.launchRpm - data.idleRpm) * drive;
        targetRpm = Mathf::Clamp(std::max(coupledRpm, launch), data.idleRpm, data.maxRpm);
    } else if (s_.engineState == EngineState::Starting) {
        // While cranking UpdateEngine sets the revs, so the target equals them and nothing pulls
        // them back down.
        targetRpm = s_.engineRpm;
    }
    float rate = targetRpm > s_.engineRpm ? kRpmRiseRate : kRpmFallRate;
    s_.engineRpm = Mathf::MoveTowards(s_.engineRpm, targetRpm, rate * dt);

    // Torque stops when the wheels would turn the engine faster than its maximum, even though the
    // shown revs are clamped.
    float torque = drive > 0 && coupledRpm < data.maxRpm ? data.TorqueAt(s_.engineRpm) * drive : 0.0f;
    // The direction gives the sign, so reverse torque is negative. 800 Nm at ratio 20 and
    // efficiency 0.9 makes 14400 Nm, or 7200 for each of two driven wheels.
    float wheelTorque = torque * ratio * data.drivetrainEfficiency * float(s_.direction);
    float perDriven = s_.drivenCount > 0 ? wheelTorque / float(s_.drivenCount) : 0.0f;

    // Holding brake: crawling with no drive asked for.
    s_.holding = speed() < data.holdSpeed && drive <= 0.01f;

    float maxAngle = steerLockNow();
    // The lock shrinks with speed, so the same input gives a smaller angle when fast. The wheels
    // turn toward it at no more than steerSpeed degrees per second.
    s_.steerAngle = Mathf::MoveTowards(s_.steerAngle, Mathf::Clamp(controls.steer, -1.0f, 1.0f) * maxAngle,
                                       data.steerSpeed * dt);

    float handbrake = canControl ? controls.handbrake : 0.0f;
    for (size_t i = 0; i < s_.wheels.size(); ++i) {
        WheelCollider* c = s_.wheels[i].Get();
        if (!c) continue;
        const WheelRole& role = s_.roles[i];
        float b = brake * data.brakeTorque;
        // The strongest of pedal, handbrake and holding brake counts; they are not added up.
        if (role.handbrake) b = std::max(b, handbrake * data.handbrakeTorque);
        if (s_.holding) b = std::max(b, data.holdBrakeTorque);
        c->brakeTorque = b;
        // Any brake torque on a wheel removes its motor torque, so a handbrake on a driven wheel
        // cuts that wheel's drive.
        c->motorTorque = role.drive && b <= 0 ? perDriven : 0.0f;
        if (role.steer) c->steerAngle = s_.steerAngle;
    }
    s_.drive = drive;
    // Holding is reported as a full brake although no pedal is pressed.
    s_.brake = std::max(brake, s_.holding ? 1.0f : 0.0f);

    ApplyResistance(*rb);
    // Holding brakes start at holdSpeed, but the slope force waits until below 0.5 km/h, so it
    // does not act on a vehicle that is still rolling to a stop.
    if (s_.holding && speed() < 0.5f) ApplyHold(*rb);
}

// ---- Registration -------------------------------------------------------------------------------

REGISTER_ENUM(VehicleInputMethod, {{"Buttons", VehicleInputMethod::Buttons},
                                   {"SteeringWheel", VehicleInputMethod::SteeringWheel},
                                   {"Tilt", VehicleInputMethod::Tilt},
                                   {"Keyboard", VehicleInputMethod::Keyboard},
                                   {"Mouse", VehicleInputMethod::Mouse},
                                   {"Gamepad", VehicleInputMethod::Gamepad}});

// Taking, writing and releasing the controls are not offered by name, as those calls need a
// driver's identity.
REGISTER_COMPONENT(VehicleController, Component)
    .Field("data", &VehicleController::data)
    .Field("canControl", &VehicleController::canControl)
    .Field("gasCut", &VehicleController::gasCut)
    .Field("isAI", &VehicleController::isAI)
    .Field("autoReverse", &VehicleController::autoReverse)
    .Field("reverseDelay", &VehicleController::reverseDelay)
    .Field("inputMethod", &VehicleController::inputMethod)
    .Field("digitalSteerRate", &VehicleController::digitalSteerRate)
    .Field("digitalSteerReturnRate", &VehicleController::digitalSteerReturnRate)
    .Field("digitalSteerHalfSpeed", &VehicleController::digitalSteerHalfSpeed)
    .Field("playerSideGrip", &VehicleController::playerSideGrip)
    .Field("tiltSensitivity", &VehicleController::tiltSensitivity)
    .Field("tiltDeadZone", &VehicleController::tiltDeadZone)
    .Field("runEngineAtStart", &VehicleController::runEngineAtStart)
    .Operation("ApplyData", &VehicleController::ApplyData)
    .Operation("SetCanControl", &VehicleController::SetCanControl)
    .Operation("SetGasCut", &VehicleController::SetGasCut)
    .Operation("SetBrakeInput", &VehicleController::SetBrakeInput)
    .Operation("StartEngine", &VehicleController::StartEngine)
    .Operation("StopEngine", &VehicleController::StopEngine)
    .Operation("ToggleEngine", &VehicleController::ToggleEngine)
    .Operation("SetDirection", &VehicleController::SetDirection)
    .Operation("SetSteeringWheelControl", &VehicleController::SetSteeringWheelControl)
    .Operation("SetTiltControl", &VehicleController::SetTiltControl);

}  // namespace trayek
