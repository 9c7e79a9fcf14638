// The whole game per 60 Hz frame: Jakarta's driving scene at quality 0, 1 and 2 with the traffic
// the game spawns at that quality, split into logic, physics, occlusion/level of detail and render
// submission (as counters); the occlusion pass alone over 1 000, 10 000 and 100 000 renderers; and
// a plain city at one and four times the area.
// `trayek --bench` prints the same figures as a table.
#include "performance/GameBenchmark.h"

#include <benchmark/benchmark.h>

namespace {

void BM_JakartaFrame(benchmark::State& state) {
    const int quality = int(state.range(0));
    GameFrameCost cost;
    for (auto _ : state) {
        cost = GameBenchmark::MeasureJakarta(quality, 600);
        state.SetIterationTime(cost.frameUs * 1e-6);
    }
    state.counters["logic_us"] = cost.logicUs;
    state.counters["physics_us"] = cost.physicsUs;
    state.counters["occlusion_lod_us"] = cost.occlusionUs;
    state.counters["render_submission_us"] = cost.renderUs;
    state.counters["real_time_factor"] = cost.realTimeFactor;
    state.counters["ai_cars"] = cost.aiCars;
    state.counters["renderers"] = cost.renderers;
}
BENCHMARK(BM_JakartaFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

void BM_OcclusionPass(benchmark::State& state) {
    const int renderers = int(state.range(0));
    const bool still = state.range(1) != 0;
    for (auto _ : state)
        state.SetIterationTime(GameBenchmark::MeasureOcclusionPass(renderers, 10, still) * 1e-3);
}
// Still (static) boxes, as the city's props are, and moving ones.
BENCHMARK(BM_OcclusionPass)
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({100000, 1})
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({100000, 0})
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

// A plain city of still blocks at one and four times the area, its blocks marked static (kept out
// of the per-frame walks) or not: with them marked, the frame costs what the camera sees.
void BM_CityFrame(benchmark::State& state) {
    const int side = int(state.range(0));
    const bool still = state.range(1) != 0;
    CityFrameCost cost;
    for (auto _ : state) {
        cost = GameBenchmark::MeasureCity(side, still, 300);
        state.SetIterationTime(cost.frameUs * 1e-6);
    }
    state.counters["physics_us"] = cost.physicsUs;
    state.counters["render_submission_us"] = cost.renderUs;
    state.counters["drawn"] = cost.drawn;
    state.counters["blocks"] = cost.blocks;
}
BENCHMARK(BM_CityFrame)
    ->Args({60, 1})
    ->Args({120, 1})
    ->Args({60, 0})
    ->Args({120, 0})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
