// Animator cost: a crowd of characters whose speed parameter is set every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/anim/anim_types.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/scene/scene.h"
#include "platform/serial/registry.h"
#include "support/alloc_counter.h"

namespace {

// Receiver for the "Step" events of the walk and run states. Each benchmark object carries one
// next to its Animator, so firing an event ends in a real method call.
struct Feet : Component {
    int steps = 0;
    void Step() { ++steps; }
};

// Builds a graph in which speed alone moves a pupil along the chain Idle, Walk, Run. There is no
// direct edge from Run to Idle: when speed drops from 4 to 0, Run leaves through Walk (0 < 3) and
// Walk then leaves for Idle (0 < 0.1).
AnimationSet WalkerSet() {
    AnimationSet s;
    s.name = "walker";
    s.params = {{"speed", AnimParamKind::Float, 0, false},
                {"sitting", AnimParamKind::Bool, 0, false},
                {"wave", AnimParamKind::Trigger, 0, false}};
    AnimState idle, walk, run, sit;
    idle.name = "Idle";
    walk.name = "Walk";
    walk.pose = PoseKind::Walk;
    walk.length = 0.8f;
    // Two footfalls per cycle, at the start and at half the length: 0.4 of 0.8 s here, 0.25 of 0.5
    // s for Run.
    walk.events = {{0, "Step"}, {0.4f, "Step"}};
    run.name = "Run";
    run.pose = PoseKind::Run;
    run.length = 0.5f;
    run.events = {{0, "Step"}, {0.25f, "Step"}};
    sit.name = "Sit";
    sit.pose = PoseKind::Sit;
    s.states = {idle, walk, run, sit};
    using M = AnimConditionMode;
    auto go = [](const char* from, const char* to, AnimCondition c) {
        AnimTransition t;
        t.from = from;
        t.to = to;
        t.conditions = {c};
        return t;
    };
    s.transitions = {
        go("any", "Sit", {"sitting", M::True, 0}),       go("Sit", "Idle", {"sitting", M::False, 0}),
        go("Idle", "Walk", {"speed", M::Greater, 0.1f}), go("Walk", "Idle", {"speed", M::Less, 0.1f}),
        go("Walk", "Run", {"speed", M::Greater, 3}),     go("Run", "Walk", {"speed", M::Less, 3})};
    return s;
}

// Goal: <= 100 ns per animator update, 0 allocations per frame.
void BM_AnimatorUpdate(benchmark::State& state) {
    RegisterAnimTypes();
    // The registered method name has to match the event string in WalkerSet.
    RegisterType<Feet>("BenchFeet", [](TypeBuilder<Feet>& t) { t.Method("Step", &Feet::Step); });
    const int count = static_cast<int>(state.range(0));
    World world;
    std::vector<Animator*> animators;
    for (int i = 0; i < count; ++i) {
        GameObject* o = world.CreateObject("Pupil" + std::to_string(i));
        o->AddComponent<Feet>();
        Animator* a = o->AddComponent<Animator>();
        a->SetAnimationSet(WalkerSet());
        animators.push_back(a);
    }
    AnimatorSystem& system = world.GetOrCreate<AnimatorSystem>();
    constexpr float dt = 1 / 60.0f;
    int64_t frame = 0;
    auto step = [&] {
        // Each pupil walks, runs and stands in turn, out of step with the others.
        for (int i = 0; i < count; ++i) {
            // The cycle is 240 frames, 80 for each speed, and each pupil runs 7 frames ahead of
            // the previous one. Pupil 0 starts walking at frame 80, pupil 1 at frame 73, since 73
            // + 7 = 80.
            const int64_t phase = (frame + i * 7) % 240;
            animators[static_cast<size_t>(i)]->SetFloat("speed", phase < 80    ? 0.0f
                                                                 : phase < 160 ? 1.5f
                                                                               : 4.0f);
        }
        system.Update(dt);
        ++frame;
    };
    // 300 steps cover more than one 240-frame cycle, so each pupil has had all three speeds before
    // allocations are counted.
    for (int i = 0; i < 300; ++i) step();  // binds, resolves event targets, visits every state
    const uint64_t before = alloc_counter::Count();
    for (auto _ : state) step();
    const double allocs = static_cast<double>(alloc_counter::Count() - before);
    state.counters["allocs_per_frame"] = benchmark::Counter(allocs, benchmark::Counter::kAvgIterations);
    // Printed as the time of one animator update.
    state.counters["per_animator"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * count,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
// With 100 pupils, one iteration updates 100 animators. The inverted rate in per_animator is
// therefore elapsed time / (iterations * 100).
BENCHMARK(BM_AnimatorUpdate)->Arg(100);

}  // namespace
