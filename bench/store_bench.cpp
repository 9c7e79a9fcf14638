// Cost of the save store's two everyday calls on a real file: one committed Save of an int and
// one Load of it.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/SaveStore.h"
#include "platform/store/StoreDatabase.h"

namespace {

// A store file in a fresh folder under /tmp, removed afterwards.
class BenchStore {
public:
    BenchStore() {
        char pattern[] = "/tmp/trayek-store-bench-XXXXXX";
        if (mkdtemp(pattern)) dir_ = pattern;
        trayek::StoreDatabase::OpenFile(dir_ / "profile.db");
    }
    ~BenchStore() {
        trayek::StoreDatabase::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

private:
    std::filesystem::path dir_;
};

void BM_SaveInt(benchmark::State& state) {
    BenchStore store;
    int value = 0;
    for (auto _ : state) benchmark::DoNotOptimize(trayek::SaveStore::Save("Money", ++value));
}
BENCHMARK(BM_SaveInt);

void BM_LoadInt(benchmark::State& state) {
    BenchStore store;
    trayek::SaveStore::Save("Money", 10000);
    for (auto _ : state) benchmark::DoNotOptimize(trayek::SaveStore::Load<int>("Money"));
}
BENCHMARK(BM_LoadInt);

}  // namespace

BENCHMARK_MAIN();
