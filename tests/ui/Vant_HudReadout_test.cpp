// The HUD's read-outs follow the bus: speed, gear, fuel, distance, the door caption and the
// engine-off sign, and they fall back to zero when the bus is gone.
#include "ui/Vant_HudReadout.h"

#include "HudFixture.h"

#include "core/Vant_EasySaveManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/NumberFormat.h"
#include "platform/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace trayek;
using ui_test::HudTest;

namespace {

struct HudReadoutTest : HudTest {
    void SetUp() override {
        // Stored before Load so the bus starts with a known 50 litres.
        Vant_EasySaveManager::SetFuel(50);
        Load();
        Spawn();
    }
    // Looked up on each call and dereferenced, so it needs a living bus; the test that destroys
    // the bus does not use it.
    VehicleController& vehicle() const { return *Vant_BusElementAssistant::Vehicle(); }
};

}  // namespace

TEST_F(HudReadoutTest, TheSpeedLabelFollowsTheVehicle) {
    EXPECT_EQ(Label("SpeedLabel"), "0");
    for (float kmh : {36.0f, 72.4f, 5.0f, 0.0f}) {
        SetSpeed(kmh);
        Step(3);
        float speed = vehicle().speed();
        EXPECT_NEAR(speed, kmh, 1.0f);
        // The vehicle may be up to 1 km/h off the speed asked for, so the label is held against
        // the vehicle's own speed, rounded: 72.4 shows as 72.
        EXPECT_EQ(Label("SpeedLabel"), std::to_string(std::lround(speed))) << kmh << " km/h";
    }
}

TEST_F(HudReadoutTest, TheGearLabelShowsDriveWithItsGearOrReverse) {
    EXPECT_EQ(Label("GearLabel"), "D1");
    vehicle().SetDirection(-1);
    Step();
    EXPECT_EQ(Label("GearLabel"), "R");
    vehicle().SetDirection(1);
    Step();
    EXPECT_EQ(Label("GearLabel"), "D1");
}

TEST_F(HudReadoutTest, FuelAndDistanceShowTwoDecimalsAndGoDownAndUpWhileDriving) {
    EXPECT_EQ(Label("FuelLabel"), "50.00 L");
    EXPECT_EQ(Label("DistanceLabel"), "0.00");
    // The bar shows the share of a 65-litre tank: 50 / 65 is about 0.77.
    EXPECT_NEAR(Object("FuelBar").GetComponent<Image>()->fillAmount(), 50.0f / 65.0f, 1e-4f);

    SetSpeed(36);
    Step(500);  // 10 s at 36 km/h: 0.1 km, 1.6 reported, 0.7 l burnt
    // The expected text is built from the live value, rounded to hundredths, because the amount
    // burnt is checked only roughly; 49.3 would read 49.30 L.
    EXPECT_EQ(Label("FuelLabel"),
              NumberFormat::Format(std::round(Vant_BusElementAssistant::Fuel() * 100) / 100.0, "N2") + " L");
    EXPECT_NEAR(Vant_BusElementAssistant::Fuel(), 49.3f, 0.05f);
    EXPECT_EQ(
        Label("DistanceLabel"),
        NumberFormat::Format(std::round(Vant_BusElementAssistant::TotalDistance() * 100) / 100.0, "N2"));
    EXPECT_NEAR(Vant_BusElementAssistant::TotalDistance(), 1.6f, 0.05f);
    EXPECT_NEAR(Object("FuelBar").GetComponent<Image>()->fillAmount(),
                Vant_BusElementAssistant::Fuel() / 65.0f, 1e-4f);
}

TEST_F(HudReadoutTest, TheEngineOffSignShowsWhileTheEngineIsStopped) {
    EXPECT_FALSE(Shown("EngineOff"));
    vehicle().StopEngine();
    Step();
    EXPECT_TRUE(Shown("EngineOff"));
    vehicle().StartEngine();
    Step();
    EXPECT_FALSE(Shown("EngineOff"));
}

TEST_F(HudReadoutTest, WithoutABusTheReadoutsShowZero) {
    // Driving first moves the speed and distance away from zero, so the zeros below cannot be left
    // over from the start.
    SetSpeed(50);
    Step(3);
    // Gone at once, so the next step already runs without a bus; the fixture's bus pointer must
    // not be used from here on.
    DestroyImmediate(&bus->gameObject());
    Step();
    EXPECT_EQ(Label("SpeedLabel"), "0");
    EXPECT_EQ(Label("FuelLabel"), "0.00 L");
    EXPECT_EQ(Label("DistanceLabel"), "0.00");
    EXPECT_EQ(Label("DoorButtonCaption"), "Open door (E)");
    EXPECT_FALSE(Shown("EngineOff"));
}
