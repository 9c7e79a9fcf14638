#pragma once
// Hands the player's controls to the world each frame: pedals, steering, the gear lever and the
// power button go to the player's vehicle through its control channel, and the camera keys and
// drag to the driving camera. The host says which vehicle and camera the player has; the player
// drives a vehicle only while no one else does (the demo autopilot takes the wheel from it).
#include "platform/engine/Object.h"
#include "platform/input/InputState.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace trayek {

class PlayerDriver {
public:
    // This frame's input for `vehicle` and `camera` (either may be none). A vehicle the player
    // drove before and no longer has is given back.
    void Apply(const InputState& input, VehicleController* vehicle, DrivingCamera* camera);
    // Gives the vehicle back (a scene was loaded or unloaded).
    void Invalidate();

    VehicleController* vehicle() const { return vehicle_.Get(); }
    DrivingCamera* camera() const { return camera_.Get(); }
    // Whether the player's input drives the vehicle now.
    bool driving() const;

private:
    Ref<VehicleController> vehicle_;
    Ref<DrivingCamera> camera_;
};

}  // namespace trayek
