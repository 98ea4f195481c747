// Camera costs per frame: virtual cameras following, looking at and shaking, plus the live pick and blend.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench_allocs.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_noise.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/live_camera_selector.h"
#include "platform/camera/virtual_camera.h"
#include "platform/scene/scene.h"
#include "support/alloc_counter.h"

namespace {

// Goal: <= 2 µs per frame for 4 virtual cameras with follow, look-at and noise, 0 allocations per frame.
// Times the camera service's LateTick alone; the target moves every frame and the live camera changes
// every 2 s, so blends run part of the time.
void BM_CameraLateTick(benchmark::State& state) {
    World world;
    GameObject* main = world.CreateObject("Main");
    main->AddComponent<Camera>();
    main->AddComponent<LiveCameraSelector>()->blendTime = 1;
    GameObject* target = world.CreateObject("Player");
    VirtualCamera* cams[4];
    for (int i = 0; i < 4; ++i) {
        GameObject* o = world.CreateObject("V" + std::to_string(i));
        VirtualCamera* v = o->AddComponent<VirtualCamera>();
        v->follow = &target->transform();
        v->followOffset = Vec3(static_cast<float>(i), 14, -9);
        v->followSpace = i % 2 ? FollowSpace::Target : FollowSpace::World;
        v->followDamping = Vec3(0.3f, 0.5f, 0.3f);
        v->lookAt = &target->transform();
        v->lookAtOffset = Vec3(0, 1, 0);
        v->lookAtDamping = 0.2f;
        v->priority = i;
        CameraNoise* n = o->AddComponent<CameraNoise>();
        n->seed = i;
        cams[i] = v;
    }
    CameraSystem& system = world.GetOrCreate<CameraSystem>();
    world.Frame(1.0f / 60, 1.0f / 60);
    const float dt = 1.0f / 60;
    int64_t frame = 0;
    uint64_t allocs = 0;
    for (auto _ : state) {
        ++frame;
        const float t = static_cast<float>(frame) * dt;
        target->transform().SetPosition(Vec3(std::sin(t) * 5, 0, std::cos(t * 0.7f) * 5));
        if (frame % 120 == 0) cams[(frame / 120) % 4]->SetPriority(10);
        world.clock().Advance(dt, dt);
        const uint64_t before = alloc_counter::Count();
        system.RunPhase(FramePhase::LateTick);
        allocs += alloc_counter::Count() - before;
    }
    benchmark::DoNotOptimize(main->transform().position());
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CameraLateTick);

// WorldToScreen for markers and UI anchors; no goal, it shows the cost per point.
void BM_WorldToScreen(benchmark::State& state) {
    World world;
    Camera* cam = world.CreateObject("Cam")->AddComponent<Camera>();
    cam->transform().SetPosition(Vec3(0, 14, -9));
    cam->transform().SetEulerAngles(Vec3(55, 0, 0));
    Vec3 p(0);
    const AllocsPerIteration allocs(state);
    for (auto _ : state) {
        p.x += 0.001f;
        benchmark::DoNotOptimize(cam->WorldToScreen(p, Vec2(1280, 720)));
    }
}
BENCHMARK(BM_WorldToScreen);

}  // namespace
