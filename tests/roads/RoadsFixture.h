#pragma once
// The driving scene of the core tests (hub, money, HUD, the player's bus floating with gravity
// off) with helpers for the road-rule pieces: trigger volumes, bodies of a tag, and a way to tell a
// zone that a body entered or left it.
#include "core/DrivingSceneFixture.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/vehicle/VehicleController.h"

#include <functional>
#include <string>

namespace roads_test {

struct RoadsTest : core_test::DrivingSceneTest {
    trayek::LogCapture log;

    void SetUp() override {
        Load();
        Spawn();
    }
    void TearDown() override { trayek::Time::SetTimeScale(1); }

    // An object with a trigger box, inactive until the caller has set its component up.
    template <typename T>
    T& MakeZone(const std::string& name, const glm::vec3& at, const glm::vec3& size = {4, 3, 4}) {
        trayek::GameObject& g = trayek::GameObject::Create(name);
        g.SetActive(false);
        g.transform().SetPosition(at);
        auto& box = g.AddComponent<trayek::BoxCollider>();
        box.isTrigger = true;
        box.size = size;
        return g.AddComponent<T>();
    }
    // A body (its collider) carrying `tag`.
    trayek::Collider& Body(const std::string& tag) {
        trayek::GameObject& g = trayek::GameObject::Create(tag + " body");
        g.SetTag(tag);
        return g.AddComponent<trayek::BoxCollider>();
    }
    static void Enter(trayek::Component& zone, trayek::Collider& other) {
        trayek::ComponentAccess::TriggerEnter(zone, other);
    }
    static void Leave(trayek::Component& zone, trayek::Collider& other) {
        trayek::ComponentAccess::TriggerExit(zone, other);
    }
    trayek::Collider& BusBody() const { return *bus->GetComponent<trayek::BoxCollider>(); }
    trayek::VehicleController& Car() const { return *bus->vehicle; }
    bool Held() const { return !Car().canControl && Car().gasCut; }

    // Runs `seconds` of game time, calling `each` after every frame.
    void Run(float seconds, const std::function<void()>& each = {}) {
        // A slowed clock takes longer real frames (within the engine's longest frame).
        const float scale = std::max(trayek::Time::timeScale(), 1e-3f);
        const float dt = std::min(kDt / scale, 0.2f);
        const float end = trayek::Time::time() + seconds;
        while (trayek::Time::time() < end - 1e-5f) {
            engine.Step(dt);
            if (each) each();
        }
    }
};

}  // namespace roads_test
