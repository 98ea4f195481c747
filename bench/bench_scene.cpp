// Scene object costs: instantiating and destroying a small template.
#include <benchmark/benchmark.h>

#include "support/alloc_counter.h"
#include "platform/scene/scene.h"
#include "platform/serial/registry.h"

namespace {

struct Holder : Component {
    Ref<GameObject> target;
    float value = 1;
};

// No goal is set for this one; it shows what a copy of a 10-object template costs.
void BM_InstantiateDestroy10(benchmark::State& state) {
    RegisterType<Holder>("BenchHolder", [](TypeBuilder<Holder>& t) {
        t.Field("target", &Holder::target);
        t.Field("value", &Holder::value);
    });
    World world;
    GameObject* proto = world.CreateObject("Proto", &world.templateStore());
    for (int i = 0; i < 9; ++i) {
        GameObject* c = world.CreateObject("Part" + std::to_string(i), &proto->transform());
        c->AddComponent<Holder>()->target = proto;
    }
    Template t{Ref<GameObject>(proto)};
    uint64_t allocs = 0;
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

}  // namespace
