// The settings store: a value set and flushed durably, as the game does after every change.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "Goals.h"
#include "engine/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// A data folder of its own on the same disk as the user's, removed afterwards.
struct BenchFolder {
    fs::path path;
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "afterbell-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
        engine::SettingsStore::setDataFolder(path.string());
    }
    ~BenchFolder() {
        engine::SettingsStore::get().close();
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void BM_StoreFlushedWrite(benchmark::State& state) {
    BenchFolder folder;
    auto& store = engine::SettingsStore::get();
    if (!store.isValid()) state.SkipWithError("the store did not open");
    int coins = 0;
    for (auto _ : state) {
        store.setIntegerForKey("myMoney", ++coins);
        if (!store.flush()) {
            state.SkipWithError("flush failed");
            break;
        }
    }
}
BENCHMARK(BM_StoreFlushedWrite)->Unit(benchmark::kMicrosecond);

void BM_StoreRead(benchmark::State& state) {
    BenchFolder folder;
    auto& store = engine::SettingsStore::get();
    for (int i = 0; i < 80; ++i) store.setIntegerForKey("key" + std::to_string(i), i);
    store.flush();
    const std::string key = "key40";
    for (auto _ : state) benchmark::DoNotOptimize(store.getIntegerForKey(key, 5));
}
BENCHMARK(BM_StoreRead);

// A flushed write must stay well below a frame's budget: the goal is one millisecond.
const bool kStoreFlushGoal = bench::registerGoal(
    "store_flush", [] { return bench::secondsPerIteration("BM_StoreFlushedWrite") / 1e-3; }, "<=", 1.0);

}  // namespace
