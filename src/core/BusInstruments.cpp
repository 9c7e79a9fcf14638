/*
 * Reads the vehicle and the player's tank once per late update and turns the readings into needle
 * angles, a gear letter and lamp states. Angles are computed clockwise from straight up and pass
 * through one shared turning step that skips tiny changes. The gear mesh is rewritten only when
 * its label changes, while the lamps are set every frame.
 */
#include "core/BusInstruments.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/ui/RefSetters.h"
#include "world/DotLettering.h"

#include <algorithm>
#include <cmath>

REGISTER_COMPONENT(BusInstruments, trayek::Component)
    .Field("vehicle", &BusInstruments::vehicle)
    .Field("speedNeedle", &BusInstruments::speedNeedle)
    .Field("fuelNeedle", &BusInstruments::fuelNeedle)
    .Field("gearText", &BusInstruments::gearText)
    .Field("steeringWheel", &BusInstruments::steeringWheel)
    .Field("brakeLights", &BusInstruments::brakeLights)
    .Field("reverseLights", &BusInstruments::reverseLights)
    .Field("maxSpeed", &BusInstruments::maxSpeed)
    .Field("speedSweep", &BusInstruments::speedSweep)
    .Field("fuelSweep", &BusInstruments::fuelSweep)
    .Field("steeringRatio", &BusInstruments::steeringRatio)
    .Field("brakeThreshold", &BusInstruments::brakeThreshold)
    .Field("gearTextSize", &BusInstruments::gearTextSize);

namespace {

// Needles and the wheel move only when they would move visibly.
constexpr float kTurnStep = 0.25f;

}  // namespace

void BusInstruments::Awake() {
    if (!vehicle) vehicle = GetComponentInParent<trayek::VehicleController>();
}

trayek::VehicleController* BusInstruments::Vehicle() const { return vehicle.Get(); }

std::string BusInstruments::GearLabel() const {
    const trayek::VehicleController* v = Vehicle();
    // A stopped engine is tested first, so it reads "N" even with reverse selected.
    if (!v || !v->engineRunning()) return "N";
    if (v->direction() < 0 || v->currentGear() < 0) return "R";
    // The vehicle counts gears from 0: its gear 0 is shown as "1".
    return std::to_string(v->currentGear() + 1);
}

float BusInstruments::SpeedAngle() const {
    const trayek::VehicleController* v = Vehicle();
    // With maxSpeed 100 and a sweep of 240, speed 25 gives f = 0.25 and an angle of -60, and 50
    // points straight up. The clamp holds the needle at its ends, and a zero maxSpeed rests it at
    // the start.
    const float f = v && maxSpeed > 0 ? std::clamp(v->speed() / maxSpeed, 0.0f, 1.0f) : 0.0f;
    return -speedSweep / 2 + speedSweep * f;
}

float BusInstruments::FuelAngle() const {
    const float max = Vant_BusElementAssistant::MaxFuel();
    const float f = max > 0 ? std::clamp(Vant_BusElementAssistant::Fuel() / max, 0.0f, 1.0f) : 0.0f;
    return -fuelSweep / 2 + fuelSweep * f;
}

void BusInstruments::Turn(const trayek::Ref<trayek::Transform>& t, float degrees, float& last) {
    trayek::Transform* tr = t.Get();
    // The comparison is with the last angle written, not the last one computed, so slow changes
    // add up until they reach a quarter degree. The 1e9 start values make the first call write.
    if (!tr || std::fabs(degrees - last) < kTurnStep) return;
    last = degrees;
    // A turn about z is anticlockwise as the driver sees the dial: clockwise is negative.
    tr->SetLocalEulerAngles({0.0f, 0.0f, -degrees});
}

void BusInstruments::LateUpdate() {
    trayek::VehicleController* v = Vehicle();
    Turn(speedNeedle, SpeedAngle(), speedShown_);
    Turn(fuelNeedle, FuelAngle(), fuelShown_);
    Turn(steeringWheel, v ? v->steerAngle() * steeringRatio : 0.0f, steerShown_);
    if (trayek::MeshFilter* gear = gearText.Get()) {
        std::string label = GearLabel();
        // shownGear_ starts empty and a label never is, so the first frame draws.
        if (label != shownGear_) {
            shownGear_ = label;
            DotLettering::Write(lettering_.Get("Gear"), label, gearTextSize, gearTextSize);
            if (gear->mesh != lettering_.shared()) gear->mesh = lettering_.shared();
        }
    }
    trayek::SetActive(brakeLights, v && v->brakeApplied() > brakeThreshold);
    trayek::SetActive(reverseLights, v && v->engineRunning() && v->direction() < 0);
}
