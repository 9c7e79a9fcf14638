/*
 * Drops a car with four wheels onto a wide box, drives it by the rear wheels, then brakes it, and
 * prints the state of body and wheels to be read by eye. Everything is built before the first
 * step: ground, body, shell and wheels, the last two as children of the car's root. In the loop
 * torques are set before the step and values printed after it, so each row shows the result of
 * that step's input.
 */
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include <gtest/gtest.h>
#include <cstdio>
using namespace trayek;
TEST(Scratch, Car) {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Test");
    GameObject& g = GameObject::Create("Ground", scene);
    // The box is 1 high, so with its centre at -0.5 its top lies at y = 0.
    g.transform().SetPosition({0, -0.5f, 0});
    g.AddComponent<BoxCollider>().size = {400, 1, 1000};
    GameObject& root = GameObject::Create("Car", scene);
    root.transform().SetPosition({0, 0.8f, 0});
    auto& rb = root.AddComponent<Rigidbody>();
    rb.mass = 1200;
    GameObject& shell = GameObject::Create("Shell", scene);
    shell.transform().SetParent(&root.transform(), false);
    shell.transform().SetLocalPosition({0, 0.45f, 0});
    shell.AddComponent<BoxCollider>().size = {1.8f, 0.7f, 4.2f};
    std::vector<WheelCollider*> wheels;
    const glm::vec3 spots[] = {{-0.8f, 0, 1.3f}, {0.8f, 0, 1.3f}, {-0.8f, 0, -1.3f}, {0.8f, 0, -1.3f}};
    for (int i = 0; i < 4; ++i) {
        GameObject& w = GameObject::Create("Wheel" + std::to_string(i), scene);
        w.transform().SetParent(&root.transform(), false);
        w.transform().SetLocalPosition(spots[i]);
        auto& wc = w.AddComponent<WheelCollider>();
        wc.radius = 0.35f;
        wc.suspensionDistance = 0.3f;
        wheels.push_back(&wc);
    }
    for (int i = 0; i < 260; ++i) {
        // The car gets 100 steps, or 2 s, to settle before the motor starts. The brakes join 1.2 s
        // later while the motor torque stays on.
        if (i == 100) for (int k = 2; k < 4; ++k) wheels[k]->motorTorque = 600;
        if (i == 160) for (int k = 0; k < 4; ++k) wheels[k]->brakeTorque = 3000;
        engine.Step(0.02f);
        // Rows appear for steps 155, 160 and so on up to 255, so only the first shows the car
        // before braking.
        if (i > 150 && i % 5 == 0) {
            glm::vec3 p = root.transform().position();
            for (int k = 0; k < 4; ++k) { WheelHit h; wheels[k]->GetGroundHit(h); glm::vec3 wp; glm::quat wr; wheels[k]->GetWorldPose(wp, wr); printf("  w%d comp=%.3f hit=(%.3f %.3f %.3f) force=%.0f pose.y=%.3f top.y=%.3f\n", k, wheels[k]->compression(), h.point.x, h.point.y, h.point.z, h.force, wp.y, wheels[k]->transform().position().y); }
            printf("%d vy=%.4f w=%.4f %.4f %.4f y=%.4f z=%.3f vz=%.3f com=%.3f g=%d%d%d%d rpm=%.1f comp=%.2f vehicles=%d\n", i, rb.velocity().y, rb.angularVelocity().x, rb.angularVelocity().y, rb.angularVelocity().z, p.y, p.z, rb.velocity().z, rb.centerOfMass().y,
                   wheels[0]->isGrounded(), wheels[1]->isGrounded(), wheels[2]->isGrounded(), wheels[3]->isGrounded(), wheels[3]->rpm(), wheels[0]->compression(),
                   Engine::Current().System<PhysicsWorld>().vehicleCount());
        }
    }
}
