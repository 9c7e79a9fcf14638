/*
 * Copies the linked vehicle's speed and engine rpm to the HUD's label and gauge each frame, does
 * nothing while no vehicle is linked, and passes a press of the camera button on to the driving
 * camera.
 */
#include "app/host/DemoHud.h"

#include "platform/engine/Engine.h"

#include <fmt/format.h>

#include <cmath>

namespace trayek {

trayek::Static<Ref<DemoHud>> DemoHud::Instance;

void DemoHud::Awake() { Instance = Ref<DemoHud>(this); }

void DemoHud::NextCamera() {
    if (DrivingCamera* c = drivingCamera.Get()) c->NextView();
}

void DemoHud::Update() {
    VehicleController* v = vehicle.Get();
    if (!v) return;
    // The divisor is at least 1, so a maxRpm of zero cannot divide by zero.
    if (Image* gauge = rpmGauge.Get()) gauge->SetFillAmount(v->engineRPM() / std::max(v->data.maxRpm, 1.0f));
    int speed = int(std::lround(v->speed()));
    // The label's text changes only when the shown number does.
    if (speed == shownSpeed_) return;
    shownSpeed_ = speed;
    if (Text* label = speedLabel.Get())
        label->text = fmt::format("<b>{}</b> <color=#ffd24a>km/h</color>", speed);
}

}  // namespace trayek
