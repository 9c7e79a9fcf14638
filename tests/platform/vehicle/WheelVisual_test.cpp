// Wheel meshes that follow their physics wheels: a mesh authored lying on its side keeps that
// turn and takes the wheel's steering and spin on top, each mesh finding the nearest wheel of its
// vehicle when none is set (a controller makes its wheels at run time).
#include "platform/vehicle/WheelVisual.h"

#include "platform/vehicle/VehicleTestTrack.h"
#include "support/PlayerControls.h"

#include <gtest/gtest.h>

namespace trayek::vehicle_test {
namespace {

struct WheelVisualTest : VehicleTrack {};

TEST_F(WheelVisualTest, TyresOfABusFindTheirWheelsSteerAndSpin) {
    VehicleController& bus = MakeBus({0, 0.1f, 0});
    const VehicleData& data = bus.data;
    std::vector<WheelVisual*> tyres;
    for (const WheelData& w : data.wheels) {
        GameObject& t = GameObject::Create("Tyre", scene);
        t.transform().SetParent(&bus.transform(), false);
        t.transform().SetLocalPosition(w.position - glm::vec3(0, 0.3f, 0));
        t.transform().SetLocalRotation(Mathf::Euler(0, 0, 90));  // a cylinder on its side
        tyres.push_back(&t.AddComponent<WheelVisual>());
    }
    Settle(1);
    for (size_t i = 0; i < tyres.size(); ++i) {
        WheelCollider* w = tyres[i]->boundWheel();
        ASSERT_NE(w, nullptr);
        EXPECT_NEAR(w->transform().localPosition().x, data.wheels[i].position.x, 1e-3f) << "its own wheel";
        EXPECT_NEAR(w->transform().localPosition().z, data.wheels[i].position.z, 1e-3f);
    }
    auto axis = [](const WheelVisual* t) { return t->transform().TransformDirection({0, 1, 0}); };
    const glm::vec3 restAxis = axis(tyres[0]);
    EXPECT_GT(std::fabs(glm::dot(restAxis, bus.transform().right())), 0.99f) << "lying on its side at rest";

    const glm::quat spinBefore = tyres[2]->transform().rotation();
    Run(2, [&](float) { test_support::DriveAsPlayer(bus, 0.6f, 0, 1); });
    ASSERT_GT(bus.speed(), 3);
    // A steered front tyre turned its axis away from the bus's axle; a rear one only spins.
    const float frontTurn =
        std::acos(std::min(1.0f, std::fabs(glm::dot(axis(tyres[0]), bus.transform().right()))));
    const float rearTurn =
        std::acos(std::min(1.0f, std::fabs(glm::dot(axis(tyres[2]), bus.transform().right()))));
    EXPECT_GT(frontTurn * Mathf::Rad2Deg, 5);
    EXPECT_LT(rearTurn * Mathf::Rad2Deg, 1);
    EXPECT_GT(Mathf::Angle(spinBefore, tyres[2]->transform().rotation()), 5) << "the rear tyre rolled";
}

}  // namespace
}  // namespace trayek::vehicle_test
