// Vehicle controller costs with the player's bus and 30 four-wheel AI cars on a flat track: the
// controllers' own work in one physics step (no physics), the AI drivers' work (their sensing
// rays included), and a whole physics step of the 31 driven vehicles for comparison.
#include "platform/engine/Engine.h"
#include "platform/engine/Mathf.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "platform/vehicle/VehicleAIDriver.h"
#include "platform/vehicle/VehicleController.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace trayek;

namespace {

// Opens the per-step calls to the benchmark.
struct OpenController : VehicleController {
    using VehicleController::FixedUpdate;
};
struct OpenDriver : VehicleAIDriver {
    using VehicleAIDriver::FixedUpdate;
};

const VehicleControls kPartThrottle{0.5f, 0, 0.1f, 0, 0, VehicleEngineRequest::None};

struct Traffic {
    Engine engine;
    Scene scene = SceneManager::CreateScene("Bench");
    std::vector<OpenController*> controllers;
    std::vector<OpenDriver*> drivers;

    Traffic() {
        Time::SetFixedDeltaTime(0.02f);
        // The track: a flat mesh 600 m across and 4 km long in 50 m cells.
        GameObject& ground = GameObject::Create("Ground", scene);
        std::vector<glm::vec3> vertices;
        std::vector<int> triangles;
        const int nx = 12, nz = 80;
        for (int z = 0; z <= nz; ++z)
            for (int x = 0; x <= nx; ++x)
                vertices.emplace_back(-300.0f + 50.0f * float(x), 0, -500.0f + 50.0f * float(z));
        for (int z = 0; z < nz; ++z)
            for (int x = 0; x < nx; ++x) {
                int a = z * (nx + 1) + x, c = a + nx + 1;
                triangles.insert(triangles.end(), {a, c, a + 1, a + 1, c, c + 1});
            }
        ground.AddComponent<MeshCollider>().SetMesh(std::move(vertices), std::move(triangles));
        controllers.push_back(&Vehicle("Bus", {0, 0.05f, 0}, VehicleData::CityBus(), {2.5f, 2.8f, 11.5f}));
        // The bus is the player's: the traffic object stands for its input.
        controllers[0]->TakeControls(&controllers, VehicleDriverKind::Player);
        for (int i = 0; i < 30; ++i) {
            float x = -90.0f + 6.0f * float(i);
            OpenController& car = Vehicle("Car", {x, 0.05f, 30}, VehicleData::Car(), {1.8f, 1.3f, 4.2f});
            controllers.push_back(&car);
            OpenDriver& d = car.gameObject().AddComponent<OpenDriver>();
            d.cruiseSpeed = 40;
            d.SetTarget({x, 0, 3000});
            drivers.push_back(&d);
        }
        // Under way: the bus holds part throttle and the cars cruise.
        for (int i = 0; i < 250; ++i) {
            controllers[0]->WriteControls(&controllers, kPartThrottle);
            engine.Step(0.02f);
        }
    }

    OpenController& Vehicle(const char* name, const glm::vec3& pos, const VehicleData& data,
                            const glm::vec3& body) {
        GameObject& g = GameObject::Create(name, scene);
        g.transform().SetPosition(pos);
        BoxCollider& box = g.AddComponent<BoxCollider>();
        box.size = body;
        box.center = {0, 0.3f + body.y * 0.5f, 0};
        g.AddComponent<Rigidbody>();
        for (const WheelData& w : data.wheels) {
            GameObject& wheel = GameObject::Create("Wheel", scene);
            wheel.transform().SetParent(&g.transform(), false);
            wheel.transform().SetLocalPosition(w.position);
            wheel.AddComponent<WheelCollider>();
        }
        OpenController& c = g.AddComponent<OpenController>();
        c.data = data;
        return c;
    }
};

void BM_ControllersOneStep31Vehicles(benchmark::State& state) {
    Traffic t;
    for (auto _ : state)
        for (OpenController* c : t.controllers) c->FixedUpdate();
    state.SetLabel("31 VehicleController steps, no physics");
}
BENCHMARK(BM_ControllersOneStep31Vehicles)->Unit(benchmark::kMicrosecond);

void BM_AIDriversOneStep30Cars(benchmark::State& state) {
    Traffic t;
    for (auto _ : state)
        for (OpenDriver* d : t.drivers) d->FixedUpdate();
    state.SetLabel("30 VehicleAIDriver steps with their sensing ray");
}
BENCHMARK(BM_AIDriversOneStep30Cars)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStep31DrivenVehicles(benchmark::State& state) {
    Traffic t;
    for (auto _ : state) {
        t.controllers[0]->WriteControls(&t.controllers, kPartThrottle);
        t.engine.Step(0.02f);
    }
    state.SetLabel("one frame with one physics step: world, controllers, drivers");
}
BENCHMARK(BM_PhysicsStep31DrivenVehicles)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
