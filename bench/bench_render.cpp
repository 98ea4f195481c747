// Rendering costs: whole offscreen frames of a generated school-like scene on the machine's GL
// (llvmpipe here), and the CPU side alone (the scene walk and the UI quads).
// Run it once as is and once with LP_NUM_THREADS=2 to see a small machine.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "platform/anim/animator.h"
#include "platform/camera/camera.h"
#include "platform/input/joystick.h"
#include "platform/random.h"
#include "platform/render/character_look.h"
#include "platform/render/mesh_batch.h"
#include "platform/render/render_list.h"
#include "platform/render/scene_collector.h"
#include "platform/render/screenshot.h"
#include "platform/scene/scene.h"
#include "platform/scene/shape.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "support/alloc_counter.h"

namespace {

// Fixed time step, so the scene advances equally per frame however long the drawing takes.
constexpr float kDt = 1.0f / 60;

// Pastel rooms with walls on a 32 × 28 m floor, `primitives` shapes in all (props spread over the rooms),
// `characters` walking primitive characters, a HUD and the joystick; the camera sees all of it.
struct BenchScene {
    World world;

    // Lays the rooms first, then fills up with props, then adds characters and the HUD. The fixed
    // seed repeats the same placements for the same arguments, which keeps runs comparable. The
    // rooms alone make 32 shapes, so a smaller `primitives` still gives 32.
    BenchScene(int primitives, int characters) {
        Random random;
        random.Seed(7);
        GameObject* cam = world.CreateObject("Camera");
        cam->transform().SetPosition({0, 26, -18});
        cam->transform().LookAt({0, 0, 7});
        cam->AddComponent<Camera>()->fieldOfView = 40;
        int made = 0;
        // `made` numbers the object names and also counts the shapes, which is what ends the prop
        // loop below.
        auto shape = [&](ShapeKind kind, Vec3 at, Vec3 size, RgbaF color) {
            GameObject* o = world.CreateObject("P" + std::to_string(made++));
            o->transform().SetPosition(at);
            o->transform().SetEulerAngles({0, random.Range(0.0f, 360.0f), 0});
            Shape* s = o->AddComponent<Shape>();
            s->kind = kind;
            s->size = size;
            s->color = color;
        };
        const RgbaF floors[] = {{0.99f, 0.85f, 0.88f, 1},
                                {0.85f, 0.93f, 0.99f, 1},
                                {0.87f, 0.97f, 0.86f, 1},
                                {1, 0.95f, 0.8f, 1}};
        // A 4 by 4 grid: the remainder picks the column and the integer division the row, so r = 5
        // lands at x = -4, z = 7. Floors are 0.1 thick and centred at -0.05, which puts their top
        // at y = 0, where the props and characters stand.
        for (int r = 0; r < 16; ++r) {
            const Vec3 c(-12 + (r % 4) * 8.0f, -0.05f, (r / 4) * 7.0f);
            shape(ShapeKind::Box, c, {8, 0.1f, 7}, floors[r % 4]);
            shape(ShapeKind::Box, c + Vec3(0, 0.65f, 3.4f), {8, 1.2f, 0.2f}, {1, 1, 1, 1});
        }
        // The 32 room shapes count towards the total: 2,000 primitives means 1,968 props, and 0
        // means none.
        while (made < primitives) {
            const Vec3 at(random.Range(-15.0f, 15.0f), 0, random.Range(-3.0f, 24.0f));
            const RgbaF color{random.Range(0.3f, 1.0f), random.Range(0.3f, 1.0f), random.Range(0.3f, 1.0f),
                              1};
            // The last digit of the running count fixes the mix at five boxes, two spheres, two
            // cylinders and one capsule in every ten, without drawing on the random sequence.
            switch (made % 10) {
                case 0:
                case 1:
                case 2:
                case 3:
                case 4:
                    // Lifted by half its height of 0.8, so the box rests on the floor.
                    shape(ShapeKind::Box, at + Vec3(0, 0.4f, 0), {0.8f, 0.8f, 0.6f}, color);
                    break;
                case 5:
                case 6:
                    shape(ShapeKind::Sphere, at + Vec3(0, 0.3f, 0), Vec3(0.6f), color);
                    break;
                case 7:
                case 8:
                    shape(ShapeKind::Cylinder, at + Vec3(0, 0.5f, 0), {0.4f, 0.1f, 0.4f}, color);
                    break;
                default:
                    shape(ShapeKind::Capsule, at + Vec3(0, 0.6f, 0), {0.5f, 1.2f, 0.5f}, color);
                    break;
            }
        }
        AnimationSet walk;
        // A single state without transitions, so the characters keep walking for the whole
        // benchmark.
        walk.states.push_back({"Walk", PoseKind::Walk, 0.6f, true, 1, {}});
        for (int i = 0; i < characters; ++i) {
            // The look and animator settings are all filled in between BeginBuild and EndBuild, so
            // they are in place when EndBuild receives the finished character.
            world.BeginBuild();
            GameObject* kid = world.CreateObject("Kid" + std::to_string(i));
            kid->transform().SetPosition({random.Range(-14.0f, 14.0f), 0, random.Range(-2.0f, 23.0f)});
            kid->transform().SetEulerAngles({0, random.Range(0.0f, 360.0f), 0});
            kid->AddComponent<CharacterLook>()->randomColors = true;
            Animator* a = kid->AddComponent<Animator>();
            a->set = walk;
            // Slightly different speeds keep the walk cycles from running in unison.
            a->speed = random.Range(0.8f, 1.2f);
            world.EndBuild({kid});
        }
        world.CreateObject("Joystick")->AddComponent<Joystick>();
        Canvas* canvas = world.CreateObject("Hud")->AddComponent<Canvas>();
        for (int i = 0; i < 4; ++i) {
            GameObject* panel = world.CreateObject("Panel", &canvas->transform());
            UiRect* r = panel->AddComponent<UiRect>();
            r->anchorMin = r->anchorMax = r->pivot = {0, 0};
            // Panels are 110 high and 130 apart, which leaves a gap of 20 between them: y is 40,
            // 170, 300, 430.
            r->anchoredPosition = {40.0f, 40.0f + 130 * i};
            r->size = {360, 110};
            panel->AddComponent<UiImage>()->color = {0, 0, 0, 0.3f};
            panel->AddComponent<UiText>()->text = "Money 1250";
        }
        // The collect and bake benchmarks don't advance the world themselves, so the state reached
        // by these three frames is what they measure.
        for (int f = 0; f < 3; ++f) world.Frame(kDt, kDt);
    }
};

// Opening a GL context takes ~0.3 s: one for the whole program, left to the process exit.
OffscreenRenderer* Offscreen(benchmark::State& state) {
    // The initializer runs on the first call only. A failed open is remembered as null too: the
    // message is printed once, and later callers get the same null without another attempt.
    static OffscreenRenderer* offscreen = [] {
        std::string error;
        OffscreenRenderer* r = OffscreenRenderer::Open(1280, 720, error).release();
        if (!r) std::fprintf(stderr, "no GL context: %s\n", error.c_str());
        return r;
    }();
    // SkipWithError only marks the benchmark as skipped and doesn't leave the function, so the
    // caller must check for null and return.
    if (!offscreen) state.SkipWithError("no GL context");
    return offscreen;
}

// Labels the result with the thread setting, so runs made with different values can be told apart.
// An unset variable gives a null pointer, shown as "default".
std::string ThreadsLabel() {
    const char* t = std::getenv("LP_NUM_THREADS");
    return std::string("LP_NUM_THREADS=") + (t ? t : "default");
}

// Goal: >= 60 fps (<= 16.7 ms median) at 1280x720 on llvmpipe for 2,000 primitives and 60 characters,
// with all of llvmpipe's threads and with LP_NUM_THREADS=2; 0 allocations per frame.
static void BM_RenderFrame(benchmark::State& state) {
    // Checked before the scene is built, so a machine without a GL context skips the costly setup.
    OffscreenRenderer* offscreen = Offscreen(state);
    if (!offscreen) return;
    BenchScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    offscreen->DrawAndWait(scene.world);  // grows the lists once
    uint64_t allocs = 0;
    for (auto _ : state) {
        // The world update is part of the timed frame but sits before the allocation reading, so
        // allocs/frame covers DrawAndWait alone.
        scene.world.Frame(kDt, kDt);
        const uint64_t before = alloc_counter::Count();
        offscreen->DrawAndWait(scene.world);
        allocs += alloc_counter::Count() - before;
    }
    const RenderStats& s = offscreen->renderer().stats();
    state.counters["instances"] = static_cast<double>(s.solids);
    state.counters["triangles"] = static_cast<double>(s.triangles);
    state.counters["draws"] = s.drawCalls;
    state.counters["allocs/frame"] = static_cast<double>(allocs) / static_cast<double>(state.iterations());
    state.SetLabel(ThreadsLabel());
}
// The {0, 0} case still draws the 32 room shapes, the HUD and the joystick, giving a floor to
// compare the larger scenes with. The five repetitions are reported as aggregates, among them the
// median that the goal is stated in.
BENCHMARK(BM_RenderFrame)
    ->Args({0, 0})
    ->Args({500, 15})
    ->Args({2000, 60})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Goal: <= 1 ms per frame for 2,000 primitives and 60 characters, 0 allocations.
static void BM_CollectScene(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    RenderList list;
    // This first pass grows the list outside the measurement. The loop refills the same list, so
    // allocations counted there come from repeated collecting and not from first growth.
    CollectScene(scene.world, list);
    const uint64_t before = alloc_counter::Count();
    for (auto _ : state) {
        CollectScene(scene.world, list);
        benchmark::DoNotOptimize(list.solids[0].data());
    }
    state.counters["instances"] = static_cast<double>(list.solidCount());
    state.counters["allocs/frame"] =
        static_cast<double>(alloc_counter::Count() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CollectScene)->Args({2000, 60})->Unit(benchmark::kMicrosecond);

// Goal: <= 1.5 ms per frame for 2,000 primitives and 60 characters, 0 allocations.
static void BM_BakeBatch(benchmark::State& state) {
    BenchScene scene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    RenderList list;
    // Collected once and left unchanged, so the loop times baking without the scene walk.
    CollectScene(scene.world, list);
    BakeView view;
    Camera* cam = Camera::Main(scene.world);
    const Mat4 projection = cam->ProjectionMatrix(1280.0f / 720);
    // The view matrix stands on the right because it applies first: world to camera, then camera
    // to clip space.
    view.viewProjection = projection * cam->ViewMatrix();
    view.eye = cam->transform().position();
    view.towardsSun = glm::normalize(Vec3(-0.3f, 1, -0.7f));
    // The [1][1] entry scales a height at distance 1 to half-screen units, and 360 is half of the
    // 720 pixel height. The product is the size in pixels of one unit seen from one unit away.
    view.pixelsPerUnit = projection[1][1] * 360;
    MeshBatch batch;
    // An untimed bake lets the batch's buffers reach their size before the counter is read. List
    // and view stay the same, so each later bake has the same amount of work.
    batch.Bake(list, view);
    const uint64_t before = alloc_counter::Count();
    for (auto _ : state) {
        batch.Bake(list, view);
        benchmark::DoNotOptimize(batch.solids()[0].vertices.data());
    }
    state.counters["triangles"] = static_cast<double>(batch.triangles());
    state.counters["allocs/frame"] =
        static_cast<double>(alloc_counter::Count() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BakeBatch)->Args({2000, 60})->Unit(benchmark::kMicrosecond);

}  // namespace
