// The neighbouring city coming in while the bus drives: Jakarta's driving scene with the bus driven
// at 54 km/h up the Cipularang road into the town border's volume, so the map manager loads
// Bandung in the background. Counters: the longest frame from the request until Bandung is in
// (ms), the frames that took, and the longest frame of the next second of the same drive; and the
// parts of that load: parsing the scene file, building its objects, the first frame after.
#include "core/Vant_BusElementAssistant.h"
#include "flow/GameSetup.h"
#include "flow/Vant_MapManager.h"
#include "platform/audio/AudioOutput.h"
#include "platform/data/Content.h"
#include "platform/data/SceneFile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneManager.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/StoreDatabase.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

using namespace trayek;

namespace {

constexpr float kDt = 1.0f / 60.0f;

double StepMs(Engine& engine) {
    const auto t0 = std::chrono::steady_clock::now();
    engine.Step(kDt);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

void BM_BandungLoadsWhileDriving(benchmark::State& state) {
    double longest = 0, settled = 0, frames = 0;
    for (auto _ : state) {
        StoreDatabase::OpenMemory();
        {
            LogCapture quiet;
            auto engine = std::make_unique<Engine>(5);
            AudioOutput::Silent();
            ConfigureGame();
            SceneManager::LoadScene("Essential");
            for (int i = 0; i < 300 && !Vant_MapManager::BusPlaced(); ++i) engine->Step(kDt);
            Vant_BusElementAssistant* bus = Vant_BusElementAssistant::_Instance.Get();
            Rigidbody* body = bus->GetComponent<Rigidbody>();
            // Just north of Jakarta's last junction, heading for the border's volume at z 400.
            bus->transform().SetPositionAndRotation({-1.75f, 0.6f, 330}, glm::quat(1, 0, 0, 0));
            auto drive = [&] { body->SetVelocity({0, body->velocity().y, 15}); };
            int n = 0, guard = 0;
            double worst = 0;
            while (!SceneManager::IsLoading("Bandung") && !SceneManager::IsLoaded("Bandung") &&
                   ++guard < 1200) {
                drive();
                engine->Step(kDt);
            }
            while (!SceneManager::IsLoaded("Bandung") && n < 1200) {
                drive();
                worst = std::max(worst, StepMs(*engine));
                ++n;
            }
            double after = 0;
            for (int i = 0; i < 60; ++i) {
                drive();
                after = std::max(after, StepMs(*engine));
            }
            longest = std::max(longest, worst);
            settled = std::max(settled, after);
            frames = n;
            engine.reset();
        }
        StoreDatabase::Close();
    }
    state.counters["longestFrameMs"] = longest;
    state.counters["loadFrames"] = frames;
    state.counters["settledFrameMs"] = settled;
}
BENCHMARK(BM_BandungLoadsWhileDriving)->Unit(benchmark::kMillisecond)->Iterations(3);

// The parts of that load: reading and parsing Bandung's scene file, and building its objects.
void BM_BandungParse(benchmark::State& state) {
    std::string text;
    Content::ReadFile("scenes/Bandung.json", text);
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(text);
        benchmark::DoNotOptimize(doc);
    }
}
BENCHMARK(BM_BandungParse)->Unit(benchmark::kMillisecond);

void BM_BandungBuild(benchmark::State& state) {
    StoreDatabase::OpenMemory();
    {
        LogCapture quiet;
        auto engine = std::make_unique<Engine>(5);
        AudioOutput::Silent();
        ConfigureGame();
        for (auto _ : state) {
            const auto t0 = std::chrono::steady_clock::now();
            Scene s = SceneManager::CreateScene("Bandung");
            SceneFile::Load("scenes/Bandung.json", s);
            const auto t1 = std::chrono::steady_clock::now();
            engine->Step(kDt);
            const auto t2 = std::chrono::steady_clock::now();
            state.counters["buildMs"] = std::chrono::duration<double, std::milli>(t1 - t0).count();
            state.counters["firstFrameMs"] = std::chrono::duration<double, std::milli>(t2 - t1).count();
            state.PauseTiming();
            SceneManager::UnloadSceneAsync(s);
            engine->Step(kDt);
            state.ResumeTiming();
        }
        engine.reset();
    }
    StoreDatabase::Close();
}
BENCHMARK(BM_BandungBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
