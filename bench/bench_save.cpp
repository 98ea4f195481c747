// Goal: <= 8 µs median per durable write, 0 allocations per write.
// One save write as the game makes it: SetInt on the SQLite store, each a committed upsert.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "platform/save/save_transaction.h"
#include "platform/save/sqlite_save_store.h"

namespace {

// A save folder in /tmp, removed at the end.
struct BenchDir {
    std::string path;
    BenchDir() {
        char pattern[] = "/tmp/bench-save-XXXXXX";
        path = ::mkdtemp(pattern) ? pattern : "";
    }
    ~BenchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

std::unique_ptr<SqliteSaveStore> OpenFilled(const BenchDir& dir, benchmark::State& state) {
    std::string error;
    auto store = SqliteSaveStore::Open(dir.path, &error);
    if (!store) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    // A save of typical size: a few hundred keys.
    for (int i = 0; i < 300; ++i) store->SetInt("room" + std::to_string(i) + ".level", i);
    return store;
}

// Time is the mean per write, checkpoints included (every 1000 writes SQLite copies the WAL back
// into the file: a few hundred µs, once). p50_ns / p99_ns are of single writes, timed one by one.
void BM_SaveSetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = OpenFilled(dir, state);
    if (!store) return;
    std::vector<int64_t> samples;
    samples.reserve(1 << 20);
    int32_t value = 0;
    const uint64_t before = alloc_counter::Count();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        store->SetInt("coins", ++value);
        const auto took = std::chrono::steady_clock::now() - start;
        if (samples.size() < samples.capacity()) samples.push_back(took.count());
    }
    state.counters["allocs_per_write"] = benchmark::Counter(
        static_cast<double>(alloc_counter::Count() - before), benchmark::Counter::kAvgIterations);
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["p50_ns"] = static_cast<double>(samples[samples.size() / 2]);
    state.counters["p99_ns"] = static_cast<double>(samples[samples.size() * 99 / 100]);
    state.counters["p999_ns"] = static_cast<double>(samples[samples.size() * 999 / 1000]);
    state.counters["max_ns"] = static_cast<double>(samples.back());
}
BENCHMARK(BM_SaveSetInt)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// For comparison: a read, and a purchase (three writes in one transaction).
void BM_SaveGetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = OpenFilled(dir, state);
    if (!store) return;
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("room150.level", 0));
}
BENCHMARK(BM_SaveGetInt)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SavePurchaseTransaction(benchmark::State& state) {
    BenchDir dir;
    auto store = OpenFilled(dir, state);
    if (!store) return;
    int32_t value = 0;
    for (auto _ : state) {
        SaveTransaction tx(*store);
        store->SetInt("coins", ++value);
        store->SetBool("room7.bought", value % 2);
        store->SetInt("room7.level", value);
        tx.Commit();
    }
}
BENCHMARK(BM_SavePurchaseTransaction)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
