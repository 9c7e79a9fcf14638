// The cost of a 60 Hz frame of Jakarta's driving scene (game logic and physics, headless) with 0,
// 10, 20, 40 and 80 AI cars on physics wheels driving its lanes around the standing bus, and with
// 20 cars and 4 AI buses (full vehicle controllers with their own ray sensing). The spawners are
// switched off and the vehicles kept from going back to the pool, so each run holds its number.
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/physics/SphereCollider.h"
#include "platform/store/StoreDatabase.h"
#include "platform/vehicle/VehicleController.h"
#include "traffic/Vant_AIManager.h"
#include "traffic/Vant_AIRecycleDistance.h"
#include "traffic/Vant_AIWheelDrive.h"
#include "traffic/Vant_MarvoBusAI.h"
#include "traffic/Vant_SpawnSphere.h"
#include "traffic/Vant_Waypoint.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

using namespace trayek;

namespace {

constexpr float kDt = 1.0f / 60.0f;

void BM_JakartaFrame(benchmark::State& state) {
    const int cars = static_cast<int>(state.range(0));
    const int buses = static_cast<int>(state.range(1));
    StoreDatabase::OpenMemory();
    {
        LogCapture quiet;
        auto engine = std::make_unique<Engine>(3);
        AudioOutput::Silent();
        ConfigureGame();
        SceneManager::LoadScene("Essential");
        for (int i = 0; i < 300 && !Vant_MapManager::BusPlaced(); ++i) engine->Step(kDt);
        // No spawning: the sphere and the zone spawners stand still.
        if (GameObject* traffic = GameObject::Find("Traffic")) traffic->SetActive(false);
        // The lane waypoints (those with a volume), every k-th one taking a car.
        std::vector<Vant_Waypoint*> lanes;
        for (Vant_Waypoint* w : FindObjectsOfType<Vant_Waypoint>())
            if (w->GetComponent<SphereCollider>() && w->Next()) lanes.push_back(w);
        const size_t step = cars > 0 ? std::max<size_t>(1, lanes.size() / size_t(cars)) : 1;
        int placed = 0;
        for (size_t i = 0; placed < cars && i < lanes.size(); i += step) {
            GameObject* car = Vant_AIManager::GetAI(false);
            if (!car) break;
            Vant_SpawnSphere::PlaceCar(*car, lanes[i]->transform(), *lanes[i]->Next());
            if (auto* keep = car->GetComponent<Vant_AIRecycleDistance>()) keep->SetEnabled(false);
            ++placed;
        }
        // The buses on the lanes between the cars, each on its own stretch.
        int busesPlaced = 0;
        for (size_t i = step / 2; busesPlaced < buses && i < lanes.size();
             i += lanes.size() / size_t(buses)) {
            GameObject* bus = Vant_AIManager::GetBus();
            if (!bus) break;
            Vant_SpawnSphere::PlaceCar(*bus, lanes[i]->transform(), *lanes[i]->Next());
            if (auto* keep = bus->GetComponent<Vant_AIRecycleDistance>()) keep->SetEnabled(false);
            ++busesPlaced;
        }
        auto driving = [] {
            int n = 0;
            for (Vant_AIWheelDrive* d : FindObjectsOfType<Vant_AIWheelDrive>()) n += d->currentSpeed > 3;
            for (Vant_MarvoBusAI* b : FindObjectsOfType<Vant_MarvoBusAI>())
                if (auto* car = b->controller()) n += car->speed() > 3;
            return n;
        };
        engine->Run(5, kDt);  // settle on their wheels and get going
        const int before = driving();
        for (auto _ : state) engine->Step(kDt);
        state.counters["cars"] = placed;
        state.counters["buses"] = busesPlaced;
        state.counters["driving_start"] = before;
        state.counters["driving_end"] = driving();
        engine.reset();
    }
    StoreDatabase::Close();
}
BENCHMARK(BM_JakartaFrame)
    ->Args({0, 0})
    ->Args({10, 0})
    ->Args({20, 0})
    ->Args({20, 4})
    ->Args({40, 0})
    ->Args({80, 0})
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(3600);

}  // namespace

BENCHMARK_MAIN();
