// Physics costs in a city-sized world: ray casts and sphere overlaps against a few thousand
// buildings and a large road mesh, and one physics step with a bus and 30 cars driving on it, in
// the city as built and in one whose buildings and zones are marked static, at one and four times
// the area (the step should cost what moves, not the size of the map).
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

using namespace trayek;

namespace {

constexpr float kBlockSize = 40;  // metres per building block
constexpr int kBlocks = 60;       // kBlocks² building blocks: a city of 2400 m, centred on the origin
constexpr float kPark = 300;      // open square in the middle where the vehicles drive

// The city: a road mesh of 10 m squares over the whole area, a box building on every block
// outside the park, and trigger volumes at the crossings. `still`: the road, buildings and zones
// are marked static, as the game's scenes mark them.
struct City {
    Scene scene = SceneManager::CreateScene("City");
    int buildings = 0, triggers = 0, triangles = 0;

    explicit City(int blocks = kBlocks, bool still = false) {
        const float citySize = kBlockSize * float(blocks);
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> u(0, 1);
        const int cells = int(citySize / 10);
        std::vector<glm::vec3> v;
        std::vector<int> t;
        for (int z = 0; z <= cells; ++z)
            for (int x = 0; x <= cells; ++x)
                v.push_back({x * 10.0f - citySize / 2, 0, z * 10.0f - citySize / 2});
        for (int z = 0; z < cells; ++z)
            for (int x = 0; x < cells; ++x) {
                const int i = z * (cells + 1) + x;
                t.insert(t.end(), {i, i + cells + 1, i + 1, i + 1, i + cells + 1, i + cells + 2});
            }
        triangles = int(t.size() / 3);
        GameObject& road = GameObject::Create("Road", scene);
        road.isStatic = still;
        road.SetLayer(LayerMask::NameToLayer("Road"));
        road.AddComponent<MeshCollider>().SetMesh(std::move(v), std::move(t));

        const float block = kBlockSize;
        for (int bz = 0; bz < blocks; ++bz)
            for (int bx = 0; bx < blocks; ++bx) {
                const glm::vec3 c(-citySize / 2 + (bx + 0.5f) * block, 0,
                                  -citySize / 2 + (bz + 0.5f) * block);
                if (std::abs(c.x) < kPark / 2 && std::abs(c.z) < kPark / 2) continue;
                const glm::vec3 size(12 + 14 * u(rng), 6 + 40 * u(rng), 12 + 14 * u(rng));
                GameObject& b = GameObject::Create("Building", scene);
                b.isStatic = still;
                b.transform().SetPosition(c + glm::vec3(0, size.y / 2, 0));
                b.AddComponent<BoxCollider>().size = size;
                ++buildings;
                // A kerb-side trigger zone at every fourth crossing.
                if ((bx + bz) % 4 == 0) {
                    GameObject& z = GameObject::Create("Zone", scene);
                    z.isStatic = still;
                    z.SetLayer(LayerMask::NameToLayer("Zone"));
                    z.transform().SetPosition(c + glm::vec3(block / 2, 1.5f, block / 2));
                    auto& box = z.AddComponent<BoxCollider>();
                    box.isTrigger = true;
                    box.size = {8, 3, 8};
                    ++triggers;
                }
            }
    }

