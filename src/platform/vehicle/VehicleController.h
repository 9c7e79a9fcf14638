#pragma once
// Drives a wheeled vehicle: engine (start, stop, rpm over a torque curve), an automatic gearbox,
// brakes, a holding brake at rest and speed-dependent steering, turning pedal and steering inputs
// into the torques and angles of its wheels. It sits on the vehicle's root next to its Rigidbody;
// the wheels are WheelColliders on child objects (made from the vehicle data when there are none).
//
// Gears: currentGear() is 0 for the first forward gear, 1 for the second and so on, and -1 for
// reverse. Reverse is chosen with SetDirection(-1) (a gear lever), or, with autoReverse, by
// holding the brake at a standstill; in reverse the brake pedal drives backwards and the gas
// pedal brakes, and holding the gas at a standstill goes back to drive.
//
// One driver at a time. A driver takes the vehicle with TakeControls(driver, kind) (the previous
// driver, if any, loses it), writes its controls every frame or physics step with
// WriteControls(driver, controls) while HasControls(driver) holds, and gives the vehicle back
// with ReleaseControls(driver) when it stops driving (typically in OnDisable). A write from anyone
// else is refused and changes nothing, so a driver never needs to know who else might drive:
//
//     void Vant_MyCarAI::OnEnable() { car->TakeControls(this, VehicleDriverKind::Program); }
//     void Vant_MyCarAI::OnDisable() { car->ReleaseControls(this); }
//     void Vant_MyCarAI::FixedUpdate() {
//         VehicleControls c;
//         c.throttle = 0.5f;
//         c.steer = SteerTowardsNextWaypoint();
//         car->WriteControls(this, c);  // false: someone else drives now
//     }
//
// The driver's identity is any stable address (the driving component, the app's player driver);
// it is only compared, never followed. Game code that holds the vehicle regardless of the driver
// (the door, a fine, an empty tank) uses SetCanControl, SetGasCut and SetBrakeInput.
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/vehicle/VehicleControls.h"
#include "platform/vehicle/VehicleData.h"

#include <vector>

namespace trayek {

class Rigidbody;
class WheelCollider;

// Where the player's steering comes from. The app reads the device and writes the controls; digital
// sources (buttons, keys) are eased, tilt is scaled, the rest pass as they are.
enum class VehicleInputMethod {
    Buttons = 0,
    SteeringWheel = 1,
    Tilt = 2,
    Keyboard = 3,
    Mouse = 4,
    Gamepad = 5
};

enum class EngineState { Stopped = 0, Starting = 1, Running = 2 };

class VehicleController : public Component {
public:
    VehicleData data = VehicleData::CityBus();

    // Control. With canControl false the pedals and steering written by the driver are ignored
    // and the vehicle coasts; the brake set by SetBrakeInput still brakes. gasCut takes the drive
    // away and leaves the brakes.
    bool canControl = true;
    bool gasCut = false;
    // A traffic vehicle: only a program may drive it, never the player's input.
    bool isAI = false;
    bool autoReverse = true;
    float reverseDelay = 0.6f;  // s of brake at a standstill before reverse engages
    VehicleInputMethod inputMethod = VehicleInputMethod::Buttons;
    float digitalSteerRate = 3.0f;        // steer input units per second for buttons and keys, at rest
    float digitalSteerReturnRate = 5.0f;  // units per second back toward straight when let go
    float digitalSteerHalfSpeed = 25.0f;  // km/h at which buttons and keys turn in half as fast
    // The player's steering lock at speed keeps the sideways pull of a full turn below this
    // (m/s²), so a key held at town speed bends the lane instead of throwing the vehicle at the
    // kerb; 0 leaves the lock to the vehicle data alone. Programs steer by the data's lock.
    float playerSideGrip = 2.5f;
    float tiltSensitivity = 1.5f;
    float tiltDeadZone = 0.05f;
    bool runEngineAtStart = true;

    // Raised with the new direction (1 drive, -1 reverse) when the gearbox changes direction.
    Event<int> OnDirectionChanged;

    // ---- The control channel (see the top of this file) ------------------------------------
    using DriverId = const void*;
    // `driver` drives from now on; false (and nothing changes) for the player's input on a
    // traffic vehicle (isAI). Taking it again as the same driver keeps the controls.
    bool TakeControls(DriverId driver, VehicleDriverKind kind);
    // Gives the vehicle back if `driver` drives it: no driver, pedals up, wheel straight.
    void ReleaseControls(DriverId driver);
    bool HasControls(DriverId driver) const { return driver != nullptr && s_.driver == driver; }
    bool hasDriver() const { return s_.driver != nullptr; }
    bool programDriven() const { return s_.driver != nullptr && s_.driverKind == VehicleDriverKind::Program; }
    // This step's controls from the current driver; false when `driver` is not the driver. Without
    // control (canControl false) the pedals and steering are not taken; the requests always are.
    bool WriteControls(DriverId driver, const VehicleControls& controls);
    // The controls as the vehicle applies them: steering after the player's shaping, the brake
    // including a hold set by SetBrakeInput.
    const VehicleControls& controls() const { return s_.controls; }

