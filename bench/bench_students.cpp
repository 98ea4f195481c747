// Students walking the real game scene: the whole frame's logic (every phase but drawing) with 30 and
// 60 students on the Recast mesh, each sent on to the next of a ring of points whenever it arrives, and
// its arrival check running every frame. The ground wing as a new game has it (a ring in the entrance
// and the lobby), and the whole school with every room open and the cleaners hired (a ring through
// every desk, stall, seat and spot).
#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
#include <vector>

#include "bench_allocs.h"
#include "building/construction.h"
#include "game_types.h"
#include "platform/anim/animator.h"
#include "platform/app/app.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/physics.h"
#include "platform/save/current_save_store.h"
#include "platform/save/memory_save_store.h"
#include "platform/serial/registry.h"
#include "platform/serial/scene_loader.h"
#include "rooms/cafeteria_controller.h"
#include "rooms/magida_controller.h"
#include "rooms/playground_controller.h"
#include "rooms/tualet_controller.h"
#include "students/customer.h"

namespace {

constexpr float kDt = 1 / 60.0f;
// Points on the open ground wing (entrance floor and lobby), walked in turn.
const std::vector<Vec3> kGroundWingRing = {{-12, 0, -6}, {-6, 0, -2}, {-2, 0, 2}, {-3, 0, 8}, {0, 0, 4},
                                           {6, 0, -3},   {12, 0, -6}, {4, 0, -7}, {-4, 0, -7}};
// Every build site with its full price: all paid, every room is open.
// Load checks that each site ended paid, so a price changed in the scene cannot quietly shrink the school.
const std::pair<const char*, int> kSitePrices[] = {
    {"Site_Classroom1", 50},  {"Site_Office", 40},     {"Site_Toilets1", 160},   {"Site_HallwayA", 150},
    {"Site_Classroom2", 250}, {"Site_Cafeteria", 300}, {"Site_Classroom3", 450}, {"Site_HallwayB", 600},
    {"Site_Classroom4", 700}, {"Site_Playground", 800}};

// Keeps a student walking: when it has arrived at its desk-like goal it is sent on to the next point.
class Wander : public Component {
public:
    const std::vector<Vec3>* ring = nullptr;
    int next = 0;
    Vec3 spread{0};  ///< Each student's own offset from the ring's points, so they do not all pile up.
    Customer* student = nullptr;
    void Tick() override {
        if (student->goingToClassRoom) return;  // still walking: its own arrival check runs
        next = (next + 1) % static_cast<int>(ring->size());
        student->agent->SetDestination((*ring)[static_cast<size_t>(next)] + spread);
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
    std::vector<Vec3> ring;

    /// `wholeSchool`: a save with every site paid, the tutorial done and every cleaner hired.
    bool Load(int students, bool wholeSchool, std::string& error) {
        if (wholeSchool) {
            store.SetInt("activeTutorialIndex", 12);
            for (const auto& [site, price] : kSitePrices)
                store.SetInt(std::string(site) + "constructionHaveItems", price);
            store.SetInt("CleanersupgradeIndex", 2);
            store.SetInt("Cleaners", 3);
        }
        RegisterPlatformTypes();
        RegisterGameTypes();
        RegisterType<Wander>("BenchWander");
        const std::string assets = std::string(SCHOOL_SOURCE_DIR) + "/assets";
        ProjectSettings settings;
        if (!LoadProjectSettings(assets, settings, error)) return false;
        InstallAssetLoaders(world, assets, settings);
        if (!world.LoadSceneNow("game", error)) return false;
        ring = kGroundWingRing;
        if (wholeSchool) {
            // Each paid site opens its room and shows the next one: a frame per link of the chain.
            for (int i = 0; i < 30; ++i) world.Frame(kDt, kDt);
            int sites = 0;
            std::string unpaid;
            world.ForEachObject([&](GameObject& o) {
                const Construction* site = o.GetComponent<Construction>();
                if (!site) return;
                ++sites;
                if (site->constructionHaveItems < site->constructionPrice) unpaid = o.transform().Path();
            });
            if (!unpaid.empty()) {
                error = "a site is left unpaid (prices changed?): " + unpaid;
                return false;
            }
            if (sites != static_cast<int>(std::size(kSitePrices))) {
                error =
                    "the scene shows " + std::to_string(sites) + " build sites, not every one listed here";
                return false;
            }
            ring.clear();
            for (auto* desk : world.FindAll<MagidaController>()) ring.push_back(desk->transform().position());
            for (auto* stall : world.FindAll<TualetController>())
                ring.push_back(stall->transform().position());
            for (auto* seat : world.FindAll<CafeteriaController>())
                ring.push_back(seat->transform().position());
            for (auto* spot : world.FindAll<PlaygroundController>())
                ring.push_back(spot->transform().position());
            if (ring.size() < 2) {
                error = "the whole school shows too few places";
                return false;
            }
        }
        const int ringSize = static_cast<int>(ring.size());
        const Template student = world.FindTemplate("student");
        if (!student) {
            error = "no student template";
            return false;
        }
        for (int i = 0; i < students; ++i) {
            const int lap = i / ringSize;
            const Vec3 spread(0.7f * static_cast<float>(lap % 3) - 0.7f, 0,
                              0.7f * static_cast<float>(lap / 3) - 0.7f);
            const Vec3 start = ring[static_cast<size_t>(i % ringSize)];
            GameObject* s = world.Instantiate(student, start + spread, Quat(1, 0, 0, 0));
            Customer* c = s->GetComponent<Customer>();
            world.DestroyImmediate(c->deda.Get());  // admitted students have left their mothers
            Wander* w = s->AddComponent<Wander>();
            w->ring = &ring;
            w->next = i % ringSize;
            w->spread = spread;
            w->student = c;
        }
        return true;
    }
};

// One steady frame, out of line so a profiler can count these alone:
// valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*SteadyFrame*' bench_students ...
[[gnu::noinline]] void SteadyFrame(World& world) { world.Frame(kDt, kDt); }

// Goal: <= 16 µs of frame logic per 1/60 s frame (1,000x real time), 0 allocations per steady frame.
void RunSchool(benchmark::State& state, bool wholeSchool) {
    School school;
    std::string error;
    if (!school.Load(static_cast<int>(state.range(0)), wholeSchool, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // 20 s: the line is full, the mesh is built, every pool has grown to its peak.
    for (int i = 0; i < 1200; ++i) school.world.Frame(kDt, kDt);
    const auto phaseBefore = school.world.phaseMilliseconds();
    {
        const AllocsPerIteration allocs(state);  // per frame
        for (auto _ : state) SteadyFrame(school.world);
    }
    // Where a frame goes: each phase's share [µs per frame], timed by the world itself.
    const auto& phaseAfter = school.world.phaseMilliseconds();
    for (int p = 0; p < kFramePhaseCount; ++p) {
        const double ms = phaseAfter[static_cast<size_t>(p)] - phaseBefore[static_cast<size_t>(p)];
        if (ms > 0)
            state.counters[std::string("us_") + FramePhaseName(static_cast<FramePhase>(p))] =
                1000 * ms / static_cast<double>(state.iterations());
    }
    state.counters["students"] = static_cast<double>(state.range(0));
    state.counters["contacts"] = school.world.GetOrCreate<Physics>().contactCount();
    state.counters["places"] = static_cast<double>(school.ring.size());
}

void BM_GroundWingWithStudents(benchmark::State& state) { RunSchool(state, false); }
BENCHMARK(BM_GroundWingWithStudents)->Arg(0)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

void BM_WholeSchoolWithStudents(benchmark::State& state) { RunSchool(state, true); }
BENCHMARK(BM_WholeSchoolWithStudents)->Arg(0)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
