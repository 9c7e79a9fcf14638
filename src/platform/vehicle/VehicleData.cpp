/*
 * Supplies two ready-made vehicles, answers torque and wheel radius lookups, and checks a
 * vehicle's numbers and moves them to and from JSON. Reading works on a copy that takes a preset
 * first, then the plain keys, then the wheels, and replaces the caller's value only once Validate
 * accepts the result. ForEachPlainKey is the single list of names behind the unknown-key check,
 * the reader and the writer, so these three stay in step; the preset and wheels keys are handled
 * apart from it.
 */
#include "platform/vehicle/VehicleData.h"

#include <fmt/format.h>

#include <algorithm>

namespace trayek {

VehicleData VehicleData::CityBus() {
    VehicleData d;  // the member defaults are the city bus's body, engine, gearbox and brakes
    const float y = 0.7f;
    // The front pair steers, the rear pair drives and takes the handbrake. A radius of 0 makes
    // WheelRadius fall back to the shared wheelRadius.
    d.wheels = {
        {{-1.05f, y, 3.3f}, true, false, false, 0},
        {{1.05f, y, 3.3f}, true, false, false, 0},
        {{-1.0f, y, -2.7f}, false, true, true, 0},
        {{1.0f, y, -2.7f}, false, true, true, 0},
    };
    d.torqueCurve = {{500, 640}, {1000, 870}, {1300, 920}, {1700, 880}, {2100, 760}, {2400, 560}};
    d.gearRatios = {3.4f, 2.1f, 1.45f, 1.1f, 0.85f};
    return d;
}

VehicleData VehicleData::Car() {
    VehicleData d;
    d.mass = 1300;
    d.centerOfMass = {0.0f, 0.45f, 0.1f};
    d.dragCoefficient = 0.4f;
    const float y = 0.44f;
    // Here the front pair both steers and drives, leaving only the handbrake to the rear.
    d.wheels = {
        {{-0.78f, y, 1.35f}, true, true, false, 0},
        {{0.78f, y, 1.35f}, true, true, false, 0},
        {{-0.78f, y, -1.3f}, false, false, true, 0},
        {{0.78f, y, -1.3f}, false, false, true, 0},
    };
    d.wheelRadius = 0.33f;
    d.wheelMass = 20;
    d.suspensionDistance = 0.2f;
    d.suspensionSpring = 35000;
    d.suspensionDamper = 3500;
    d.torqueCurve = {{800, 110}, {2000, 150}, {4000, 170}, {5500, 150}, {6500, 120}};
    d.idleRpm = 800;
    d.maxRpm = 6500;
    d.launchRpm = 2500;
    d.engineStartTime = 0.6f;
    d.gearRatios = {3.6f, 2.1f, 1.4f, 1.0f, 0.8f};
    d.reverseRatio = 3.4f;
    d.finalDrive = 3.9f;
    d.shiftUpRpm = 5200;
    d.shiftDownRpm = 2200;
    d.shiftTime = 0.25f;
    d.brakeTorque = 1600;
    d.handbrakeTorque = 2500;
    d.holdBrakeTorque = 800;
    d.maxSteerAngle = 38;
    d.highSpeedSteerAngle = 10;
    d.highSpeedSteerSpeed = 100;
    d.steerSpeed = 120;
    d.maxSpeed = 110;
    d.maxReverseSpeed = 20;
    return d;
}

// Interpolates linearly between curve points and holds the end values outside them; an empty curve
// gives 0. On the bus curve 1150 rpm lies halfway between 1000 and 1300, so the result is 870 + 50
// * 150 / 300 = 895, while anything above 2400 rpm gives 560.
float VehicleData::TorqueAt(float rpm) const {
    if (torqueCurve.empty()) return 0;
    if (rpm <= torqueCurve.front().x) return torqueCurve.front().y;
    for (size_t i = 1; i < torqueCurve.size(); ++i) {
        const glm::vec2& a = torqueCurve[i - 1];
        const glm::vec2& b = torqueCurve[i];
        // With rising points, the first one at or above rpm closes the segment that contains it.
        // The width test avoids dividing by zero when two points share an rpm, which Validate
        // refuses but a curve set in code may still contain.
        if (rpm <= b.x) return b.x > a.x ? a.y + (b.y - a.y) * (rpm - a.x) / (b.x - a.x) : b.y;
    }
    return torqueCurve.back().y;
}

// An index past the wheel list also gets the shared radius, so the call is valid for any i.
float VehicleData::WheelRadius(size_t i) const {
    if (i < wheels.size() && wheels[i].radius > 0) return wheels[i].radius;
    return wheelRadius;
}

// Returns the first problem found, or an empty string when the data passes. Conditions written as
// !(x > 0) also refuse NaN, which x <= 0 would let through. An empty wheel list is accepted.
std::string VehicleData::Validate() const {
    if (!(mass > 0)) return fmt::format("mass: must be positive, found {}", mass);
    if (!(wheelRadius > 0)) return fmt::format("wheelRadius: must be positive, found {}", wheelRadius);
    if (!(suspensionDistance >= 0)) return "suspensionDistance: must not be negative";
    if (torqueCurve.empty()) return "torqueCurve: needs at least one [rpm, torque] point";
    // Strictly rising rpm is what lets TorqueAt search from the front and divide by the segment
    // width.
    for (size_t i = 1; i < torqueCurve.size(); ++i)
        if (!(torqueCurve[i].x > torqueCurve[i - 1].x))
            return fmt::format("torqueCurve: rpm must rise from point to point (point {})", i);
    for (size_t i = 0; i < torqueCurve.size(); ++i)
        if (torqueCurve[i].y < 0) return fmt::format("torqueCurve: negative torque at point {}", i);
    if (gearRatios.empty()) return "gearRatios: needs at least one forward gear";
    for (size_t i = 0; i < gearRatios.size(); ++i)
        if (!(gearRatios[i] > 0)) return fmt::format("gearRatios: gear {} must have a positive ratio", i);
    if (!(reverseRatio > 0)) return "reverseRatio: must be positive";
    if (!(finalDrive > 0)) return "finalDrive: must be positive";
    if (!(idleRpm > 0) || !(maxRpm > idleRpm)) return "maxRpm: must be above a positive idleRpm";
    if (!(shiftUpRpm > shiftDownRpm)) return "shiftUpRpm: must be above shiftDownRpm";
    for (size_t i = 0; i < wheels.size(); ++i)
        if (wheels[i].radius < 0) return fmt::format("wheels[{}].radius: must not be negative", i);
    return {};
}

namespace {

using nlohmann::json;

// A missing key counts as success and leaves out as it was, which is how preset and earlier values
// survive a partial file. On failure the key is put before the message, so nested errors read as a
// path, such as wheels[2]: radius: and then the cause.
template <typename T>
bool ReadKey(const json& j, const char* key, T& out, LoadContext& ctx, std::string& e) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!FieldCodec<T>::Read(*it, out, ctx, e)) {
        e = std::string(key) + ": " + e;
        return false;
    }
    return true;
}

