// The bus's vehicle controller on a flat test track: gears, speed holding, brakes, control and
// engine state, reverse, standing still, its performance targets and driving over triggers.
#include "platform/vehicle/VehicleController.h"

#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Log.h"
#include "platform/vehicle/VehicleTestTrack.h"

#include "support/PlayerControls.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace trayek;
using namespace trayek::vehicle_test;

using test_support::DriveAsPlayer;

namespace {

// Drives a bus over a flat mesh track in fixed 0.02 s steps and checks what its controller reports
// and where the body ends up. The fixture builds the bus and lets it settle, so a test starts with
// it at rest. The helpers feed pedals and steering through DriveAsPlayer before each engine step,
// then the tests read speed, gear, direction or position. The ramp cases build their own bus,
// because its starting pose differs per case. The last tests bypass the helpers and write the
// controls directly, which requires taking them first.
struct BusTest : VehicleTrack {
    VehicleController* bus = nullptr;

    BusTest() {
        bus = &MakeBus({0, 0.05f, 0});
        Settle();
    }

    // The same input is fed again before every step. The duration is rounded to whole steps, so
    // Drive(kStep, ...) runs exactly one.
    void Drive(float seconds, float throttle, float brake = 0, float steer = 0) {
        Run(seconds, [&](float) { DriveAsPlayer(*bus, throttle, brake, steer); });
    }
    // Full throttle until `kmh`; returns the time it took.
    float AccelerateTo(float kmh, float limit = 60) {
        // The speed is tested before each step, so a bus already at `kmh` returns 0 without
        // moving. If the speed is never reached the result is `limit` and nothing fails here; the
        // caller has to check the time or the speed.
        return RunUntil(
            limit, [&](float) { DriveAsPlayer(*bus, 1, 0, 0); }, [&] { return bus->speed() >= kmh; });
    }
    // Full brake until the bus stands (the brake is let go at once, so reverse never engages).
    float BrakeToStop(float limit = 30) {
        // speed() is positive in reverse too, so this also stops a bus that is rolling backwards.
        // Ending at 0.3 km/h, not at exactly zero, means the brake is not fed again once the bus
        // is as good as standing.
        return RunUntil(
            limit, [&](float) { DriveAsPlayer(*bus, 0, 1, 0); }, [&] { return bus->speed() < 0.3f; });
    }
    glm::vec3 Position() const { return bus->transform().position(); }
};

TEST_F(BusTest, AcceleratesAndShiftsUpAsSpeedRises) {
    // Seeded with the gear at rest so that gears.back() is valid from the first step; after that
    // only changes are added.
    std::vector<int> gears{bus->currentGear()};
    bool shiftSeen = false, droveWhileShifting = false;
    float lastSpeed = bus->speed();
    bool slowedWhileDriving = false;
    Run(40, [&](float) {
        DriveAsPlayer(*bus, 1, 0, 0);
        if (bus->currentGear() != gears.back()) gears.push_back(bus->currentGear());
        if (bus->changingGear()) {
            shiftSeen = true;
            droveWhileShifting = droveWhileShifting || bus->driveInput() > 0;
        } else if (bus->speed() < lastSpeed - 0.5f && bus->speed() < 80) {
            // A loss of 0.5 km/h in one 0.02 s step is about 7 m/s², far more than a gentle loss
            // of speed. Steps during a gear change are left out by the branch above, and so is
            // anything from 80 km/h up.
            slowedWhileDriving = true;
        }
        lastSpeed = bus->speed();
    });
    // Forward gears count from 0, so 0 is first gear and 3 is the fourth; reverse is -1.
    EXPECT_EQ(gears.front(), 0);
    EXPECT_GE(gears.back(), 3) << "the bus should reach a high gear at full throttle";
    EXPECT_TRUE(std::is_sorted(gears.begin(), gears.end())) << "no downshift while accelerating";
    EXPECT_TRUE(shiftSeen);
    EXPECT_FALSE(droveWhileShifting) << "no drive while a gear changes";
    EXPECT_FALSE(slowedWhileDriving);
    EXPECT_GT(bus->speed(), 70);
    EXPECT_GT(bus->engineRPM(), bus->data.idleRpm);
}

TEST_F(BusTest, HoldsASteadySpeedUnderASimpleSpeedLoop) {
    const float target = 36;
    // Both start far outside the real range, so the first sample replaces them.
    float lo = 1e9f, hi = -1e9f;
    Run(80, [&](float t) {
        float error = target - bus->speed();
        // Proportional control with one pedal at a time: at 35 km/h the error of 1 gives 0.3
        // throttle, at 37 it gives 0.3 brake, and beyond about 3.3 km/h of error the pedal is
        // fully down.
        DriveAsPlayer(*bus, std::clamp(error * 0.3f, 0.0f, 1.0f), std::clamp(-error * 0.3f, 0.0f, 1.0f), 0);
        // The first 50 s are for pulling away and settling; only the last 30 s are measured.
        if (t > 50) {
            lo = std::min(lo, bus->speed());
            hi = std::max(hi, bus->speed());
        }
    });
    EXPECT_GE(lo, target - 1);
    EXPECT_LE(hi, target + 1);
}

TEST_F(BusTest, FallsBackToFirstGearAsItComesToAHalt) {
    AccelerateTo(55);
    // Without at least the third gear there would be too few downshifts for the order check below
    // to mean much.
    ASSERT_GE(bus->currentGear(), 2);
    std::vector<int> gears{bus->currentGear()};
    RunUntil(
        60,
        [&](float) {
            DriveAsPlayer(*bus, 0, 0.3f, 0);
            if (bus->currentGear() != gears.back()) gears.push_back(bus->currentGear());
        },
        [&] { return bus->speed() < 0.3f; });
    // One step with the pedals up before the checks: a brake held at a standstill would select
    // reverse, and the direction is expected to stay 1.
    DriveAsPlayer(*bus, 0, 0, 0);
    engine.Step(kStep);
    EXPECT_EQ(bus->currentGear(), 0);
    EXPECT_EQ(bus->direction(), 1);
    // Read from the back the gears must rise, so from the front they fall: 3, 2, 1, 0 passes while
    // 3, 1, 2, 0 fails.
    EXPECT_TRUE(std::is_sorted(gears.rbegin(), gears.rend())) << "gears only go down while slowing";
}

// One way of keeping the bus still. The rows below fill the fields by position, so a new field has
// to go into every row.
struct HoldCase {
    const char* name;
    bool canControl;
    bool gasCut;
    float codeBrake;        // brake input set by code, < 0 for none
    float throttle, brake;  // what the app keeps feeding
    bool engineOn;
};

class BusHoldTest : public BusTest, public ::testing::WithParamInterface<HoldCase> {};

// None of these may move a bus at rest, whatever the app feeds.
TEST_P(BusHoldTest, StaysPut) {
    const HoldCase& c = GetParam();
    if (!c.engineOn) bus->StopEngine();
    glm::vec3 start = Position();
    Run(10, [&](float) {
        // The pedals are fed first and the flags set after them, so on the first step the app's
        // input arrives before control is taken. The code brake comes last and is the final brake
        // value written before the engine steps.
        DriveAsPlayer(*bus, c.throttle, c.brake, 0);
        bus->canControl = c.canControl;
        bus->gasCut = c.gasCut;
        if (c.codeBrake >= 0) bus->SetBrakeInput(c.codeBrake);
    });
    EXPECT_LT(Mathf::Distance(Position(), start), 0.05f);
    EXPECT_LT(bus->speed(), 0.5f);
    EXPECT_EQ(bus->direction(), 1) << "no reverse without the player's brake";
}

// Apart from the first row, the brake pedal stays at 0 under full throttle, so it is the flag, the
// code brake or the stopped engine that has to hold the bus. The lambda turns each row's name into
// the test's suffix, which gtest requires to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Control, BusHoldTest,
    ::testing::Values(HoldCase{"FullBrakeAgainstThrottle", true, false, -1, 1, 1, true},
                      HoldCase{"DoorHoldWithControlTaken", false, true, 1, 1, 0, true},
                      HoldCase{"ControlTakenIgnoresThrottle", false, false, -1, 1, 0, true},
                      HoldCase{"GasCutGivesNoDrive", true, true, -1, 1, 0, true},
                      HoldCase{"StoppedEngineGivesNoDrive", true, false, -1, 1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BusTest, WithoutControlItCoastsAndCodeBrakeStillStopsIt) {
    AccelerateTo(40);
    bus->canControl = false;
    // Full throttle is fed but must be ignored. Losing less than 10 km/h in these 2 s tells
    // coasting from braking.
    Drive(2, 1, 0);
    EXPECT_GT(bus->speed(), 30) << "coasting, not braking";
    EXPECT_EQ(bus->driveInput(), 0);
    // Set only once. The loop below keeps feeding a brake of 0 through the pedals, which must not
    // clear it while control is taken away. A bus that never stops returns the limit of 20 s and
    // fails the check.
    bus->SetBrakeInput(1);
    float t = RunUntil(
        20, [&](float) { DriveAsPlayer(*bus, 1, 0, 0); }, [&] { return bus->speed() < 0.3f; });
    EXPECT_LT(t, 10);
    // Control back: the app's pedals count again.
    bus->canControl = true;
    // The bus can only pull away if the pedals' brake of 0 now replaces the code brake that was
    // left at 1.
    Drive(5, 1, 0);
    EXPECT_GT(bus->speed(), 10);
}

TEST_F(BusTest, EngineStartsAfterASecondAndOnlyThenDrives) {
    // The engine runs from the start, so the first toggle stops it and the second one starts it
    // again.
    bus->ToggleEngine();
    EXPECT_EQ(bus->engineState(), EngineState::Stopped);
    EXPECT_FALSE(bus->engineRunning());
    Drive(2, 1);
    EXPECT_LT(bus->speed(), 0.5f);

    bus->ToggleEngine();
    EXPECT_TRUE(bus->engineStarting()) << "reported at once, so the power button's listeners see it";
    // engineRunning() is already true while the engine is starting; the bus still gets no drive
    // until the state is Running.
    EXPECT_TRUE(bus->engineRunning());
    // The start is bracketed: after 0.8 s it is still going on, and 0.4 s later, at 1.2 s, it must
    // be over.
    Drive(0.8f, 1);
    EXPECT_TRUE(bus->engineStarting());
    EXPECT_LT(bus->speed(), 0.5f);
    Drive(0.4f, 1);
    EXPECT_EQ(bus->engineState(), EngineState::Running);
    Drive(4, 1);
    EXPECT_GT(bus->speed(), 5);
}

TEST_F(BusTest, HoldingTheBrakeAtAStandstillReverses) {
    std::vector<int> changes;
    bus->OnDirectionChanged.Add(Delegate<int>::Bind(this, 1, [&](int d) { changes.push_back(d); }));
    float reverseTopSpeed = 0;
    // The one pedal does both jobs here: held at a standstill it selects reverse, and from then on
    // it drives the bus backwards.
    Run(12, [&](float) {
        DriveAsPlayer(*bus, 0, 1, 0);
        reverseTopSpeed = std::max(reverseTopSpeed, bus->speed());
    });
    EXPECT_EQ(bus->direction(), -1);
    EXPECT_EQ(bus->currentGear(), -1);
    EXPECT_EQ(bus->travelDirection(), -1);
    EXPECT_GT(bus->speed(), 5) << "speed counts while reversing";
    // The bus starts at z = 0 facing +z, so backing up makes z negative.
    EXPECT_LT(Position().z, -5);
    EXPECT_LE(reverseTopSpeed, bus->data.maxReverseSpeed + 1);

    // The gas pedal now brakes, and held at a standstill it selects drive again.
    Run(12, [&](float) { DriveAsPlayer(*bus, 1, 0, 0); });
    EXPECT_EQ(bus->direction(), 1);
    EXPECT_EQ(bus->travelDirection(), 1);
    // Exactly two notifications, one per change; holding a pedal must not report the same
    // direction again.
    EXPECT_EQ(changes, (std::vector<int>{-1, 1}));
}

TEST_F(BusTest, GearLeverReverseWithPlainPedals) {
    // With auto reverse off the throttle drives in whichever direction was set, so full gas moves
    // the bus backwards here.
    bus->autoReverse = false;
    bus->SetDirection(-1);
    Drive(5, 1);
    EXPECT_EQ(bus->currentGear(), -1);
    EXPECT_EQ(bus->travelDirection(), -1);
    EXPECT_GT(bus->speed(), 3);
    // Without auto reverse, holding the brake at a standstill never changes the gear.
    BrakeToStop();
    bus->SetDirection(1);
    // Three seconds of brake at a standstill, which with auto reverse on would have selected
    // reverse.
    Drive(3, 0, 1);
    EXPECT_EQ(bus->direction(), 1);
}

TEST_F(BusTest, SteeringLockShrinksWithSpeed) {
    // The steering eases in, so it is held for 1.5 s before the angle is read.
    Drive(1.5f, 0, 0, 1);
    float atRest = bus->steerAngle();
    EXPECT_NEAR(atRest, bus->data.maxSteerAngle, 1.0f);
    Drive(1.5f, 0, 0, 0);
    AccelerateTo(70);
    Drive(1.5f, 0.5f, 0, 1);
    EXPECT_LT(bus->steerAngle(), atRest * 0.6f);
    EXPECT_GT(bus->steerAngle(), 1.0f) << "the player's wheel still turns at speed";
    // A program (the autopilot, an AI driver) steers by the vehicle data's lock alone.
    Drive(2, 0, 0, 0);
    AccelerateTo(70);
    const int autopilot = 0;
    // From here on the input comes from WriteControls under this driver's key, without the shaping
    // that a player's steering gets.
    ASSERT_TRUE(bus->TakeControls(&autopilot, VehicleDriverKind::Program));
    VehicleControls c;
    c.throttle = 0.5f;
    c.steer = 1;
    Run(1.0f, [&](float) { bus->WriteControls(&autopilot, c); });
    EXPECT_GT(bus->steerAngle(), bus->data.highSpeedSteerAngle - 0.5f);
}

// The player's keys at town speeds: a tap moves the bus over by about a lane and a held key
// bends the road without a sideways pull a bus could not hold; at a crawl the full lock is there
// for corners.
TEST_F(BusTest, KeysSteerGentlyAtTownSpeeds) {
    struct Case {
        const char* name;
        float kmh;
        float tapSeconds;
    };
    const Case cases[] = {{"25 km/h", 25, 0.3f}, {"40 km/h", 40, 0.3f}, {"60 km/h", 60, 0.3f}};
    // Holds a speed while steering. The throttle grows by 0.3 per km/h below the target, and the
    // brake comes in only when more than 3 km/h above it: for 40, a speed of 38 gives 0.6
    // throttle, 42 gives neither pedal and 44 gives 0.3 brake.
    auto hold = [&](float kmh, float steer) {
        float err = kmh - bus->speed();
        DriveAsPlayer(*bus, std::clamp(err * 0.3f, 0.0f, 1.0f), err < -3 ? 0.3f : 0.0f, steer);
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each speed starts from rest at the start of the track.
        bus->transform().SetPositionAndRotation({0, 0.05f, 0}, Mathf::Identity);
        // Moving the transform does not stop the body, so the speed and spin left from the
        // previous case are cleared as well. The second of driving without input then lets the bus
        // settle again.
        bus->rigidbody()->SetVelocity(glm::vec3(0.0f));
        bus->rigidbody()->SetAngularVelocity(glm::vec3(0.0f));
        Drive(1.0f, 0, 0, 0);
        // Ends 0.5 km/h short because the throttle fades near the target, to 0.15 at that point,
        // and the exact speed might never be reached.
        RunUntil(
            60, [&](float) { hold(k.kmh, 0); }, [&] { return bus->speed() >= k.kmh - 0.5f; });
        Run(2, [&](float) { hold(k.kmh, 0); });
        // A tap, then let go.
        float yaw0 = Mathf::Yaw(bus->transform().rotation());
        glm::vec3 p0 = Position(), f0 = bus->transform().forward();
        Run(k.tapSeconds, [&](float) { hold(k.kmh, 1); });
        Run(2.0f, [&](float) { hold(k.kmh, 0); });
        // DeltaAngle takes the short way round, so a heading that crosses 0 or 360 degrees does
        // not show up as a huge turn.
        float tapTurn = Mathf::DeltaAngle(yaw0, Mathf::Yaw(bus->transform().rotation()));
        glm::vec3 moved = Position() - p0;
        // The cross product of the path with the starting heading on the ground plane leaves only
        // the sideways part. Heading along +z, a move of 3 m in x and 20 m in z gives 3.
        float sideways = std::fabs(moved.x * f0.z - moved.z * f0.x);
        EXPECT_GT(tapTurn, 0.3f) << "a tap turns the bus";
        EXPECT_LT(tapTurn, 8.0f) << "a tap is a lane change, not a turn into the kerb";
        EXPECT_LT(sideways, 4.0f);
        // Holding the key for 1.5 s: the sideways pull stays within what the bus can hold.
        float maxPull = 0, lastYaw = Mathf::Yaw(bus->transform().rotation());
        Run(1.5f, [&](float) {
            hold(k.kmh, 1);
            float yaw = Mathf::Yaw(bus->transform().rotation());
            // The yaw change of one step as radians per second: 0.4 degrees in 0.02 s is about
            // 0.35 rad/s.
            float rate = Mathf::DeltaAngle(lastYaw, yaw) * Mathf::Deg2Rad / kStep;
            lastYaw = yaw;
            // Turn rate times speed in m/s is the sideways acceleration: 0.35 rad/s at 40 km/h
            // (11.1 m/s) is about 3.9 m/s².
            maxPull = std::max(maxPull, std::fabs(rate) * bus->speed() / 3.6f);
        });
        EXPECT_LT(maxPull, bus->playerSideGrip * 1.5f);
        EXPECT_GT(maxPull, bus->playerSideGrip * 0.3f) << "a held key does turn";
        // An up vector with y above 0.97 leans less than about 14 degrees.
        EXPECT_GT(bus->transform().up().y, 0.97f);
        Run(1, [&](float) { hold(k.kmh, 0); });
    }
    BrakeToStop();
    Drive(1.0f, 0, 0, 0);
    // At a crawl the whole lock is there.
    Run(1.5f, [&](float) { DriveAsPlayer(*bus, 0.15f, 0, 1); });
    EXPECT_GT(bus->steerAngle(), bus->maxSteerAngleAtSpeed() * 0.9f);
}

// The HUD's steering settings: keys ease in and come back quicker than they went, the wheel
// follows at once, tilt has its dead zone and sensitivity.
TEST_F(BusTest, SteeringSettingsShapeThePlayersInput) {
    AccelerateTo(30);
    struct Case {
        const char* name;
        int setting;  // the HUD's choice: 0 keys, 1 wheel, 2 tilt
        float input, afterOneStep;
    };
    // The expected values are what controls() holds after one step, not the raw input: tilt of
    // 0.03 vanishes in the dead zone, while 0.5 comes out as 0.75.
    const Case cases[] = {{"keys ease in", 0, 1, 0.03f},
                          {"wheel follows", 1, 1, 1},
                          {"tilt dead zone", 2, 0.03f, 0},
                          {"tilt sensitivity", 2, 0.5f, 0.75f}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Both setters run for every case. With the wheel chosen, the SetTiltControl(false) that
        // follows must leave that choice in place.
        bus->SetSteeringWheelControl(k.setting == 1);
        bus->SetTiltControl(k.setting == 2);
        // A second without steering brings the input back to the centre, so a case does not start
        // from the previous one's value.
        Drive(1.0f, 0.3f, 0, 0);
        Drive(kStep, 0.3f, 0, k.input);
        EXPECT_NEAR(bus->controls().steer, k.afterOneStep, 0.02f);
    }
    // Keys: at speed the wheel turns in slower than at rest and comes back faster.
    bus->SetTiltControl(false);
    ASSERT_EQ(bus->inputMethod, VehicleInputMethod::Buttons);
    Drive(1.0f, 0.3f, 0, 0);
    float in = RunUntil(
        5, [&](float) { DriveAsPlayer(*bus, 0.3f, 0, 1); }, [&] { return bus->controls().steer >= 0.99f; });
    float back = RunUntil(
        5, [&](float) { DriveAsPlayer(*bus, 0.3f, 0, 0); }, [&] { return bus->controls().steer <= 0.01f; });
    // At rest a key would need 1 / digitalSteerRate seconds to reach full lock; one step is added
    // because RunUntil only measures whole steps.
    EXPECT_GT(in, 1.0f / bus->digitalSteerRate + kStep) << "slower than at rest";
    EXPECT_LT(back, in * 0.6f);
}

TEST_F(BusTest, SteeringRightTurnsRight) {
    AccelerateTo(20);
    float yaw0 = Mathf::Yaw(bus->transform().rotation());
    Drive(3, 0.3f, 0, 1);
    float turned = Mathf::DeltaAngle(yaw0, Mathf::Yaw(bus->transform().rotation()));
    EXPECT_GT(turned, 20);
    EXPECT_GT(bus->transform().up().y, 0.95f) << "the bus stays upright in the turn";
}

// The tuned city bus: heavy, slow to pull away, limited to about 90 km/h, short to stop.
TEST_F(BusTest, MeetsItsPerformanceTargets) {
    float zeroTo50 = AccelerateTo(50);
    // A minute at about 90 km/h covers some 1.5 km, and the track reaches 3.5 km ahead of the
    // start.
    Drive(60, 1);
    float topSpeed = bus->speed();
    // Down to 50 again, then a full stop.
    RunUntil(
        60, [&](float) { DriveAsPlayer(*bus, 0, 0.4f, 0); }, [&] { return bus->speed() <= 50; });
    // Measured from the first step at or below 50 km/h, so the gentler braking before it does not
    // count. Stopping within 30 m from there takes an average of at least 3.2 m/s².
    glm::vec3 from = Position();
    BrakeToStop();
    float stopping = Mathf::Distance(from, Position());
    std::printf("city bus: 0-50 km/h %.1f s, top speed %.1f km/h, 50-0 km/h %.1f m\n", zeroTo50, topSpeed,
                stopping);
    EXPECT_GE(zeroTo50, 10);
    EXPECT_LE(zeroTo50, 15);
    EXPECT_GE(topSpeed, 85);
    EXPECT_LE(topSpeed, 92);
    EXPECT_LT(stopping, 30);
}

TEST_F(BusTest, DrivesOverATriggerVolumeWithoutLosingGrip) {
    // The trigger covers z from 110 to 130 and stands on the road, wider than the bus, so all the
    // wheels pass through it. Ending at z = 150 leaves the whole 11.5 m body clear of it.
    MakeBox("Zone", {0, 1.5f, 120}, Mathf::Identity, {12, 3, 20}, true);
    AccelerateTo(40);
    int stepsUngrounded = 0;
    float worstDrop = 0;
    float last = bus->speed();
    RunUntil(
        20,
        [&](float) {
            DriveAsPlayer(*bus, 0.6f, 0, 0);
            // Counts every wheel in every step, so a single wheel off the ground for one step
            // already fails the test.
            for (const auto& w : bus->wheels())
                if (!w.Get()->isGrounded()) ++stepsUngrounded;
            worstDrop = std::max(worstDrop, last - bus->speed());
            last = bus->speed();
        },
        [&] { return Position().z > 150; });
    EXPECT_GT(Position().z, 150) << "the bus crossed the zone";
    EXPECT_EQ(stepsUngrounded, 0);
    EXPECT_LT(worstDrop, 0.5f);
}

// A grade of 0.1 is a 10 % slope. With grade 0 no ramp is built and facingUphill has no effect.
struct RestCase {
    const char* name;
    float grade;
    bool facingUphill;
};

// Derives from the bare track rather than BusTest, which would already have put a settled bus at
// the origin.
class BusRestTest : public VehicleTrack, public ::testing::WithParamInterface<RestCase> {};

TEST_P(BusRestTest, StandsWithoutCreeping) {
    const RestCase& c = GetParam();
    glm::vec3 pos(0, 0.05f, 0);
    glm::quat rot = Mathf::Identity;
    if (c.grade > 0) {
        glm::vec3 foot(100, 0, 0);
        MakeRamp(c.grade, foot);
        glm::quat slope = SlopeRotation(c.grade);
        // 60 m up the ramp and 0.05 m off its surface, both measured in the ramp's own frame, so
        // the offset is square to the slope.
        pos = foot + slope * glm::vec3(0, 0.05f, 60);
        // The half turn is applied in the ramp's frame, after which the wheels still face its
        // surface. With the factors swapped the bus would tilt against the slope.
        rot = c.facingUphill ? slope : slope * Mathf::AngleAxis(180, Mathf::Up);
    }
    VehicleController& bus = MakeBus(pos, rot);
    Settle(3);
    glm::vec3 start = bus.transform().position();
    float worst = 0;
    // No input is fed at all, so the bus has to hold itself. The largest distance over the minute
    // counts, which also catches a bus that creeps away and comes back.
    Run(60, [&](float) { worst = std::max(worst, Mathf::Distance(start, bus.transform().position())); });
    std::printf("%s: moved %.4f m in 60 s\n", c.name, worst);
    EXPECT_LT(worst, 0.05f);
    EXPECT_EQ(bus.currentGear(), 0);
}

INSTANTIATE_TEST_SUITE_P(Rest, BusRestTest,
                         ::testing::Values(RestCase{"Flat", 0, true},
                                           RestCase{"TenPercentUphill", 0.1f, true},
                                           RestCase{"TenPercentDownhill", 0.1f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BusTest, BadVehicleDataFallsBackToTheCityBus) {
    // Must exist before the second bus is made, so that the message is captured whenever it is
    // logged.
    LogCapture cap;
    VehicleData bad = VehicleData::CityBus();
    bad.gearRatios.clear();
    VehicleController& other = MakeBus({20, 0.05f, 0}, Mathf::Identity, bad);
    // MakeBus assigns the data after adding the component, so the controller needs a step to act
    // on it.
    engine.Step(kStep);
    EXPECT_TRUE(
        cap.Contains("VehicleController on 'Bus': bad vehicle data, gearRatios: needs at least one forward "
                     "gear; using the "
                     "city bus"));
    EXPECT_EQ(other.gearCount(), static_cast<int>(VehicleData::CityBus().gearRatios.size()));
}

TEST_F(BusTest, ACopyDrivesOnItsOwnWheels) {
    GameObject& copy = Instantiate(bus->gameObject(), glm::vec3(30, 0.05f, 0), Mathf::Identity);
    VehicleController* other = copy.GetComponent<VehicleController>();
    ASSERT_NE(other, nullptr);
    Settle(1);
    ASSERT_EQ(other->wheels().size(), 4u);
    // A copy that still held the original's wheels would drive the wrong bus; the speeds at the
    // end check the same thing from outside.
    for (const auto& w : other->wheels()) EXPECT_TRUE(w.Get()->transform().IsChildOf(copy.transform()));
    Run(5, [&](float) { DriveAsPlayer(*other, 1, 0, 0); });
    EXPECT_GT(other->speed(), 10);
    EXPECT_LT(bus->speed(), 0.5f);
}

// A load context that refuses every reference, so a field that tried to resolve one would fail
// with this text.
struct NoReferences : LoadContext {
    Object* Resolve(const std::string&, std::string& error) override {
        error = "no references here";
        return nullptr;
    }
};

TEST_F(BusTest, TemplateFieldsSetTheControllerAndItsWheels) {
    const TypeInfo* type = ComponentRegistry::Find("VehicleController");
    ASSERT_NE(type, nullptr);
    NoReferences ctx;
    std::string error;
    ASSERT_TRUE(type->FindField("inputMethod")->Read(*bus, "Tilt", ctx, error)) << error;
    EXPECT_TRUE(bus->tiltControl());
    // An unknown name must be refused by returning false.
    EXPECT_FALSE(type->FindField("inputMethod")->Read(*bus, "Joystick", ctx, error));
    ASSERT_TRUE(type->FindField("data")->Read(*bus, {{"preset", "Car"}, {"wheelRadius", 0.4}}, ctx, error))
        << error;
    // Reading the field changes only the data; this carries the mass and the wheel radius over to
    // the body and the wheels.
    bus->ApplyData();
    EXPECT_EQ(bus->rigidbody()->mass, VehicleData::Car().mass);
    for (const auto& w : bus->wheels()) EXPECT_FLOAT_EQ(w.Get()->radius, 0.4f);
}

TEST_F(BusTest, OperationsByNameReachTheController) {
    ComponentRegistry::Call(*bus, "SetCanControl", false);
    ComponentRegistry::Call(*bus, "SetGasCut", true);
    ComponentRegistry::Call(*bus, "SetBrakeInput", 1.0f);
    EXPECT_FALSE(bus->canControl);
    EXPECT_TRUE(bus->gasCut);
    EXPECT_EQ(bus->controls().brake, 1);
    ComponentRegistry::Call(*bus, "SetSteeringWheelControl", true);
    EXPECT_TRUE(bus->steeringWheelControl());
    // Tilt and wheel exclude each other: choosing tilt drops the wheel, and turning tilt off gives
    // the buttons, not the wheel that was chosen before.
    ComponentRegistry::Call(*bus, "SetTiltControl", true);
    EXPECT_TRUE(bus->tiltControl());
    EXPECT_FALSE(bus->steeringWheelControl());
    ComponentRegistry::Call(*bus, "SetTiltControl", false);
    EXPECT_EQ(bus->inputMethod, VehicleInputMethod::Buttons);
    ComponentRegistry::Call(*bus, "ToggleEngine");
    EXPECT_FALSE(bus->engineRunning());
}

}  // namespace

TEST_F(BusTest, OneDriverAtATimeWritesTheControls) {
    // All three hold 0, so it is their addresses that tell the drivers apart. They must outlive
    // their use as keys.
    const int player = 0, autopilot = 0, traffic = 0;
    VehicleControls gas;
    gas.throttle = 1;
    gas.steer = 0.5f;

    EXPECT_FALSE(bus->WriteControls(&player, gas)) << "nobody has taken the vehicle yet";
    EXPECT_EQ(bus->controls().throttle, 0);
    ASSERT_TRUE(bus->TakeControls(&player, VehicleDriverKind::Player));
    EXPECT_TRUE(bus->WriteControls(&player, gas));
    EXPECT_EQ(bus->controls().throttle, 1);

    // Another driver takes over: the player's writes no longer count.
    ASSERT_TRUE(bus->TakeControls(&autopilot, VehicleDriverKind::Program));
    EXPECT_FALSE(bus->HasControls(&player));
    VehicleControls brake;
    brake.brake = 1;
    EXPECT_TRUE(bus->WriteControls(&autopilot, brake));
    EXPECT_FALSE(bus->WriteControls(&player, gas));
    EXPECT_EQ(bus->controls().throttle, 0);
    EXPECT_EQ(bus->controls().brake, 1);
    EXPECT_EQ(bus->controls().steer, 0) << "a program's steering passes as written";

    // Giving back is only for the driver; afterwards the controls rest.
    bus->ReleaseControls(&player);
    EXPECT_TRUE(bus->HasControls(&autopilot));
    bus->ReleaseControls(&autopilot);
    EXPECT_FALSE(bus->hasDriver());
    EXPECT_EQ(bus->controls().brake, 0);

    // A traffic vehicle never takes the player's input.
    bus->isAI = true;
    EXPECT_FALSE(bus->TakeControls(&player, VehicleDriverKind::Player));
    EXPECT_TRUE(bus->TakeControls(&traffic, VehicleDriverKind::Program));
}

TEST_F(BusTest, GearAndEngineRequestsRideOnTheControlsOnce) {
    const int driver = 0;
    ASSERT_TRUE(bus->TakeControls(&driver, VehicleDriverKind::Program));
    VehicleControls c;
    // The gear and engine fields are requests, not states. A default VehicleControls carries
    // neither, so the empty write below leaves reverse selected and the engine off.
    c.gear = -1;
    c.engine = VehicleEngineRequest::Toggle;
    bus->canControl = false;  // the requests count even without control
    ASSERT_TRUE(bus->WriteControls(&driver, c));
    EXPECT_EQ(bus->direction(), -1);
    EXPECT_FALSE(bus->engineRunning());
    ASSERT_TRUE(bus->WriteControls(&driver, VehicleControls{}));
    EXPECT_EQ(bus->direction(), -1) << "no request, no change";
    EXPECT_FALSE(bus->engineRunning());
    c.gear = 1;
    // Start is reported as running at once, although the engine is still starting.
    c.engine = VehicleEngineRequest::Start;
    ASSERT_TRUE(bus->WriteControls(&driver, c));
    EXPECT_EQ(bus->direction(), 1);
    EXPECT_TRUE(bus->engineRunning());
}
