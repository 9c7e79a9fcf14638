#pragma once
// Hands the player's controls to the world each frame: pedals and steering to the vehicle
// controller of the object tagged "Player", the gear lever and the power button, and the camera
// keys and drag to the driving camera. Both are found again after a scene load or when they go.
#include "platform/input/InputState.h"
#include "platform/engine/Object.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace trayek {

class PlayerDriver {
public:
    void Apply(const InputState& input);
    // Forget the found objects (a scene was loaded or unloaded).
    void Invalidate() { searchIn_ = 0; }

    VehicleController* vehicle() const { return vehicle_.Get(); }
    DrivingCamera* camera() const { return camera_.Get(); }

private:
    void Find();

    Ref<VehicleController> vehicle_;
    Ref<DrivingCamera> camera_;
    int searchIn_ = 0;  // frames until the next search for missing objects
};

}  // namespace trayek
