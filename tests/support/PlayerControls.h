#pragma once
// Drives a vehicle as the player's input does: takes it for the player while nobody else drives it,
// then writes the pedals and the steering through its control channel. False when another driver
// (an AI driver, the autopilot) holds the vehicle.
#include "platform/vehicle/VehicleController.h"

namespace test_support {

inline const int kPlayerInput = 0;  // the identity of the test's player input

inline bool DriveAsPlayer(trayek::VehicleController& vehicle, float throttle, float brake, float steer,
                          float handbrake = 0) {
    if (!vehicle.hasDriver()) vehicle.TakeControls(&kPlayerInput, trayek::VehicleDriverKind::Player);
    trayek::VehicleControls c;
    c.throttle = throttle;
    c.brake = brake;
    c.steer = steer;
    c.handbrake = handbrake;
    return vehicle.WriteControls(&kPlayerInput, c);
}

}  // namespace test_support
