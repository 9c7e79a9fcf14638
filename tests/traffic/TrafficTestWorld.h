#pragma once
// A flat road for AI traffic tests: a ground plane, cars on four physics wheels driven by
// Vant_AIWheelDrive, waypoints, fixed obstacles and an AI manager whose car templates are such cars.
#include "platform/data/TemplateLibrary.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/WheelCollider.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_AIWheelDrive.h"
#include "traffic/Vant_Waypoint.h"

#include <string>
#include <vector>

namespace traffic_test {

using namespace trayek;

// A car template as the game's are built: a body tagged "Bus" on the vehicle layer, four wheels,
// a sensor at the front and a brake-light group.
inline const char* kCarTemplate = R"({"format": 1, "objects": [
  {"id": "car", "name": "TestCar", "tag": "Bus", "layer": "Vehicle", "components": [
    {"type": "Rigidbody", "fields": {"mass": 1200, "angularDrag": 0.5}},
    {"type": "BoxCollider", "fields": {"center": [0, 0.85, 0], "size": [1.8, 1.0, 4.4]}},
    {"type": "Vant_AIWheelDrive", "fields": {"obstacleLayer": 1537, "maxTorque": 420, "maxSpeed": 30,
      "shortRayLength": 3, "mediumRayLength": 5, "longRayLength": 9, "turnSpeed": 5,
      "sensor": "#sensor:Transform", "brakeLights": "#lights",
      "frontWheels": ["#visFL:Transform", "#visFR:Transform"], "rearWheels": ["#visRL:Transform", "#visRR:Transform"]}}]},
  {"id": "sensor", "name": "Sensor", "parent": "#car", "position": [0, 0.8, 2.35]},
  {"id": "lights", "name": "Brake Lights", "parent": "#car", "active": false},
  {"id": "wFL", "name": "WFL", "parent": "#car", "position": [-0.78, 0.45, 1.4], "components": [{"type": "WheelCollider", "fields": {"radius": 0.33, "suspensionDistance": 0.2}}]},
  {"id": "wFR", "name": "WFR", "parent": "#car", "position": [0.78, 0.45, 1.4], "components": [{"type": "WheelCollider", "fields": {"radius": 0.33, "suspensionDistance": 0.2}}]},
  {"id": "wRL", "name": "WRL", "parent": "#car", "position": [-0.78, 0.45, -1.4], "components": [{"type": "WheelCollider", "fields": {"radius": 0.33, "suspensionDistance": 0.2}}]},
  {"id": "wRR", "name": "WRR", "parent": "#car", "position": [0.78, 0.45, -1.4], "components": [{"type": "WheelCollider", "fields": {"radius": 0.33, "suspensionDistance": 0.2}}]},
  {"id": "visFL", "name": "VFL", "parent": "#car", "position": [-0.78, 0.33, 1.4], "rotation": [0, 0, 90], "components": [{"type": "WheelVisual", "fields": {"findWheel": false}}]},
  {"id": "visFR", "name": "VFR", "parent": "#car", "position": [0.78, 0.33, 1.4], "rotation": [0, 0, 90], "components": [{"type": "WheelVisual", "fields": {"findWheel": false}}]},
  {"id": "visRL", "name": "VRL", "parent": "#car", "position": [-0.78, 0.33, -1.4], "rotation": [0, 0, 90], "components": [{"type": "WheelVisual", "fields": {"findWheel": false}}]},
  {"id": "visRR", "name": "VRR", "parent": "#car", "position": [0.78, 0.33, -1.4], "rotation": [0, 0, 90], "components": [{"type": "WheelVisual", "fields": {"findWheel": false}}]}
]})";

struct TrafficWorld {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Road");
    Vant_AIManager* manager = nullptr;

    TrafficWorld() {
        GameObject& g = GameObject::Create("Ground", scene);
        g.SetLayer(LayerMask::NameToLayer("Road"));
        g.transform().SetPosition({0, -0.5f, 0});
        g.AddComponent<BoxCollider>().size = {600, 1, 600};
        TemplateLibrary::AddSource("TestCar", kCarTemplate);
    }

    // An AI manager with three templates of the test car and a cap of `maxAI`.
    Vant_AIManager& Manager(int maxAI) {
        GameObject& m = GameObject::Create("AIManager", scene);
        m.SetActive(false);
        manager = &m.AddComponent<Vant_AIManager>();
        manager->ais = {TemplateRef("TestCar"), TemplateRef("TestCar"), TemplateRef("TestCar")};
        manager->maxAI = maxAI;
        m.SetActive(true);
        engine.Step(1.0f / 60.0f);
        return *manager;
    }

    // A car made straight from the template (not pooled), standing at `at` facing `yaw` degrees.
    Vant_AIWheelDrive& Car(glm::vec3 at, float yaw = 0) {
        GameObject* car = TemplateLibrary::Instantiate("TestCar", at, Mathf::Euler(0, yaw, 0));
        return *car->GetComponent<Vant_AIWheelDrive>();
    }

    Vant_Waypoint& Waypoint(glm::vec3 at, const std::string& name = "Waypoint") {
        GameObject& o = GameObject::Create(name, scene);
        o.transform().SetPosition(at);
        return o.AddComponent<Vant_Waypoint>();
    }
    // A straight chain along +z at x, from z0 every `step` metres.
    std::vector<Vant_Waypoint*> Chain(float x, float z0, int count, float step) {
        std::vector<Vant_Waypoint*> out;
        for (int i = 0; i < count; ++i) {
            out.push_back(&Waypoint({x, 0, z0 + step * float(i)}, "wp" + std::to_string(i)));
            if (i > 0) out[size_t(i - 1)]->nextTargets = {out.back()};
        }
        return out;
    }

    GameObject& Obstacle(glm::vec3 at, glm::vec3 size = {1, 2, 1}, const char* name = "Obstacle") {
        GameObject& o = GameObject::Create(name, scene);
        o.transform().SetPosition(at);
        o.AddComponent<BoxCollider>().size = size;
        return o;
    }
    GameObject& Zone(glm::vec3 at, glm::vec3 size, const char* tag) {
        GameObject& o = GameObject::Create(std::string(tag) + " zone", scene);
        o.SetTag(tag);
        o.transform().SetPosition(at);
        auto& box = o.AddComponent<BoxCollider>();
        box.size = size;
        box.isTrigger = true;
        return o;
    }
};

}  // namespace traffic_test
