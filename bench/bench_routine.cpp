// Routine scheduler cost: many routines that wake every frame; starting and stopping with a warm pool.
#include <benchmark/benchmark.h>

#include "platform/routine/routine.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/scene/scene.h"
#include "support/alloc_counter.h"

namespace {

// Fills a world with routines hung on one component and times the scheduler as it resumes or skips
// them, then times a lone start and stop. Both resume benchmarks go through Frames, which starts
// the routines, runs warm-up frames and only then reads the allocation counter. RunFrame drives
// just the two routine phases, so the world's other phases stay out of the figures.
struct Host : Component {};

Routine EveryFrame() {
    while (true) co_await NextFrame();
}

// 1e9 s is over 31 years of game time, so at 1/60 s per frame the wait never comes due during a
// run.
Routine Sleeper() {
    while (true) co_await WaitSeconds(1e9f);
}

void RunFrame(World& world, RoutineScheduler& routines) {
    const float dt = 1.0f / 60;
    world.clock().Advance(dt, dt);
    routines.RunPhase(FramePhase::Routines);
    routines.RunPhase(FramePhase::EndOfFrame);
}

// Goal: <= 5 ns per routine resume, 0 allocations in the steady state.
void Frames(benchmark::State& state, Routine (*story)()) {
    const int count = static_cast<int>(state.range(0));
    World world;
    Host* host = world.CreateObject("Host")->AddComponent<Host>();
    for (int i = 0; i < count; ++i) host->StartRoutine(story());
    RoutineScheduler& routines = world.GetOrCreate<RoutineScheduler>();
    // What the first frames allocate falls before the counter is read, leaving only the steady
    // state in allocs.
    for (int i = 0; i < 3; ++i) RunFrame(world, routines);
    const uint64_t before = alloc_counter::Count();
    for (auto _ : state) RunFrame(world, routines);
    const uint64_t allocs = alloc_counter::Count() - before;
    // A routine that ended would cost nothing, yet the time is still divided by count, so the
    // result would look too good.
    if (routines.runningCount() != static_cast<size_t>(count)) state.SkipWithError("routines ended early");
    state.SetItemsProcessed(state.iterations() * count);
    // The inverted rate is time / (iterations * count * 1e-9), a plain number of nanoseconds: 1024
    // routines in 5.12 µs give 5.
    state.counters["ns_per_routine"] =
        benchmark::Counter(static_cast<double>(count) * 1e-9,
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}

void BM_RoutineResumeNextFrame(benchmark::State& state) { Frames(state, EveryFrame); }
// Routines that are not due: what a sleeping routine costs per frame.
void BM_RoutineSleeping(benchmark::State& state) { Frames(state, Sleeper); }
BENCHMARK(BM_RoutineResumeNextFrame)->Arg(1 << 10)->Arg(1 << 16);
BENCHMARK(BM_RoutineSleeping)->Arg(1 << 10)->Arg(1 << 16);

// Goal: 0 allocations per start once the pool and the slot table are warm.
void BM_RoutineStartStop(benchmark::State& state) {
    World world;
    Host* host = world.CreateObject("Host")->AddComponent<Host>();
    // Each routine is stopped before the next starts, so this loop, like the timed one, needs room
    // for one at a time.
    for (int i = 0; i < 16; ++i) {
        RoutineHandle h = host->StartRoutine(EveryFrame());
        host->StopRoutine(h);
    }
    const uint64_t before = alloc_counter::Count();
    for (auto _ : state) {
        RoutineHandle h = host->StartRoutine(EveryFrame());
        host->StopRoutine(h);
        benchmark::DoNotOptimize(h);
    }
    const uint64_t allocs = alloc_counter::Count() - before;
    state.SetItemsProcessed(state.iterations());
    state.counters["allocs_per_start"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RoutineStartStop);

}  // namespace
