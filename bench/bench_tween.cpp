// Tween update cost: many long tweens on root objects, one tweens phase per iteration.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"
#include "support/alloc_counter.h"

namespace {

// Gives each of many root objects one long tween and times TweenManager::Update, one call per
// iteration after a clock step. Both benchmarks share TweenUpdate and differ only in the property
// they animate. One update runs before the timing so that reading the start values is not
// measured.
enum class Kind { LocalMove, Scale };

// Goal: <= 5 ns per active tween, 0 allocations per frame.
void TweenUpdate(benchmark::State& state, Kind kind) {
    const int count = static_cast<int>(state.range(0));
    World world;
    TweenManager& tweens = Tweens(world);
    std::vector<GameObject*> objects;
    objects.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) objects.push_back(world.CreateObject("T"));
    for (int i = 0; i < count; ++i) {
        Transform& t = objects[static_cast<size_t>(i)]->transform();
        // Spreads the targets over 0 to 96: object 100 moves towards (3, 1, -3). At 1/60 s per
        // step, the 1e6 s tweens need about 60 million updates to finish.
        const float f = static_cast<float>(i % 97);
        if (kind == Kind::LocalMove)
            tweens.LocalMove(t, {f, 1, -f}, 1e6f);
        else
            tweens.Scale(t, {2, 2, 2}, 1e6f);
    }
    const float dt = 1.0f / 60;
    world.clock().Advance(dt, dt);
    tweens.Update();  // first update reads the start values
    uint64_t allocs = 0;
    for (auto _ : state) {
        world.clock().Advance(dt, dt);
        // Read around Update alone, so the allocation count leaves out the clock step, though the
        // time includes it.
        const uint64_t before = alloc_counter::Count();
        tweens.Update();
        allocs += alloc_counter::Count() - before;
    }
    benchmark::DoNotOptimize(objects.back()->transform().localPosition());
    // Finished tweens would make updates cheaper while the cost is still divided by count.
    if (tweens.activeCount() != static_cast<size_t>(count)) state.SkipWithError("tweens ended early");
    state.SetItemsProcessed(state.iterations() * count);
    // Comes out in seconds per tween: 1024 tweens in 5.12 µs give 5e-9.
    state.counters["ns_per_tween"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_TweenUpdateLocalMove(benchmark::State& state) { TweenUpdate(state, Kind::LocalMove); }
void BM_TweenUpdateScale(benchmark::State& state) { TweenUpdate(state, Kind::Scale); }
BENCHMARK(BM_TweenUpdateLocalMove)->Arg(1 << 10)->Arg(1 << 16);
BENCHMARK(BM_TweenUpdateScale)->Arg(1 << 10)->Arg(1 << 16);

}  // namespace
