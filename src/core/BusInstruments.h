#pragma once
// The bus showing its own driving state: the dashboard's speedometer and fuel needles, the gear
// read-out, the steering wheel turning with the steered wheels, and the brake and reversing lamps
// at the rear lit while the bus brakes or is in reverse. It reads the bus's vehicle and tank and
// changes nothing of them.
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"
#include "platform/render/MeshFilter.h"
#include "platform/vehicle/VehicleController.h"
#include "world/DotLettering.h"

#include <memory>
#include <string>

class BusInstruments : public trayek::Component {
public:
    trayek::Ref<trayek::VehicleController> vehicle;  // none: the vehicle of the bus it sits on
    // Needles and the wheel turn about their z axes, clockwise as the driver sees them, 0 up.
    trayek::Ref<trayek::Transform> speedNeedle;
    trayek::Ref<trayek::Transform> fuelNeedle;
    trayek::Ref<trayek::MeshFilter> gearText;
    trayek::Ref<trayek::Transform> steeringWheel;
    trayek::Ref<trayek::GameObject> brakeLights;
    trayek::Ref<trayek::GameObject> reverseLights;
    float maxSpeed = 100;          // km/h at the end of the speedometer's sweep
    float speedSweep = 240;        // degrees from 0 to maxSpeed, centred on straight up
    float fuelSweep = 100;         // degrees from empty to full, centred on straight up
    float steeringRatio = 12;      // steering-wheel degrees per degree of the steered wheels
    float brakeThreshold = 0.05f;  // brake input above which the brake lamps burn
    float gearTextSize = 0.07f;    // metres: the gear letter's box

    // What the gear read-out shows: "R" in reverse, "N" with the engine off, else the gear from 1.
    std::string GearLabel() const;
    // The needles' angles in degrees clockwise from straight up for the present speed and fuel.
    float SpeedAngle() const;
    float FuelAngle() const;

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    DotLettering::OwnMesh lettering_;  // the lettering's mesh, one per component
    trayek::VehicleController* Vehicle() const;
    static void Turn(const trayek::Ref<trayek::Transform>& t, float degrees, float& last);

    std::string shownGear_;
    float speedShown_ = 1e9f, fuelShown_ = 1e9f, steerShown_ = 1e9f;
};
