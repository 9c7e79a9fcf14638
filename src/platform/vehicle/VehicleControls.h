#pragma once
// The one control channel of a vehicle: what its current driver asks of it this step. Whoever
// drives a VehicleController (the player's input, an AI driver, the demo autopilot, a replay)
// writes a VehicleControls value through the controller while it is the controller's driver; the
// controller alone reads it. See VehicleController for how a driver takes and gives back a vehicle.
namespace trayek {

enum class VehicleEngineRequest { None = 0, Start = 1, Stop = 2, Toggle = 3 };

struct VehicleControls {
    float throttle = 0;   // gas pedal, 0..1
    float brake = 0;      // brake pedal, 0..1
    float steer = 0;      // -1..1, positive right
    float handbrake = 0;  // 0..1
    // Requests, carried out once when written: the gear lever (1 drive, -1 reverse, 0 leave it)
    // and the power button.
    int gear = 0;
    VehicleEngineRequest engine = VehicleEngineRequest::None;
};

// Who is driving: the player's input is shaped by the vehicle's input settings (eased buttons,
// scaled tilt) and may reverse by holding the brake; a program's controls pass as they are.
enum class VehicleDriverKind { Player = 0, Program = 1 };

}  // namespace trayek
