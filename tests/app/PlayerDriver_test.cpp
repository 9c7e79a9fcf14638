// The player's driver: the pedals, steering and requests reach the vehicle the host names through
// its control channel, only while nobody else drives it, and the vehicle is given back when the
// host names another.
#include "app/host/PlayerDriver.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/input/InputState.h"
#include "platform/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <array>

using namespace trayek;

namespace {

InputState Holding(std::initializer_list<std::pair<InputControl, float>> values) {
    std::array<float, kInputControlCount> v{};
    for (auto [c, x] : values) v[static_cast<size_t>(c)] = x;
    InputState s;
    s.Advance(v);
    return s;
}

}  // namespace

TEST(PlayerDriverTest, DrivesTheNamedVehicleOnlyWhileNobodyElseDoes) {
    Engine engine(1);
    VehicleController& bus = GameObject::Create("Bus").AddComponent<VehicleController>();
    VehicleController& other = GameObject::Create("Other").AddComponent<VehicleController>();
    bus.inputMethod = VehicleInputMethod::Gamepad;  // steering as it comes
    PlayerDriver player;

    const InputState gas = Holding({{InputControl::Throttle, 1}, {InputControl::Steer, -0.5f}});
    player.Apply(gas, &bus, nullptr);
    EXPECT_TRUE(player.driving());
    EXPECT_EQ(bus.controls().throttle, 1);
    EXPECT_EQ(bus.controls().steer, -0.5f);

    // The autopilot takes the wheel: the player's pedals and requests stop counting.
    const int autopilot = 0;
    bus.TakeControls(&autopilot, VehicleDriverKind::Program);
    bus.WriteControls(&autopilot, VehicleControls{});
    player.Apply(Holding({{InputControl::Throttle, 1}, {InputControl::GearDown, 1}}), &bus, nullptr);
    EXPECT_FALSE(player.driving());
    EXPECT_EQ(bus.controls().throttle, 0);
    EXPECT_EQ(bus.direction(), 1);
    bus.ReleaseControls(&autopilot);
    player.Apply(gas, &bus, nullptr);
    EXPECT_TRUE(player.driving()) << "free again, the wheel is the player's";

    // Another vehicle: the first is given back.
    player.Apply(gas, &other, nullptr);
    EXPECT_FALSE(bus.hasDriver());
    EXPECT_EQ(bus.controls().throttle, 0);
    EXPECT_TRUE(other.HasControls(&player));

    // A traffic vehicle never takes the player's input.
    VehicleController& taxi = GameObject::Create("Taxi").AddComponent<VehicleController>();
    taxi.isAI = true;
    player.Apply(gas, &taxi, nullptr);
    EXPECT_FALSE(player.driving());
    EXPECT_EQ(taxi.controls().throttle, 0);
}
