// What the road rules cost: a 60 Hz frame of Jakarta's driving scene (headless, the bus standing)
// with its traffic lights, fine areas, fuel station and toll plaza switched off and on, and one
// physics step of 1, 16 and 64 toll gates sensing with their rays, open and closed.
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/StoreDatabase.h"
#include "roads/Vant_TollGate.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace trayek;

namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_JakartaRoadRules(benchmark::State& state) {
    const bool on = state.range(0) != 0;
    StoreDatabase::OpenMemory();
    {
        LogCapture quiet;
        auto engine = std::make_unique<Engine>(3);
        AudioOutput::Silent();
        ConfigureGame();
        SceneManager::LoadScene("Essential");
        for (int i = 0; i < 300 && !Vant_MapManager::BusPlaced(); ++i) engine->Step(kDt);
        if (GameObject* traffic = GameObject::Find("Traffic")) traffic->SetActive(false);
        for (const char* group : {"Lights", "FineAreas", "FuelStations", "Tolls"})
            if (GameObject* g = GameObject::Find(group)) g->SetActive(on);
        engine->Run(2, kDt);
        for (auto _ : state) engine->Step(kDt);
        state.counters["tollGates"] = double(FindObjectsOfType<Vant_TollGate>().size());
        engine.reset();
    }
    StoreDatabase::Close();
}
BENCHMARK(BM_JakartaRoadRules)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(3600);

// Gates in a row: closed with nothing in reach (ray C each step), or open with a bus-long vehicle
// under and past the barrier (rays A and B each step), so none changes state while measured.
void BM_TollGateStep(benchmark::State& state) {
    const int gates = static_cast<int>(state.range(0));
    const bool open = state.range(1) != 0;
    {
        LogCapture quiet;
        auto engine = std::make_unique<Engine>(3);
        Scene scene = SceneManager::CreateScene("Gates");
        SceneManager::SetActiveScene(scene);
        for (int i = 0; i < gates; ++i) {
            const glm::vec3 at(float(i) * 10, 0, 0);
            GameObject& root = GameObject::Create("Gate");
            root.SetActive(false);
            root.transform().SetPosition(at);
            GameObject& bar = GameObject::Create("Bar");
            bar.transform().SetParent(&root.transform(), false);
            GameObject& pivot = GameObject::Create("Pivot");
            pivot.transform().SetParent(&root.transform(), false);
            pivot.transform().SetLocalPosition({0, 4.5f, 0});
            pivot.transform().SetLocalRotation(Mathf::Euler(-20, 180, 0));
            auto& gate = root.AddComponent<Vant_TollGate>();
            gate.gate = &bar;
            gate.pivot = &pivot.transform();
            gate.vehicleLayers = {"Vehicle"};
            gate.closeRayLength = 13;
            gate.openRayLength = 12;
            gate.isOpen = open;
            root.SetActive(true);
            GameObject& car = GameObject::Create("Car");
            car.SetLayer(LayerMask::NameToLayer("Vehicle"));
            car.transform().SetPosition(at + glm::vec3(0, 1.8f, open ? -3.0f : 40.0f));
            car.AddComponent<BoxCollider>().size = {2.5f, 3.2f, 12.0f};
        }
        engine->Run(0.5f, 0.02f);
        for (auto _ : state) engine->Step(0.02f);
        engine.reset();
    }
}
BENCHMARK(BM_TollGateStep)
    ->Args({1, 0})
    ->Args({16, 0})
    ->Args({64, 0})
    ->Args({1, 1})
    ->Args({16, 1})
    ->Args({64, 1})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(2000);

}  // namespace

BENCHMARK_MAIN();
