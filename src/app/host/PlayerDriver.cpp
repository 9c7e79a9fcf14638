/*
 * Carries a frame of input to the player's vehicle and camera and remembers which vehicle it may
 * be holding. Apply gives back the old vehicle when the given one differs, takes the controls if
 * they are free, and writes them with this object's address as the owner's mark; Invalidate and
 * driving use the same mark.
 */
#include "app/host/PlayerDriver.h"

#include "platform/engine/Engine.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace trayek {

void PlayerDriver::Invalidate() {
    // The release needs the old reference, so it comes before the clearing.
    if (VehicleController* v = vehicle_.Get()) v->ReleaseControls(this);
    vehicle_ = nullptr;
    camera_ = nullptr;
}

bool PlayerDriver::driving() const {
    VehicleController* v = vehicle_.Get();
    return v && v->HasControls(this);
}

void PlayerDriver::Apply(const InputState& in, VehicleController* vehicle, DrivingCamera* camera) {
    if (vehicle_.Get() != vehicle) {
        Invalidate();
        vehicle_ = Ref<VehicleController>(vehicle);
    }
    // Set after the vehicle change, because Invalidate clears the camera as well.
    camera_ = Ref<DrivingCamera>(camera);
    if (VehicleController* v = vehicle_.Get()) {
        // The wheel is the player's whenever nobody else holds it.
        if (!v->hasDriver()) v->TakeControls(this, VehicleDriverKind::Player);
        VehicleControls c;
        c.throttle = in.Axis(InputControl::Throttle);
        c.brake = in.Axis(InputControl::Brake);
        c.steer = in.Axis(InputControl::Steer);
        c.handbrake = in.Axis(InputControl::Handbrake);
        if (in.Pressed(InputControl::GearUp)) c.gear = 1;
        // With both gear inputs pressed in one frame, the later assignment wins and the request is
        // -1.
        if (in.Pressed(InputControl::GearDown)) c.gear = -1;
        if (in.Pressed(InputControl::Engine)) c.engine = VehicleEngineRequest::Toggle;
        v->WriteControls(this, c);
    }
    if (DrivingCamera* cam = camera_.Get()) {
        if (in.Pressed(InputControl::CameraNext)) cam->NextView();
        constexpr InputControl kViews[] = {InputControl::CameraView0, InputControl::CameraView1,
                                           InputControl::CameraView2, InputControl::CameraView3,
                                           InputControl::CameraView4};
        // Keys beyond the camera's views do nothing: with three views, only indexes 0 to 2 switch.
        for (int i = 0; i < 5; ++i)
            if (in.Pressed(kViews[i]) && i < cam->viewCount()) cam->SwitchView(i);
        if (in.look.x != 0 || in.look.y != 0) cam->Orbit(in.look.x, in.look.y);
        if (in.zoom != 0) cam->Zoom(in.zoom);
    }
}

}  // namespace trayek
