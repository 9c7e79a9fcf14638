// Engine core costs: one frame with 10 000 per-frame components, an event raise with 100
// listeners, and frames with 10 000 delayed calls pending.
#include "platform/data/ComponentRegistry.h"
#include "platform/engine/Engine.h"

#include <benchmark/benchmark.h>

using namespace trayek;

namespace {

class Spinner : public Component {
public:
    float angle = 0;
    void Update() override { angle += Time::deltaTime(); }
    void Ping() { angle += 1; }
    void OnEvent() { angle += 1; }
};
REGISTER_COMPONENT(Spinner, Component).Operation("Ping", &Spinner::Ping);

void BM_FrameWith10000Components(benchmark::State& state) {
    Engine engine;
    Scene s = SceneManager::CreateScene("Bench");
    for (int i = 0; i < 10000; ++i) GameObject::Create("o", s).AddComponent<Spinner>();
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) engine.Step(1.0f / 60.0f);
    state.SetLabel("10000 Update calls per frame");
}
BENCHMARK(BM_FrameWith10000Components)->Unit(benchmark::kMicrosecond);

void BM_RaiseWith100Listeners(benchmark::State& state) {
    Engine engine;
    Scene s = SceneManager::CreateScene("Bench");
    Event<> ev;
    for (int i = 0; i < 100; ++i) {
        auto& c = GameObject::Create("o", s).AddComponent<Spinner>();
        ev.Add(&c, &Spinner::OnEvent);
    }
    for (auto _ : state) ev.Raise();
}
BENCHMARK(BM_RaiseWith100Listeners);

void BM_FrameWith10000PendingDelayedCalls(benchmark::State& state) {
    Engine engine;
    Scene s = SceneManager::CreateScene("Bench");
    auto& c = GameObject::Create("o", s).AddComponent<Spinner>();
    for (int i = 0; i < 10000; ++i) c.Invoke("Ping", 1000.0f + float(i));
    engine.Step(1.0f / 60.0f);
    for (auto _ : state) engine.Step(1.0f / 60.0f);
}
BENCHMARK(BM_FrameWith10000PendingDelayedCalls)->Unit(benchmark::kMicrosecond);

void BM_DelayedCallsFiring(benchmark::State& state) {
    // 1000 components with 10 calls pending each; every frame 100 fall due and 100 new ones are
    // scheduled, so 10 000 stay pending.
    Engine engine;
    Scene s = SceneManager::CreateScene("Bench");
    std::vector<Spinner*> comps;
    for (int i = 0; i < 1000; ++i) comps.push_back(&GameObject::Create("o", s).AddComponent<Spinner>());
    for (int i = 0; i < 10000; ++i)
        comps[size_t(i) % comps.size()]->Invoke("Ping", float(i) * (1.0f / 6000.0f));
    size_t next = 0;
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i) comps[next++ % comps.size()]->Invoke("Ping", 1.6f);
        engine.Step(1.0f / 60.0f);
    }
}
BENCHMARK(BM_DelayedCallsFiring)->Unit(benchmark::kMicrosecond);

}  // namespace

// A hierarchy built in code one level at a time (each new object parented under the last), then
// destroyed from its root: the cost per level should not grow with the depth.
void BM_DeepChainBuiltAndDestroyed(benchmark::State& state) {
    Engine engine;
    Scene s = SceneManager::CreateScene("Bench");
    const int depth = int(state.range(0));
    const bool keepWorld = state.range(1) != 0;
    for (auto _ : state) {
        GameObject& root = GameObject::Create("o", s);
        Transform* last = &root.transform();
        for (int i = 1; i < depth; ++i) {
            GameObject& g = GameObject::Create("o", s);
            g.transform().SetParent(last, keepWorld);
            last = &g.transform();
        }
        Destroy(&root, 0.0f);
        engine.Step(1.0f / 60.0f);
    }
    state.SetLabel(std::to_string(depth) + " levels" + (keepWorld ? ", keeping world placement" : ""));
}
BENCHMARK(BM_DeepChainBuiltAndDestroyed)
    ->Args({2000, 0})
    ->Args({8000, 0})
    ->Args({2000, 1})
    ->Args({8000, 1})
    ->Unit(benchmark::kMillisecond);

// A scene of 100 000 objects unloaded whole: half of them have a per-frame call (they stay in the
// engine's frame lists), half do not (they leave those lists after their first frame).
namespace {
class Still : public Component {};
}  // namespace
void BM_SceneOf100000ObjectsUnloaded(benchmark::State& state) {
    Engine engine;
    for (auto _ : state) {
        state.PauseTiming();
        Scene s = SceneManager::CreateScene("Bench");
        for (int i = 0; i < 100000; ++i) {
            GameObject& g = GameObject::Create("o", s);
            if (i % 2)
                g.AddComponent<Spinner>();
            else
                g.AddComponent<Still>();
        }
        engine.Step(1.0f / 60.0f);
        state.ResumeTiming();
        auto op = SceneManager::UnloadSceneAsync(s);
        while (!op->isDone) engine.Step(1.0f / 60.0f);
    }
    state.SetLabel("100000 objects, half with a per-frame call");
}
BENCHMARK(BM_SceneOf100000ObjectsUnloaded)->Unit(benchmark::kMillisecond)->Iterations(2);

BENCHMARK_MAIN();
