// Scene object costs: copying a small template and destroying the copy, anew or through the template pool.
#include <benchmark/benchmark.h>

#include "bench_allocs.h"
#include "platform/scene/scene.h"
#include "platform/serial/registry.h"
#include "support/alloc_counter.h"

namespace {

struct Holder : Component {
    Ref<GameObject> target;
    float value = 1;
};

// A 10-object template whose parts refer to its root.
Template MakeTemplate(World& world) {
    RegisterType<Holder>("BenchHolder", [](TypeBuilder<Holder>& t) {
        t.Field("target", &Holder::target);
        t.Field("value", &Holder::value);
    });
    GameObject* proto = world.CreateObject("Proto", &world.templateStore());
    for (int i = 0; i < 9; ++i) {
        GameObject* c = world.CreateObject("Part" + std::to_string(i), &proto->transform());
        c->AddComponent<Holder>()->target = proto;
    }
    return Template{Ref<GameObject>(proto)};
}

// No goal is set for this one; it shows what a fresh copy of a 10-object template costs.
void BM_InstantiateDestroy10(benchmark::State& state) {
    World world;
    const Template t = MakeTemplate(world);
    uint64_t allocs = 0;
    const AllocsPerIteration all(state);
    for (auto _ : state) {
        GameObject* copy = world.Instantiate(t);
        const uint64_t before = alloc_counter::Count();
        world.DestroyImmediate(copy);
        allocs += alloc_counter::Count() - before;
        world.Frame(0.016f, 0.016f);  // memory goes back at the end of the frame
    }
    state.counters["destroy_allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_InstantiateDestroy10);

// Goal: 0 allocations per spawn and give-back of a 10-object template once its pool has a copy.
void BM_SpawnGiveBack10(benchmark::State& state) {
    World world;
    const Template t = MakeTemplate(world);
    world.pool().Reserve(*t.prototype, 1);
    world.DestroyImmediate(world.Spawn(t));  // scratch lists reach their size
    world.Frame(0.016f, 0.016f);
    const AllocsPerIteration allocs(state);
    for (auto _ : state) {
        GameObject* copy = world.Spawn(t);
        benchmark::DoNotOptimize(copy);
        world.DestroyImmediate(copy);
        world.Frame(0.016f, 0.016f);
    }
    state.counters["grown"] = world.pool().stats().grown;
}
BENCHMARK(BM_SpawnGiveBack10);

}  // namespace
