/*
 * UpdateLabels does all the work: it reduces each value to a whole number, compares that with the
 * one last shown and writes the label only on a difference. OnEnable and Refresh force every
 * write, while LateUpdate lets the comparison decide. Without a vehicle the speed reads 0, the
 * gear D1 and the engine counts as running.
 */
#include "ui/Vant_HudReadout.h"

#include "core/Vant_BusElementAssistant.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/RefSetters.h"
#include "platform/vehicle/VehicleController.h"
#include "ui/Vant_UIManager.h"

#include <cmath>

using trayek::Text;

REGISTER_COMPONENT(Vant_HudReadout, trayek::Component)
    .Field("speedLabel", &Vant_HudReadout::speedLabel)
    .Field("gearLabel", &Vant_HudReadout::gearLabel)
    .Field("fuelLabel", &Vant_HudReadout::fuelLabel)
    .Field("distanceLabel", &Vant_HudReadout::distanceLabel)
    .Field("doorLabel", &Vant_HudReadout::doorLabel)
    .Field("doorOpenText", &Vant_HudReadout::doorOpenText)
    .Field("doorCloseText", &Vant_HudReadout::doorCloseText)
    .Field("engineOffGO", &Vant_HudReadout::engineOffGO)
    .Operation("Refresh", &Vant_HudReadout::Refresh);

namespace {

// Hundredths, so that a label is rewritten only when its two decimals change. Values too large or
// not a number read as 0.
int64_t Hundredths(float value) {
    // 12.34 becomes 1234. The 1e15 bound keeps the cast within the range of int64_t.
    double h = std::round(double(value) * 100.0);
    return std::isfinite(h) && std::fabs(h) < 1e15 ? static_cast<int64_t>(h) : 0;
}

std::string TwoDecimals(int64_t hundredths) { return trayek::NumberFormat::Format(hundredths / 100.0, "N2"); }

}  // namespace

void Vant_HudReadout::OnEnable() { UpdateLabels(true); }

void Vant_HudReadout::LateUpdate() { UpdateLabels(false); }

void Vant_HudReadout::Refresh() { UpdateLabels(true); }

void Vant_HudReadout::UpdateLabels(bool force) {
    const trayek::VehicleController* v = Vant_BusElementAssistant::Vehicle();

    float kmh = v ? v->speed() : 0.0f;
    // Rounding comes before the comparison, so a drift from 42.1 to 42.4 rewrites nothing. A speed
    // that is not finite, or is 1e6 or more, reads 0.
    int speed = std::isfinite(kmh) && kmh < 1e6f ? static_cast<int>(std::lround(kmh)) : 0;
    if (force || speed != shownSpeed_) {
        shownSpeed_ = speed;
        SetText(speedLabel, std::to_string(speed));
    }

    // Reverse is stored as -1 whatever the current gear is. Forward gears count from 0, so gear 2
    // reads "D3".
    int gear = v ? (v->direction() < 0 ? -1 : v->currentGear()) : 0;
    if (force || gear != shownGear_) {
        shownGear_ = gear;
        SetText(gearLabel, gear < 0 ? "R" : "D" + std::to_string(gear + 1));
    }

    int64_t fuel = Hundredths(Vant_BusElementAssistant::Fuel());
    if (force || fuel != shownFuel_) {
        shownFuel_ = fuel;
        SetText(fuelLabel, TwoDecimals(fuel) + " L");
    }

    int64_t distance = Hundredths(Vant_BusElementAssistant::TotalDistance());
    if (force || distance != shownDistance_) {
        shownDistance_ = distance;
        SetText(distanceLabel, TwoDecimals(distance));
    }

    int door = Vant_BusElementAssistant::DoorOpen() ? 1 : 0;
    if (force || door != shownDoor_) {
        shownDoor_ = door;
        // The caption names what a press would do, not the door's state: an open door shows the
        // close text.
        SetText(doorLabel, door ? doorCloseText : doorOpenText);
    }

    // No vehicle counts as running, which keeps the engine-off sign hidden until there is a bus.
    int engine = !v || v->engineRunning() ? 1 : 0;
    if (force || engine != shownEngine_) {
        shownEngine_ = engine;
        if (trayek::GameObject* sign = engineOffGO.Get()) sign->SetActive(!engine);
        // Also called on a forced write, when the engine's state may be unchanged.
        if (Vant_UIManager* ui = Vant_UIManager::Instance.Get()) ui->TogglePowerButton();
    }
}
