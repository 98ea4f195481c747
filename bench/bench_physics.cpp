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

// The whole school's physics as a frame has it: long floors and walls along x, still triggers in the
// rooms, 60 student capsules (triggers) milling about in a crowd, and the player, a character
// controller with a trigger on a child, that probes the ground, moves twice and looks ahead.
// Goal: <= 8 µs per frame, 0 allocations per frame.
void BM_PhysicsSchoolFrame(benchmark::State& state) {
    World world;
    Physics& physics = world.GetOrCreate<Physics>();
    std::mt19937 rng(5);
    auto uniform = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    GameObject* building = world.CreateObject("Building");
    auto box = [&](Vec3 at, Vec3 size, bool trigger) {
        GameObject* o = world.CreateObject("Box", &building->transform());
        o->transform().SetLocalPosition(at);
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        b->isTrigger = trigger;
    };
    for (int row = 0; row < 4; ++row) {  // rooms of 10 × 10 m, three across, and a hallway between rows
        const float z = -8.0f + 11.0f * static_cast<float>(row);
        box({0, -0.1f, z + 10.5f}, {30, 0.2f, 1}, false);
        box({0, 1, z + 10}, {30.2f, 2, 0.2f}, false);
        for (int col = 0; col < 3; ++col) {
            const float x = -10.0f + 10.0f * static_cast<float>(col);
            box({x, -0.1f, z + 5}, {10, 0.2f, 10}, false);
            box({x - 5, 1, z + 5}, {0.2f, 2, 10}, false);
            for (int k = 0; k < 3; ++k)
                box({x + uniform(-4, 4), 0.4f, z + uniform(1, 9)}, {1.6f, 0.8f, 0.7f}, false);
            for (int k = 0; k < 2; ++k)
                box({x + uniform(-4, 4), 0.5f, z + uniform(1, 9)}, {1.5f, 1, 1.5f}, true);
        }
        box({15, 1, z + 5}, {0.2f, 2, 10}, false);
    }
    struct Student {
        Transform* t;
        Vec3 home;
        float phase;
    };
    std::vector<Student> students;
    for (int i = 0; i < 60; ++i) {
        GameObject* o = world.CreateObject("Student");
        auto* c = o->AddComponent<CapsuleCollider>();
        c->isTrigger = true;
        c->radius = 0.2f;
        c->height = 0.9f;
        c->center = {0, 0.65f, 0};
        students.push_back({&o->transform(), {uniform(-13, -8), 0, uniform(3, 9)}, uniform(0, 6.28f)});
    }
    GameObject* player = world.CreateObject("Player");
    player->transform().SetLocalPosition({1, 0.01f, -5});
    auto* controller = player->AddComponent<CharacterController>();
    controller->radius = 0.4f;
    controller->height = 1.8f;
    controller->center = {0, 0.9f, 0};
    GameObject* reach = world.CreateObject("Reach", &player->transform());
    reach->transform().SetLocalPosition({0, 0.9f, 0});
    auto* sphere = reach->AddComponent<SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = 0.6f;
    std::vector<Collider*> hits;
    hits.reserve(16);
    float time = 0;
    auto frame = [&] {
        time += 1.0f / 60;
        for (const Student& s : students) {
            const float a = s.phase + 0.7f * time;
            s.t->SetLocalPosition(s.home + Vec3(std::cos(a), 0, std::sin(a)) * 0.6f);
            s.t->SetLocalRotation(Quat(Vec3(0, a, 0)));
        }
        const Vec3 feet = player->transform().position();
        physics.OverlapSphere(feet, 0.3f, kAllLayers, hits, false);
        controller->Move({0, -0.02f, 0});
        controller->Move(Vec3(std::cos(0.3f * time), 0, std::sin(0.3f * time)) * 0.05f);
        physics.OverlapBox(feet + Vec3(0, 1, 1), Vec3(0.5f), Quat(1, 0, 0, 0), kAllLayers, hits, false);
        physics.Step();
    };
    for (int i = 0; i < 240; ++i) frame();
    uint64_t allocs = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const uint64_t before = alloc_counter::Count();
        frame();
        allocs += alloc_counter::Count() - before;
        ++frames;
    }
    state.counters["colliders"] = physics.colliderCount();
    state.counters["contacts"] = physics.contactCount();
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(frames, 1));
}
BENCHMARK(BM_PhysicsSchoolFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
