// Goal: no save write over 1 ms on the game's thread (max of BM_SaveSetIntInBursts), <= 8 µs median,
// 0 allocations per write, 0 acknowledged writes lost to a kill (save_kill_test); opening a save of
// a few KB <= 2 ms.
// One save write as the game makes it: SetInt on the SQLite store, each a committed upsert.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_allocs.h"
#include "platform/save/save_transaction.h"
#include "platform/save/sqlite_save_store.h"
#include "support/alloc_counter.h"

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

std::unique_ptr<SqliteSaveStore> OpenFilled(const BenchDir& dir, benchmark::State& state,
                                            const SqliteSaveSettings& settings = {}) {
    std::string error;
    auto store = SqliteSaveStore::Open(dir.path, &error, settings);
    if (!store) {
        state.SkipWithError(error.c_str());
        return nullptr;
    }
    // A save of typical size: a few hundred keys.
    for (int i = 0; i < 300; ++i) store->SetInt("room" + std::to_string(i) + ".level", i);
    return store;
}

void ReportSpread(benchmark::State& state, std::vector<int64_t>& samples) {
    if (samples.empty()) return;
    std::sort(samples.begin(), samples.end());
    state.counters["p50_ns"] = static_cast<double>(samples[samples.size() / 2]);
    state.counters["p99_ns"] = static_cast<double>(samples[samples.size() * 99 / 100]);
    state.counters["p999_ns"] = static_cast<double>(samples[samples.size() * 999 / 1000]);
    state.counters["max_ns"] = static_cast<double>(samples.back());
    state.counters["over_1ms"] = static_cast<double>(
        samples.end() - std::upper_bound(samples.begin(), samples.end(), int64_t{1000000}));
}

// Writes without a pause: the log only reaches the file when it holds forceFrames pages (then the
// checkpoint thread and the writes wait for each other). Time is the mean per write; the p*_ns
// and max_ns are of single writes, timed one by one.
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
    ReportSpread(state, samples);
}
BENCHMARK(BM_SaveSetInt)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// As the game writes: bursts (a pick-up, a payment) with pauses between them, in which the
// checkpoint thread copies the log into the file. The quiet time is shortened from 1 s to 20 ms so
// the run stays short; the pauses (untimed) are 150 ms, so a checkpoint (three disk flushes, ≈ 12 ms
// here) ends before the next burst unless the disk is slow to flush.
void BM_SaveSetIntInBursts(benchmark::State& state) {
    BenchDir dir;
    SqliteSaveSettings settings;
    settings.quietSeconds = 0.02;
    settings.checkpointFrames = 256;  // a checkpoint every 4 bursts
    auto store = OpenFilled(dir, state, settings);
    if (!store) return;
    constexpr int kBurst = 64;
    std::vector<int64_t> samples;
    samples.reserve(1 << 16);
    int32_t value = 0;
    for (auto _ : state) {
        for (int i = 0; i < kBurst; ++i) {
            const auto start = std::chrono::steady_clock::now();
            store->SetInt("coins", ++value);
            const auto took = std::chrono::steady_clock::now() - start;
            if (samples.size() < samples.capacity()) samples.push_back(took.count());
        }
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        state.ResumeTiming();
    }
    state.counters["writes"] = static_cast<double>(samples.size());
    ReportSpread(state, samples);
}
BENCHMARK(BM_SaveSetIntInBursts)->UseRealTime()->Iterations(100)->Repetitions(3)->ReportAggregatesOnly(true);

// Start-up: opening a save of a few KB (300 keys): the whole-file check, the read of every row and
// the first write into the log (two disk flushes, ≈ 8 ms of the time here; the CPU time is the rest).
void BM_SaveOpen(benchmark::State& state) {
    BenchDir dir;
    OpenFilled(dir, state).reset();
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(dir.path + "/" + SqliteSaveStore::kFileName));
    for (auto _ : state) {
        std::string error;
        auto store = SqliteSaveStore::Open(dir.path, &error);
        benchmark::DoNotOptimize(store.get());
        state.PauseTiming();
        store.reset();  // closing flushes the disk: not part of the start
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveOpen)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

// For comparison: a read, and a purchase (three writes in one transaction).
void BM_SaveGetInt(benchmark::State& state) {
    BenchDir dir;
    auto store = OpenFilled(dir, state);
    if (!store) return;
    const AllocsPerIteration allocs(state);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("room150.level", 0));
}
BENCHMARK(BM_SaveGetInt)->UseRealTime()->Repetitions(5)->ReportAggregatesOnly(true);

void BM_SavePurchaseTransaction(benchmark::State& state) {
    BenchDir dir;
    auto store = OpenFilled(dir, state);
    if (!store) return;
    int32_t value = 0;
    const AllocsPerIteration allocs(state);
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
