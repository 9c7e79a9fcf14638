#include "app/host/PlayerDriver.h"

#include "platform/engine/Engine.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace trayek {
namespace {
// Missing objects are looked for twice a second rather than every frame.
constexpr int kSearchInterval = 30;
}  // namespace

void PlayerDriver::Find() {
    if (vehicle_ && camera_) return;
    if (searchIn_-- > 0) return;
    searchIn_ = kSearchInterval;
    if (!vehicle_) {
        if (GameObject* player = GameObject::FindWithTag("Player")) {
            VehicleController* v = player->GetComponentInParent<VehicleController>();
            if (!v) v = player->GetComponentInChildren<VehicleController>();
            vehicle_ = Ref<VehicleController>(v);
        }
    }
    if (!camera_) camera_ = Ref<DrivingCamera>(FindObjectOfType<DrivingCamera>());
}

void PlayerDriver::Apply(const InputState& in) {
    Find();
    if (VehicleController* v = vehicle_.Get()) {
        v->SetInput(in.Axis(InputControl::Throttle), in.Axis(InputControl::Brake),
                    in.Axis(InputControl::Steer), in.Axis(InputControl::Handbrake));
        if (in.Pressed(InputControl::Engine)) v->ToggleEngine();
        if (in.Pressed(InputControl::GearUp)) v->SetDirection(1);
        if (in.Pressed(InputControl::GearDown)) v->SetDirection(-1);
    }
    if (DrivingCamera* cam = camera_.Get()) {
        if (in.Pressed(InputControl::CameraNext)) cam->NextView();
        constexpr InputControl kViews[] = {InputControl::CameraView0, InputControl::CameraView1,
                                           InputControl::CameraView2, InputControl::CameraView3,
                                           InputControl::CameraView4};
        for (int i = 0; i < 5; ++i)
            if (in.Pressed(kViews[i]) && i < cam->viewCount()) cam->SwitchView(i);
        if (in.look.x != 0 || in.look.y != 0) cam->Orbit(in.look.x, in.look.y);
        if (in.zoom != 0) cam->Zoom(in.zoom);
    }
}

}  // namespace trayek
