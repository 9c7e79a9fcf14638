#pragma once
// A flat test track (a large static mesh, optionally a ramp) and a city bus built in code:
// a box body, a Rigidbody, four WheelColliders from the vehicle data and a VehicleController.
#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace trayek::vehicle_test {

constexpr float kStep = 0.02f;

struct VehicleTrack : ::testing::Test {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Track");
    GameObject* ground = nullptr;

    VehicleTrack() {
        Time::SetFixedDeltaTime(kStep);
        ground = &MakeSurface("Ground", {0, 0, -500}, Mathf::Identity, 400, 4000);
    }

    // A flat road surface `width` across (x) and `length` long (z) from `start` on, facing up in
    // the frame of `rotation`, as a triangle mesh like the city's roads.
    GameObject& MakeSurface(const char* name, const glm::vec3& start, const glm::quat& rotation, float width,
                            float length, float cell = 50) {
        GameObject& g = GameObject::Create(name, scene);
        g.transform().SetPositionAndRotation(start, rotation);
        int nx = std::max(1, int(width / cell)), nz = std::max(1, int(length / cell));
        std::vector<glm::vec3> vertices;
        std::vector<int> triangles;
        for (int z = 0; z <= nz; ++z)
            for (int x = 0; x <= nx; ++x)
                vertices.emplace_back(-width / 2 + width * float(x) / float(nx), 0,
                                      length * float(z) / float(nz));
        for (int z = 0; z < nz; ++z) {
            for (int x = 0; x < nx; ++x) {
                int a = z * (nx + 1) + x, b = a + 1, c = a + nx + 1, d = c + 1;
                triangles.insert(triangles.end(), {a, c, b, b, c, d});
            }
        }
        g.AddComponent<MeshCollider>().SetMesh(std::move(vertices), std::move(triangles));
        return g;
    }

    GameObject& MakeBox(const char* name, const glm::vec3& position, const glm::quat& rotation,
                        const glm::vec3& size, bool trigger = false) {
        GameObject& g = GameObject::Create(name, scene);
        g.transform().SetPositionAndRotation(position, rotation);
        BoxCollider& box = g.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = trigger;
        return g;
    }

    // A 40 m wide, 200 m long ramp rising along +z at `grade` (0.1 = 10 %) from `foot` on.
    GameObject& MakeRamp(float grade, const glm::vec3& foot) {
        return MakeSurface("Ramp", foot, SlopeRotation(grade), 40, 200, 20);
    }
    static glm::quat SlopeRotation(float grade) {
        return Mathf::Euler(-std::atan(grade) * Mathf::Rad2Deg, 0, 0);
    }

    VehicleController& MakeBus(const glm::vec3& position, const glm::quat& rotation = Mathf::Identity,
                               const VehicleData& data = VehicleData::CityBus()) {
        GameObject& g = GameObject::Create("Bus", scene);
        g.transform().SetPositionAndRotation(position, rotation);
        BoxCollider& body = g.AddComponent<BoxCollider>();
        body.size = {2.5f, 2.8f, 11.5f};
        body.center = {0, 2.2f, 0};
        g.AddComponent<Rigidbody>();
        for (size_t i = 0; i < data.wheels.size(); ++i) {
            GameObject& w = GameObject::Create("Wheel", scene);
            w.transform().SetParent(&g.transform(), false);
            w.transform().SetLocalPosition(data.wheels[i].position);
            w.AddComponent<WheelCollider>();
        }
        VehicleController& vc = g.AddComponent<VehicleController>();
        vc.data = data;
        return vc;
    }

    // Lets a new vehicle settle on its suspension.
    void Settle(float seconds = 2.0f) {
        Run(seconds, [](float) {});
    }

    // Steps the engine for `seconds`, calling `each` with the elapsed time before every step.
    void Run(float seconds, const std::function<void(float)>& each) {
        int steps = static_cast<int>(std::lround(seconds / kStep));
        for (int i = 0; i < steps; ++i) {
            each(float(i) * kStep);
            engine.Step(kStep);
        }
    }
    // Runs until `until` holds or `limit` seconds pass; returns the time taken (limit if never).
    float RunUntil(float limit, const std::function<void(float)>& each, const std::function<bool()>& until) {
        int steps = static_cast<int>(std::lround(limit / kStep));
        for (int i = 0; i < steps; ++i) {
            if (until()) return float(i) * kStep;
            each(float(i) * kStep);
            engine.Step(kStep);
        }
        return limit;
    }
};

}  // namespace trayek::vehicle_test