    // Applies `data` to the body and the wheels (making the wheels when there are none). Runs
    // before the first frame; call it again after changing `data` later.
    void ApplyData();

    void SetCanControl(bool value) { canControl = value; }
    void SetGasCut(bool value) { gasCut = value; }
    void SetBrakeInput(float value);

    void StartEngine();
    void StopEngine();
    void ToggleEngine();  // the power button: start a stopped engine, stop a running one

    // The gear lever: 1 drive, -1 reverse (anything else is ignored).
    void SetDirection(int value);

    // The two steering settings of the HUD; switching one on selects it, switching the selected
    // one off goes back to buttons.
    void SetSteeringWheelControl(bool on);
    void SetTiltControl(bool on);
    bool steeringWheelControl() const { return inputMethod == VehicleInputMethod::SteeringWheel; }
    bool tiltControl() const { return inputMethod == VehicleInputMethod::Tilt; }

    // Read-outs.
    float speed() const;          // km/h, never negative (reversing counts)
    float forwardSpeed() const;   // m/s along the vehicle's forward axis, negative backwards
    int travelDirection() const;  // 1 moving forward, -1 backward, 0 still
    int direction() const { return s_.direction; }  // 1 drive, -1 reverse
    int currentGear() const { return s_.gear; }
    bool changingGear() const { return s_.shiftTimer > 0; }
    int gearCount() const { return static_cast<int>(data.gearRatios.size()); }
    EngineState engineState() const { return s_.engineState; }
    bool engineRunning() const { return s_.engineState != EngineState::Stopped; }  // starting counts
    bool engineStarting() const { return s_.engineState == EngineState::Starting; }
    float engineRPM() const { return s_.engineRpm; }
    float driveInput() const { return s_.drive; }       // throttle the engine gets after every cut, 0..1
    float brakeApplied() const { return s_.brake; }     // brake after every rule, 0..1
    bool holding() const { return s_.holding; }         // the holding brake is on
    float steerAngle() const { return s_.steerAngle; }  // degrees of the steered wheels
    float maxSteerAngleAtSpeed() const;
    // The lock the current driver steers by: the data's lock, and for the player's input no more
    // than playerSideGrip allows at this speed.
    float steerLockNow() const;
    bool isGrounded() const;  // any wheel touches the ground

    Rigidbody* rigidbody() const;
    const std::vector<Ref<WheelCollider>>& wheels() const { return s_.wheels; }
    WheelCollider* frontLeftWheel() const;

protected:
    void Start() override;
    void FixedUpdate() override;

private:
    struct WheelRole {
        bool steer = false, drive = false, handbrake = false;
    };

    void Setup();
    void CreateWheels();
    void ConfigureWheels();
    void UpdateEngine(float dt);
    void UpdateDirection(float dt, float gasPedal, float brakePedal);
    void UpdateGearbox(float dt, float wheelRpm);
    void ApplyResistance(Rigidbody& rb);
    void ApplyHold(Rigidbody& rb);
    float DrivenWheelRpm() const;
    float TotalRatio(int gear) const;
    float MeasureWheelbase() const;
    void EaseDigitalSteer(float dt);

    // Run-time state. A copy of the component (a vehicle made from a template) starts afresh
    // and finds its own body and wheels.
    struct State {
        State() = default;
        State(const State&) {}
        State& operator=(const State&) { return *this; }

        bool setup = false;
        Ref<Rigidbody> body;
        std::vector<Ref<WheelCollider>> wheels;
        std::vector<WheelRole> roles;
        int drivenCount = 0;
        float wheelbase = 0;  // m from the steered wheels to the others

        EngineState engineState = EngineState::Stopped;
        float engineTimer = 0;
        float engineRpm = 0;
        int direction = 1;
        int gear = 0;
        int targetGear = 0;
        float shiftTimer = 0;
        float reverseTimer = 0;
        float drive = 0, brake = 0;
        bool holding = false;
        float steerAngle = 0;
        float rawSteer = 0;

        VehicleControls controls;
        DriverId driver = nullptr;
        VehicleDriverKind driverKind = VehicleDriverKind::Player;
    };
    State s_;
};

}  // namespace trayek
