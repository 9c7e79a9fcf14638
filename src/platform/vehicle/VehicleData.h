#pragma once
// The tuning of one vehicle: body mass, wheels and suspension, engine torque curve, gearbox,
// brakes and steering limits. A vehicle template sets it as one field of its controller; the
// presets are the tuned defaults (a heavy city bus and a small car for traffic).
#include "platform/data/FieldCodec.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace trayek {

// One wheel, in the vehicle's own frame: where its suspension is mounted and what it does.
struct WheelData {
    glm::vec3 position{0.0f};  // the wheel collider's local position on the vehicle
    bool steer = false;        // turned by the steering
    bool drive = false;        // receives engine torque
    bool handbrake = false;    // held by the handbrake
    float radius = 0;          // 0: the vehicle's wheelRadius
};

struct VehicleData {
    // Body.
    float mass = 11000;                        // kg
    glm::vec3 centerOfMass{0.0f, 1.0f, 0.0f};  // local, relative to the body's origin
    float rollingResistance = 0;               // share of the weight resisting rolling, beyond the tyres'
    float dragCoefficient = 3.0f;              // air drag force per (m/s)^2

    // Wheels and suspension (shared by all wheels unless a wheel gives its own radius).
    std::vector<WheelData> wheels;
    float wheelRadius = 0.5f;         // m
    float wheelMass = 150;            // kg
    float suspensionDistance = 0.3f;  // m of travel
    float suspensionSpring = 300000;  // N/m
    float suspensionDamper = 25000;   // N·s/m

    // Engine: torque in N·m over rpm, piecewise linear between the points (x = rpm, y = N·m).
    std::vector<glm::vec2> torqueCurve;
    float idleRpm = 600;
    float maxRpm = 2400;           // the rev limiter: no torque above it
    float launchRpm = 1300;        // the converter lets the engine rev to this at full throttle from rest
    float engineStartTime = 1.0f;  // s of cranking before the engine gives drive

    // Automatic gearbox.
    std::vector<float> gearRatios;  // forward gears, first gear first
    float reverseRatio = 3.6f;
    float finalDrive = 4.5f;
    float drivetrainEfficiency = 0.85f;
    float shiftUpRpm = 2000;
    float shiftDownRpm = 1000;
    float shiftTime = 0.4f;  // s without drive while a gear changes

    // Brakes, N·m per wheel at full input.
    float brakeTorque = 7000;
    float handbrakeTorque = 14000;
    float holdBrakeTorque = 6000;  // applied at a crawl with no throttle, so the vehicle stands still
    float holdSpeed = 1.5f;        // km/h below which the holding brake applies

    // Steering: the largest wheel angle falls from maxSteerAngle at rest to highSpeedSteerAngle
    // at highSpeedSteerSpeed; the wheels turn at steerSpeed.
    float maxSteerAngle = 35;        // degrees
    float highSpeedSteerAngle = 8;   // degrees
    float highSpeedSteerSpeed = 90;  // km/h
    float steerSpeed = 60;           // degrees per second

    // Governors.
    float maxSpeed = 90;         // km/h forward
    float maxReverseSpeed = 15;  // km/h backward

    static VehicleData CityBus();
    static VehicleData Car();

    // Engine torque at `rpm` from the curve (clamped at its ends; 0 with no curve).
    float TorqueAt(float rpm) const;
    // The radius of wheel i (its own, or the vehicle's).
    float WheelRadius(size_t i) const;
    // An empty string when the data is usable, else what is wrong ("gearRatios: ...").
    std::string Validate() const;
};

// A vehicle data field in a template: an object whose keys override the named preset (default
// "CityBus"):
//   {"preset": "CityBus", "mass": 12000, "gearRatios": [3.4, 2.1, 1.45],
//    "torqueCurve": [[600, 750], [1300, 1000]],
//    "wheels": [{"position": [-1, 0.9, 3], "steer": true}, ...]}
template <>
struct FieldCodec<VehicleData> {
    static std::string Name() { return "vehicle data"; }
    static bool Read(const nlohmann::json& j, VehicleData& v, LoadContext& ctx, std::string& e);
    static nlohmann::json Write(const VehicleData& v);
    static void Remap(VehicleData&, const RefRemap&) {}
};

}  // namespace trayek
