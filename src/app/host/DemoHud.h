#pragma once
// The demo drive's small heads-up display: the bus's speed and a gauge of its engine's rpm, kept
// up to date every frame, and a button that changes the camera view.
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/StaticState.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/DrivingCamera.h"
#include "platform/vehicle/VehicleController.h"

namespace trayek {

class DemoHud : public Component {
public:
    Ref<VehicleController> vehicle;
    Ref<DrivingCamera> drivingCamera;
    Ref<Text> speedLabel;
    Ref<Image> rpmGauge;

    // The demo scene's HUD while it exists: the host hands the player's input to its bus.
    static trayek::Static<Ref<DemoHud>> Instance;

    void NextCamera();

protected:
    void Awake() override;
    void Update() override;

private:
    int shownSpeed_ = -1;
};

}  // namespace trayek
