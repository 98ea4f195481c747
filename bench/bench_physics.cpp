// Physics step cost in a school-sized scene: static boxes on a 40 × 30 m floor and moving triggers.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "support/alloc_counter.h"

namespace {

// Goal: <= 50 µs per step with 500 colliders and 60 moving triggers, 0 allocations per step.
void BM_PhysicsStep(benchmark::State& state) {
    World world;
    Physics& physics = world.GetOrCreate<Physics>();
    std::mt19937 rng(3);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    auto box = [&](Vec3 at, Vec3 size, float yaw) {
        GameObject* o = world.CreateObject("Box");
        o->transform().SetLocalPosition(at);
        o->transform().SetLocalEulerAngles({0, yaw, 0});
        o->AddComponent<BoxCollider>()->size = size;
    };
    box({0, -0.5f, 0}, {40, 1, 30}, 0);  // the floor
    for (int i = 0; i < 20; ++i) {       // walls along both sides and across
        box({-20 + 2 * i + 1, 1.5f, -15}, {2, 3, 0.2f}, 0);
        box({-20 + 2 * i + 1, 1.5f, 15}, {2, 3, 0.2f}, 0);
    }
    for (int i = 0; i < 439 - 40; ++i)  // desks, shelves, counters
        box({uniform(-19, 19), uniform(0.3f, 1), uniform(-14, 14)},
            {uniform(0.5f, 2), uniform(0.5f, 1.5f), uniform(0.5f, 1.5f)}, uniform(0, 90));
    struct Mover {
        Transform* t;
        Vec3 center;
        float radius, speed, phase;
    };
    std::vector<Mover> movers;
    for (int i = 0; i < 60; ++i) {
        GameObject* o = world.CreateObject("Trigger");
        auto* s = o->AddComponent<SphereCollider>();
        s->isTrigger = true;
        s->radius = 0.5f;
        movers.push_back({&o->transform(),
                          {uniform(-17, 17), 0.6f, uniform(-12, 12)},
                          uniform(1, 3),
                          uniform(0.5f, 2),
                          uniform(0, 6.28f)});
    }
    float time = 0;
    auto move = [&] {
        time += 1.0f / 60;
        for (const Mover& m : movers) {
            const float a = m.phase + m.speed * time;
            m.t->SetLocalPosition(m.center + Vec3(std::cos(a), 0, std::sin(a)) * m.radius);
        }
    };
    for (int i = 0; i < 240; ++i) {  // warm up: lists grow to their peak
        move();
        physics.Step();
    }
    // The timed loop moves the triggers too (60 poses, about 1 µs), as a frame would before its step.
    const bool still = state.range(0) == 1;
    uint64_t allocs = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        if (!still) move();
        const uint64_t before = alloc_counter::Count();
        physics.Step();
        allocs += alloc_counter::Count() - before;
        ++steps;
    }
    state.counters["colliders"] = physics.colliderCount();
    state.counters["contacts"] = physics.contactCount();
    state.counters["allocs_per_step"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(steps, 1));
}
// still:0 is the goal case; still:1 (nothing moves) shows what the moving triggers add.
BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond)->ArgName("still")->Arg(0)->Arg(1);

}  // namespace