    // A vehicle of `wheelPairs` axles driving in a circle.
    Rigidbody& Vehicle(glm::vec3 at, float mass, glm::vec3 size, int wheelPairs, float torque) {
        GameObject& root = GameObject::Create("Vehicle", scene);
        root.SetLayer(LayerMask::NameToLayer("Vehicle"));
        root.transform().SetPosition(at);
        auto& rb = root.AddComponent<Rigidbody>();
        rb.mass = mass;
        GameObject& shell = GameObject::Create("Shell", scene);
        shell.SetLayer(root.layer());
        shell.transform().SetParent(&root.transform(), false);
        shell.transform().SetLocalPosition({0, size.y / 2 - 0.2f, 0});
        shell.AddComponent<BoxCollider>().size = size;
        for (int a = 0; a < wheelPairs; ++a)
            for (int side = -1; side <= 1; side += 2) {
                GameObject& w = GameObject::Create("Wheel", scene);
                w.transform().SetParent(&root.transform(), false);
                const float z = size.z * 0.35f - a * (size.z * 0.7f / std::max(wheelPairs - 1, 1));
                w.transform().SetLocalPosition({side * (size.x / 2 - 0.1f), 0, z});
                auto& wc = w.AddComponent<WheelCollider>();
                wc.radius = size.y > 2 ? 0.5f : 0.35f;
                wc.spring = mass * 9.81f / (wheelPairs * 2) / 0.1f;
                wc.damper = wc.spring * 0.12f;
                if (a == 0) wc.steerAngle = 12;
                if (a == wheelPairs - 1) wc.motorTorque = torque;
            }
        return rb;
    }
};

struct Rays {
    std::vector<glm::vec3> origins, dirs;
    explicit Rays(size_t n, float height, bool down) {
        std::mt19937 rng(11);
        const float citySize = kBlockSize * kBlocks;
        std::uniform_real_distribution<float> pos(-citySize / 2, citySize / 2), ang(0, 2 * Mathf::PI);
        for (size_t i = 0; i < n; ++i) {
            origins.push_back({pos(rng), height, pos(rng)});
            const float a = ang(rng);
            dirs.push_back(down ? glm::vec3(0, -1, 0) : glm::vec3(std::sin(a), 0, std::cos(a)));
        }
    }
};

void RayBench(benchmark::State& state, float length, bool down, uint32_t mask) {
    Engine engine;
    City city;
    engine.Step(0.02f);
    Rays rays(4096, down ? 3.0f : 1.5f, down);
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        hits += Physics::Raycast(rays.origins[i], rays.dirs[i], hit, length, mask, QueryTriggers::Ignore);
        benchmark::DoNotOptimize(hit);
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hit%"] = 100.0 * double(hits) / double(state.iterations());
    state.SetLabel(std::to_string(city.buildings) + " buildings, " + std::to_string(city.triangles) +
                   " road triangles");
}

void BM_Raycast30mSideways(benchmark::State& s) { RayBench(s, 30, false, LayerMask::Everything); }
void BM_Raycast200mSideways(benchmark::State& s) { RayBench(s, 200, false, LayerMask::Everything); }
void BM_Raycast5mDownToRoad(benchmark::State& s) { RayBench(s, 5, true, LayerMask::Everything); }
void BM_Raycast30mVehiclesOnly(benchmark::State& s) { RayBench(s, 30, false, LayerMask::GetMask("Vehicle")); }
BENCHMARK(BM_Raycast30mSideways);
BENCHMARK(BM_Raycast200mSideways);
BENCHMARK(BM_Raycast5mDownToRoad);
BENCHMARK(BM_Raycast30mVehiclesOnly);

void SphereBench(benchmark::State& state, uint32_t mask) {
    Engine engine;
    City city;
    engine.Step(0.02f);
    Rays points(4096, 0.5f, false);
    std::vector<Collider*> found;
    size_t i = 0, total = 0;
    for (auto _ : state) {
        total += Physics::OverlapSphere(points.origins[i], 5.0f, found, mask);
        i = (i + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["found"] = double(total) / double(state.iterations());
}
void BM_OverlapSphere5mAll(benchmark::State& s) { SphereBench(s, LayerMask::Everything); }
void BM_OverlapSphere5mNoRoad(benchmark::State& s) { SphereBench(s, ~LayerMask::GetMask("Road")); }
BENCHMARK(BM_OverlapSphere5mAll);
BENCHMARK(BM_OverlapSphere5mNoRoad);

// A bus and 30 cars driving in the park, in the city of range(0)² blocks (range(1): marked static).
void StepVehicles(benchmark::State& state, City& city, Engine& engine) {
    city.Vehicle({0, 1.2f, 0}, 12000, {2.5f, 3.2f, 12}, 3, 3000);  // a bus on six wheels
    for (int i = 0; i < 30; ++i) {
        const float x = -120 + (i % 6) * 48.0f, z = -120 + (i / 6) * 48.0f + 24;
        city.Vehicle({x, 0.9f, z}, 1200, {1.8f, 1.2f, 4.2f}, 2, 300);
    }
    engine.Run(2.0f, 0.02f);  // settled and rolling
    for (auto _ : state) engine.Step(0.02f);
    state.SetLabel("one 0.02 s step, 31 vehicles (124 + 6 wheels), " + std::to_string(city.buildings) +
                   " buildings, " + std::to_string(city.triggers) + " trigger zones");
}

void BM_StepBusAnd30Cars(benchmark::State& state) {
    Engine engine;
    City city;
    StepVehicles(state, city, engine);
}
BENCHMARK(BM_StepBusAnd30Cars)->Unit(benchmark::kMicrosecond);

void BM_StepBusAnd30CarsCity(benchmark::State& state) {
    Engine engine;
    City city(int(state.range(0)), state.range(1) != 0);
    StepVehicles(state, city, engine);
}
BENCHMARK(BM_StepBusAnd30CarsCity)->Args({60, 1})->Args({120, 1})->Unit(benchmark::kMicrosecond);

void BM_StepStaticCityOnly(benchmark::State& state) {
    Engine engine;
    City city;
    engine.Step(0.02f);
    for (auto _ : state) engine.Step(0.02f);
    state.SetLabel("the per-step check of every fixed collider");
}
BENCHMARK(BM_StepStaticCityOnly)->Unit(benchmark::kMicrosecond);

// Nothing moves: the step of a still city of range(0)² blocks, marked static.
void BM_StepStillCity(benchmark::State& state) {
    Engine engine;
    City city(int(state.range(0)), true);
    engine.Run(1.0f, 0.02f);
    for (auto _ : state) engine.Step(0.02f);
    state.SetLabel(std::to_string(city.buildings) + " buildings, " + std::to_string(city.triggers) +
                   " trigger zones, all static");
}
BENCHMARK(BM_StepStillCity)->Arg(60)->Arg(120)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
