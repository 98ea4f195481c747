// UI costs per frame: laying out a HUD (with world panels over build sites) and hit-testing presses.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/scene/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_button.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/ui_rect.h"
#include "platform/ui/ui_text.h"
#include "platform/ui/world_panel.h"
#include "support/alloc_counter.h"

namespace {

// A HUD of `panels` panels, each an image with a title and three buttons with labels (9 objects), and
// `labels` price labels following build sites, each a ring image and a text (2 objects).
struct Hud {
    World world;
    Ui& ui = world.GetOrCreate<Ui>();
    Input& input = world.GetOrCreate<Input>();
    GameObject* sites = nullptr;

    Hud(int panels, int labels) {
        input.SetScreenSize(1080, 1920);
        Camera* cam = world.CreateObject("Camera")->AddComponent<Camera>();
        cam->transform().SetPosition(Vec3(0, 14, -9));
        cam->transform().SetEulerAngles(Vec3(55, 0, 0));
        GameObject* root = world.CreateObject("Hud");
        root->AddComponent<Canvas>();
        for (int p = 0; p < panels; ++p) {
            GameObject* panel =
                Rect(root, "Panel" + std::to_string(p), {20.0f + 5 * p, 100.0f + 30 * p}, {600, 300});
            panel->AddComponent<UiImage>();
            Rect(panel, "Title", {0, 0}, {600, 60})->AddComponent<UiText>()->text = "Upgrades";
            for (int b = 0; b < 3; ++b) {
                GameObject* button =
                    Rect(panel, "Button" + std::to_string(b), {20.0f + 190 * b, 200}, {180, 80});
                button->AddComponent<UiImage>();
                button->AddComponent<UiButton>();
                Rect(button, "Label", {0, 0}, {180, 80})->AddComponent<UiText>()->text = "Buy";
            }
        }
        sites = world.CreateObject("Sites");
        for (int l = 0; l < labels; ++l) {
            GameObject* site = world.CreateObject("Site" + std::to_string(l), &sites->transform());
            site->transform().SetPosition(
                Vec3(static_cast<float>(l % 8) * 3 - 12, 0, static_cast<float>(l / 8) * 3));
            GameObject* label = Rect(root, "Price" + std::to_string(l), {0, -20}, {160, 60});
            label->GetComponent<UiRect>()->pivot = {0.5f, 1};
            WorldPanel* wp = label->AddComponent<WorldPanel>();
            wp->target = &site->transform();
            wp->worldOffset = Vec3(0, 2, 0);
            UiImage* ring = label->AddComponent<UiImage>();
            ring->fillMethod = FillMethod::Radial360;
            label->AddComponent<UiText>()->text = "1,500";
        }
        ui.Refresh();
    }
    GameObject* Rect(GameObject* parent, const std::string& name, Vec2 min, Vec2 size) {
        GameObject* o = world.CreateObject(name, &parent->transform());
        UiRect* r = o->AddComponent<UiRect>();
        r->anchorMin = r->anchorMax = r->pivot = {0, 0};
        r->anchoredPosition = min;
        r->size = size;
        return o;
    }
};

void Report(benchmark::State& state, uint64_t allocs, const Hud& hud) {
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    state.counters["drawn"] = static_cast<double>(hud.ui.drawList().size());
}

// Goal: <= 15 µs per layout for 10 panels and 40 world labels (130 objects, 160 draw items), 0 allocations.
// The labels' sites move every frame, so every layout projects them again.
void BM_UiLayout(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    uint64_t allocs = 0;
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        hud.sites->transform().SetPosition(Vec3(std::sin(t), 0, 0));
        const uint64_t before = alloc_counter::Count();
        hud.ui.Refresh();
        allocs += alloc_counter::Count() - before;
        benchmark::DoNotOptimize(hud.ui.drawList().data());
    }
    Report(state, allocs, hud);
}
BENCHMARK(BM_UiLayout)->Args({10, 40})->Args({40, 160});

// Goal: <= 2 µs per hit test on the same HUD (a layout already made this frame), 0 allocations.
void BM_UiHitTest(benchmark::State& state) {
    Hud hud(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    hud.world.Frame(1.0f / 60, 1.0f / 60);
    hud.ui.Refresh();
    uint64_t allocs = 0;
    int i = 0;
    for (auto _ : state) {
        const Vec2 at(static_cast<float>((i * 37) % 1080), static_cast<float>((i * 91) % 1920));
        ++i;
        const uint64_t before = alloc_counter::Count();
        benchmark::DoNotOptimize(hud.ui.ButtonAt(at));
        allocs += alloc_counter::Count() - before;
    }
    Report(state, allocs, hud);
}
BENCHMARK(BM_UiHitTest)->Args({10, 40})->Args({40, 160});

// Goal: <= 25 µs for a frame's Input phase with a tap (down and up: layout, two hit tests, click), 0
// allocations.
void BM_UiTapFrame(benchmark::State& state) {
    Hud hud(10, 40);
    int clicks = 0;
    hud.world.Find("Hud/Panel9/Button1")->GetComponent<UiButton>()->clickListeners.Add([&clicks] {
        ++clicks;
    });
    const Vec2 at = hud.world.Find("Hud/Panel9/Button1")->GetComponent<UiRect>()->screenRect().center();
    hud.world.Frame(1.0f / 60, 1.0f / 60);
    uint64_t allocs = 0;
    for (auto _ : state) {
        hud.input.PushPointer(1, at, PointerAction::Down);
        hud.input.PushPointer(1, at, PointerAction::Up);
        hud.world.clock().Advance(1.0f / 60, 1.0f / 60);
        const uint64_t before = alloc_counter::Count();
        hud.input.RunPhase(FramePhase::Input);
        hud.ui.RunPhase(FramePhase::Input);
        allocs += alloc_counter::Count() - before;
    }
    if (clicks != static_cast<int>(state.iterations())) state.SkipWithError("a tap did not click");
    Report(state, allocs, hud);
}
BENCHMARK(BM_UiTapFrame);

}  // namespace