bool ReadWheel(const json& j, WheelData& w, LoadContext& ctx, std::string& e) {
    // The comma expression stores the message in e and then returns false.
    if (!j.is_object()) return e = "expected an object, found " + std::string(j.type_name()), false;
    static const char* const kKeys[] = {"position", "steer", "drive", "handbrake", "radius"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }) ==
            std::end(kKeys))
            return e = "unknown key \"" + it.key() + "\"", false;
    // The chain stops at the first failure, so e keeps that key's message.
    return ReadKey(j, "position", w.position, ctx, e) && ReadKey(j, "steer", w.steer, ctx, e) &&
           ReadKey(j, "drive", w.drive, ctx, e) && ReadKey(j, "handbrake", w.handbrake, ctx, e) &&
           ReadKey(j, "radius", w.radius, ctx, e);
}

// The scalar and vector keys, in the order a file lists them when written.
template <typename F>
void ForEachPlainKey(VehicleData& d, F&& f) {
    // A new plain field needs a line here: without it the field is not written, and a file that
    // uses its key is refused as unknown. The members differ in type, so the callback must accept
    // any of them.
    f("mass", d.mass);
    f("centerOfMass", d.centerOfMass);
    f("rollingResistance", d.rollingResistance);
    f("dragCoefficient", d.dragCoefficient);
    f("wheelRadius", d.wheelRadius);
    f("wheelMass", d.wheelMass);
    f("suspensionDistance", d.suspensionDistance);
    f("suspensionSpring", d.suspensionSpring);
    f("suspensionDamper", d.suspensionDamper);
    f("torqueCurve", d.torqueCurve);
    f("idleRpm", d.idleRpm);
    f("maxRpm", d.maxRpm);
    f("launchRpm", d.launchRpm);
    f("engineStartTime", d.engineStartTime);
    f("gearRatios", d.gearRatios);
    f("reverseRatio", d.reverseRatio);
    f("finalDrive", d.finalDrive);
    f("drivetrainEfficiency", d.drivetrainEfficiency);
    f("shiftUpRpm", d.shiftUpRpm);
    f("shiftDownRpm", d.shiftDownRpm);
    f("shiftTime", d.shiftTime);
    f("brakeTorque", d.brakeTorque);
    f("handbrakeTorque", d.handbrakeTorque);
    f("holdBrakeTorque", d.holdBrakeTorque);
    f("holdSpeed", d.holdSpeed);
    f("maxSteerAngle", d.maxSteerAngle);
    f("highSpeedSteerAngle", d.highSpeedSteerAngle);
    f("highSpeedSteerSpeed", d.highSpeedSteerSpeed);
    f("steerSpeed", d.steerSpeed);
    f("maxSpeed", d.maxSpeed);
    f("maxReverseSpeed", d.maxReverseSpeed);
}

}  // namespace

