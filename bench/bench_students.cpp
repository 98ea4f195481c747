// Students walking the ground wing of the real game scene: the whole frame's logic (every phase but
// drawing) with 30 and 60 students on the Recast mesh, each sent on to the next of a ring of points in the
// entrance and the lobby whenever it arrives, and its arrival check running every frame.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_allocs.h"
#include "game_types.h"
#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/physics.h"
#include "platform/save/current_save_store.h"
#include "platform/save/memory_save_store.h"
#include "platform/serial/registry.h"
#include "platform/serial/scene_loader.h"
#include "students/customer.h"

namespace {

constexpr float kDt = 1 / 60.0f;
// Points on the open ground wing (entrance floor and lobby), walked in turn.
const Vec3 kRing[] = {{-12, 0, -6}, {-6, 0, -2}, {-2, 0, 2}, {-3, 0, 8}, {0, 0, 4},
                      {6, 0, -3},   {12, 0, -6}, {4, 0, -7}, {-4, 0, -7}};
constexpr int kRingSize = static_cast<int>(std::size(kRing));

// Keeps a student walking: when it has arrived at its desk-like goal it is sent on to the next point.
class Wander : public Component {
public:
    int next = 0;
    Vec3 spread{0};  ///< Each student's own offset from the ring's points, so they do not all pile up.
    Customer* student = nullptr;
    void Tick() override {
        if (student->goingToClassRoom) return;  // still walking: its own arrival check runs
        next = (next + 1) % kRingSize;
        student->agent->SetDestination(kRing[next] + spread);
        student->goingToClassRoom = true;
        if (Animator* a = student->animator.Get()) {
            a->SetBool("Sitting", false);
            a->SetBool("Walking", true);
        }
    }
};

struct School {
    MemorySaveStore store;
    CurrentSaveStore::Scope saves{&store};
    World world;

    bool Load(int students, std::string& error) {
        RegisterPlatformTypes();
        RegisterGameTypes();
        RegisterType<Wander>("BenchWander");
        const std::string assets = std::string(SCHOOL_SOURCE_DIR) + "/assets";
        ProjectSettings settings;
        if (!LoadProjectSettings(assets, settings, error)) return false;
        InstallAssetLoaders(world, assets, settings);
        if (!world.LoadSceneNow("game", error)) return false;
        const Template student = world.FindTemplate("student");
        if (!student) {
            error = "no student template";
            return false;
        }
        for (int i = 0; i < students; ++i) {
            const int lap = i / kRingSize;
            const Vec3 spread(0.7f * static_cast<float>(lap % 3) - 0.7f, 0,
                              0.7f * static_cast<float>(lap / 3) - 0.7f);
            GameObject* s = world.Instantiate(student, kRing[i % kRingSize] + spread, Quat(1, 0, 0, 0));
            Customer* c = s->GetComponent<Customer>();
            world.DestroyImmediate(c->deda.Get());  // admitted students have left their mothers
            Wander* w = s->AddComponent<Wander>();
            w->next = i % kRingSize;
            w->spread = spread;
            w->student = c;
        }
        return true;
    }
};

// Goal: <= 16 µs of frame logic per 1/60 s frame (1,000x real time), 0 allocations per steady frame.
void BM_GroundWingWithStudents(benchmark::State& state) {
    School school;
    std::string error;
    if (!school.Load(static_cast<int>(state.range(0)), error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // 20 s: the line is full, the mesh is built, every pool has grown to its peak.
    for (int i = 0; i < 1200; ++i) school.world.Frame(kDt, kDt);
    {
        const AllocsPerIteration allocs(state);  // per frame
        for (auto _ : state) school.world.Frame(kDt, kDt);
    }
    state.counters["students"] = static_cast<double>(state.range(0));
    state.counters["contacts"] = school.world.GetOrCreate<Physics>().contactCount();
}
BENCHMARK(BM_GroundWingWithStudents)->Arg(0)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
