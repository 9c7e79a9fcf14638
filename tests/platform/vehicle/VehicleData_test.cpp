// Vehicle data: the torque curve, and the data field as a template file gives it.
#include "platform/vehicle/VehicleData.h"

#include "platform/data/FieldCodecs.h"

#include <gtest/gtest.h>

using namespace trayek;
using nlohmann::json;

namespace {

// Checks vehicle data on its own, without an engine or a scene: the torque lookup, the presets,
// and the codec that reads the data from JSON and writes it back. A read starts from a preset,
// lays the given keys over it and validates the outcome, giving an error text on failure. This
// context refuses every reference, which the reads here never need.
struct NoReferences : LoadContext {
    Object* Resolve(const std::string&, std::string& error) override {
        error = "no references here";
        return nullptr;
    }
};

TEST(VehicleData, TorqueCurveIsPiecewiseLinearAndClampedAtItsEnds) {
    VehicleData d;
    d.torqueCurve = {{1000, 500}, {2000, 700}, {3000, 400}};
    struct Case {
        float rpm, torque;
    };
    // Between points the torque is interpolated: 1500 lies halfway from 500 to 700 and gives 600,
    // and 2750 lies three quarters of the way from 700 to 400 and gives 475. Below 1000 and above
    // 3000 the end values hold.
    for (Case c :
         {Case{0, 500}, Case{1000, 500}, Case{1500, 600}, Case{2000, 700}, Case{2750, 475}, Case{5000, 400}})
        EXPECT_FLOAT_EQ(d.TorqueAt(c.rpm), c.torque) << c.rpm << " rpm";
    // An empty curve has no end value to hold, so it gives no torque.
    d.torqueCurve.clear();
    EXPECT_EQ(d.TorqueAt(1000), 0);
}

TEST(VehicleData, PresetsAreUsable) {
    EXPECT_EQ(VehicleData::CityBus().Validate(), "");
    EXPECT_EQ(VehicleData::Car().Validate(), "");
    EXPECT_EQ(VehicleData::CityBus().wheels.size(), 4u);
}

TEST(VehicleDataField, OverridesThePresetKeyByKey) {
    NoReferences ctx;
    std::string error;
    VehicleData d = VehicleData::CityBus();
    // The target starts as a city bus, but the named preset replaces it before the other keys
    // apply. The wheels list replaces the preset's list as a whole, leaving two wheels.
    json j = json::parse(R"({"preset": "Car", "mass": 1500, "gearRatios": [3.0, 1.5],
        "torqueCurve": [[1000, 100], [4000, 160]],
        "wheels": [{"position": [-0.8, 0.4, 1.3], "steer": true, "drive": true},
                   {"position": [0.8, 0.4, 1.3], "steer": true, "drive": true, "radius": 0.35}]})");
    ASSERT_TRUE(FieldCodec<VehicleData>::Read(j, d, ctx, error)) << error;
    EXPECT_EQ(d.mass, 1500);
    EXPECT_EQ(d.gearRatios, (std::vector<float>{3.0f, 1.5f}));
    EXPECT_EQ(d.maxRpm, VehicleData::Car().maxRpm) << "keys not given come from the preset";
    ASSERT_EQ(d.wheels.size(), 2u);
    EXPECT_TRUE(d.wheels[0].steer && d.wheels[0].drive && !d.wheels[0].handbrake);
    EXPECT_FLOAT_EQ(d.WheelRadius(1), 0.35f);
    // A wheel without its own radius takes the vehicle's common one.
    EXPECT_FLOAT_EQ(d.WheelRadius(0), VehicleData::Car().wheelRadius);

    // What is written reads back the same.
    VehicleData again;
    ASSERT_TRUE(FieldCodec<VehicleData>::Read(FieldCodec<VehicleData>::Write(d), again, ctx, error)) << error;
    // Compared in written form, so every key that is written has to survive the round trip.
    EXPECT_EQ(FieldCodec<VehicleData>::Write(again), FieldCodec<VehicleData>::Write(d));
}

TEST(VehicleDataField, BadDataIsRefusedWithTheReasonAndLeavesTheValue) {
    struct Case {
        const char* name;
        const char* json;
        const char* error;
    };
    const Case cases[] = {
        {"unknown key", R"({"mas": 1})", "unknown key \"mas\""},
        {"unknown preset", R"({"preset": "Tram"})",
         "preset: expected \"CityBus\" or \"Car\", found \"Tram\""},
        {"wrong type", R"({"mass": "heavy"})", "mass: expected a number, found string"},
        {"falling rpm", R"({"torqueCurve": [[2000, 100], [1000, 200]]})",
         "torqueCurve: rpm must rise from point to point (point 1)"},
        {"no gears", R"({"gearRatios": []})", "gearRatios: needs at least one forward gear"},
        {"bad wheel", R"({"wheels": [{"position": [0, 0, 0]}, {"steers": true}]})",
         "wheels[1]: unknown key \"steers\""},
        {"not an object", R"([1, 2])", "expected an object, found array"},
    };
    for (const Case& c : cases) {
        NoReferences ctx;
        std::string error;
        VehicleData d = VehicleData::CityBus();
        EXPECT_FALSE(FieldCodec<VehicleData>::Read(json::parse(c.json), d, ctx, error)) << c.name;
        // The whole text must match, including the path to the faulty key, such as wheels[1] for
        // the second wheel.
        EXPECT_EQ(error, c.error) << c.name;
        EXPECT_EQ(d.mass, VehicleData::CityBus().mass) << c.name;
    }
}

}  // namespace