bool FieldCodec<VehicleData>::Read(const json& j, VehicleData& v, LoadContext& ctx, std::string& e) {
    if (!j.is_object()) return e = "expected an object, found " + std::string(j.type_name()), false;
    // Starting from the current value means that, without a preset, keys absent from the file keep
    // what the caller had. Every failure below returns with v untouched.
    VehicleData d = v;
    // The preset replaces the whole copy before other keys are read, wherever it stands in the
    // file. Preset Car with mass 1500 gives the car with only its mass changed.
    if (auto it = j.find("preset"); it != j.end()) {
        std::string preset = it->is_string() ? it->get<std::string>() : std::string();
        if (preset == "CityBus") {
            d = VehicleData::CityBus();
        } else if (preset == "Car") {
            d = VehicleData::Car();
        } else {
            return e = "preset: expected \"CityBus\" or \"Car\", found " + it->dump(), false;
        }
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        if (key == "preset" || key == "wheels") continue;
        bool known = false;
        ForEachPlainKey(d, [&](const char* name, auto&) { known = known || key == name; });
        if (!known) return e = "unknown key \"" + key + "\"", false;
    }
    bool ok = true;
    // Once ok is false the remaining keys are skipped, so a later read cannot overwrite the first
    // error.
    ForEachPlainKey(d, [&](const char* name, auto& member) { ok = ok && ReadKey(j, name, member, ctx, e); });
    if (!ok) return false;
    if (auto it = j.find("wheels"); it != j.end()) {
        if (!it->is_array())
            return e = "wheels: expected an array, found " + std::string(it->type_name()), false;
        // A wheels list replaces the existing one whole, with no merging by index: listing two
        // wheels over a preset of four leaves two.
        std::vector<WheelData> wheels(it->size());
        for (size_t i = 0; i < it->size(); ++i) {
            if (!ReadWheel((*it)[i], wheels[i], ctx, e)) {
                e = fmt::format("wheels[{}]: {}", i, e);
                return false;
            }
        }
        d.wheels = std::move(wheels);
    }
    // Checked last because some rules compare fields from different sources: idleRpm 7000 over the
    // Car preset reads well but fails against its maxRpm of 6500.
    if (std::string problem = d.Validate(); !problem.empty()) return e = problem, false;
    v = std::move(d);
    return true;
}

json FieldCodec<VehicleData>::Write(const VehicleData& v) {
    json j = json::object();
    // ForEachPlainKey takes a non-const reference, so the const input is copied first.
    VehicleData d = v;
    ForEachPlainKey(d, [&](const char* name, auto& member) {
        // decltype gives a reference type here; stripping it selects the codec of the plain type.
        j[name] = FieldCodec<std::remove_cvref_t<decltype(member)>>::Write(member);
    });
    json wheels = json::array();
    for (const WheelData& w : d.wheels) {
        json jw = {{"position", FieldCodec<glm::vec3>::Write(w.position)},
                   {"steer", w.steer},
                   {"drive", w.drive},
                   {"handbrake", w.handbrake}};
        if (w.radius > 0) jw["radius"] = w.radius;
        wheels.push_back(std::move(jw));
    }
    // Written even when empty, so that reading it back clears any wheels already in the target.
    j["wheels"] = std::move(wheels);
    return j;
}

}  // namespace trayek
