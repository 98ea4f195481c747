// Navigation costs on a school-like layout: mesh build, one path query, 60 walking agents.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "bench_allocs.h"
#include "platform/log.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "support/alloc_counter.h"

namespace {

constexpr int kWallLayer = 1;

// 40 × 30 m in three wings split by two hallways (z 9..11 and 20..22); rooms are 10–15 m wide with 2 m
// doors onto the hallways; every room past the first wing and both hallways are closed areas.
struct School {
    World world;
    Navigation& nav = world.GetOrCreate<Navigation>();
    GameObject* root = world.CreateObject("School");
    int walls = 0, floors = 0, areas = 0;

    School() {
        Log::SetMinLevel(LogLevel::Warning);
        root->AddComponent<NavSurface>()->wallLayers = LayerMask{1u << kWallLayer};
        const float wings[3][2] = {{0, 9}, {11, 20}, {22, 30}};
        const float rooms[3] = {-20, -5, 7};  // room x starts; the last ends at 20
        int area = 1;
        for (int w = 0; w < 3; ++w) {
            const float z0 = wings[w][0], z1 = wings[w][1];
            for (int r = 0; r < 3; ++r) {
                const float x0 = rooms[r], x1 = r < 2 ? rooms[r + 1] : 20;
                Floor(x0, z0, x1, z1);
                if (w > 0) Area((x0 + x1) / 2, (z0 + z1) / 2, x1 - x0, z1 - z0, area++);
            }
            for (int r = 1; r < 3; ++r) Wall(rooms[r], z0, rooms[r], z1, {});  // between rooms
        }
        for (float z0 : {9.0f, 20.0f}) {  // the hallways, closed
            Floor(-20, z0, 20, z0 + 2);
            Area(0, z0 + 1, 40, 2, area++);
        }
        // Walls along the hallways with one door per room, and the outside walls (an entrance door).
        const std::vector<float> doors = {-12.5f, 1, 13.5f};
        for (float z : {9.0f, 11.0f, 20.0f, 22.0f}) Wall(-20, z, 20, z, doors);
        Wall(-20, 0, 20, 0, {-2});
        Wall(-20, 30, 20, 30, {});
        Wall(-20, 0, -20, 30, {});
        Wall(20, 0, 20, 30, {});
    }
    void Box(Vec3 center, Vec3 size, int layer) {
        GameObject* o = world.CreateObject("Box", &root->transform());
        o->layer = layer;
        o->transform().SetLocalPosition(center);
        o->AddComponent<BoxCollider>()->size = size;
    }
    void Floor(float x0, float z0, float x1, float z1) {
        Box({(x0 + x1) / 2, -0.25f, (z0 + z1) / 2}, {x1 - x0, 0.5f, z1 - z0}, 0);
        ++floors;
    }
    // A wall from (x0, z0) to (x1, z1), axis-aligned, with 2 m doors centred at `doors` along it.
    void Wall(float x0, float z0, float x1, float z1, const std::vector<float>& doors) {
        const bool alongX = z0 == z1;
        const float a = alongX ? x0 : z0, b = alongX ? x1 : z1;
        float from = a;
        auto piece = [&](float s, float e) {
            if (e - s < 0.01f) return;
            const float mid = (s + e) / 2;
            Box(alongX ? Vec3(mid, 1.5f, z0) : Vec3(x0, 1.5f, mid),
                alongX ? Vec3(e - s, 3, 0.2f) : Vec3(0.2f, 3, e - s), kWallLayer);
        };
        for (float d : doors) {
            piece(from, d - 1);
            from = d + 1;
        }
        piece(from, b);
        ++walls;
    }
    void Area(float x, float z, float w, float d, int id) {
        GameObject* o = world.CreateObject("Area", &root->transform());
        auto* a = o->AddComponent<NavArea>();
        a->center = {x, 0, z};
        a->size = {w, 2, d};
        a->areaId = id;
        ++areas;
    }
    void OpenAll() {
        for (int id = 1; id <= areas; ++id) nav.OpenArea(id);
    }
    // Points on the mesh spread over the whole school, the same every run.
    std::vector<Vec3> Spots(int n, unsigned seed) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> x(-19, 19), z(0.5f, 29.5f);
        std::vector<Vec3> out;
        while (static_cast<int>(out.size()) < n) {
            Vec3 p;
            if (nav.SamplePosition({x(rng), 0, z(rng)}, 0.5f, p)) out.push_back(p);
        }
        return out;
    }
};

// Goal: <= 30 ms for the school (40 × 30 m, ~15 walls with doors, 0.2 m cells).
void BM_NavBuild(benchmark::State& state) {
    School school;
    const AllocsPerIteration allocs(state);
    for (auto _ : state) benchmark::DoNotOptimize(school.nav.Build());
    state.counters["polygons"] = school.nav.mesh().polygonCount();
    state.counters["walls"] = school.walls;
    state.counters["floors"] = school.floors;
    state.counters["areas"] = school.areas;
}
BENCHMARK(BM_NavBuild)->Unit(benchmark::kMillisecond);

// Goal: <= 20 µs per query (nearest polygons, findPath, findStraightPath), 0 allocations.
void BM_NavPathQuery(benchmark::State& state) {
    School school;
    school.nav.Build();
    school.OpenAll();
    const std::vector<Vec3> from = school.Spots(256, 1), to = school.Spots(256, 2);
    Vec3 corners[NavAgent::kMaxCorners];
    size_t i = 0;
    int64_t full = 0, queries = 0;
    uint64_t allocs = 0;
    for (auto _ : state) {
        int count = 0;
        bool truncated = false;
        const uint64_t before = alloc_counter::Count();
        const NavPathStatus st =
            school.nav.FindPath(from[i], to[i], corners, NavAgent::kMaxCorners, count, truncated);
        allocs += alloc_counter::Count() - before;
        full += st == NavPathStatus::Full;
        ++queries;
        i = (i + 1) % from.size();
        benchmark::DoNotOptimize(corners);
    }
    state.counters["full_share"] =
        static_cast<double>(full) / static_cast<double>(std::max<int64_t>(queries, 1));
    state.counters["allocs_per_query"] =
        static_cast<double>(allocs) / static_cast<double>(std::max<int64_t>(queries, 1));
}
BENCHMARK(BM_NavPathQuery)->Unit(benchmark::kMicrosecond);

// Goal: <= 50 µs per frame for 60 walking agents, 0 allocations per frame. An agent that arrives gets a
// new destination inside the frame, as the game would do it (counted in replans_per_frame). The
// argument is the agents' speed [dm/s]: at a stroll (5) nearly every frame is walking and turning only.
void BM_NavAgents(benchmark::State& state) {
    const float speed = static_cast<float>(state.range(0)) / 10;
    School school;
    school.nav.Build();
    school.OpenAll();
    const std::vector<Vec3> spots = school.Spots(512, 3);
    std::vector<NavAgent*> agents;
    size_t next = 0;
    for (int i = 0; i < 60; ++i) {
        GameObject* o = school.world.CreateObject("Pupil");
        o->transform().SetPosition(spots[next++]);
        agents.push_back(o->AddComponent<NavAgent>());
        agents.back()->speed = speed;
    }
    auto frame = [&]() {
        int replans = 0;
        for (NavAgent* a : agents)
            if (!a->hasPath()) {
                a->SetDestination(spots[next]);
                next = (next + 1) % spots.size();
                ++replans;
            }
        school.nav.RunPhase(FramePhase::Navigation);
        return replans;
    };
    school.world.clock().Advance(1.0f / 60, 1.0f / 60);
    for (int i = 0; i < 600; ++i) frame();  // warm up: everyone under way, lists at their peak
    uint64_t allocs = 0;
    int64_t frames = 0, replans = 0;
    for (auto _ : state) {
        const uint64_t before = alloc_counter::Count();
        replans += frame();
        allocs += alloc_counter::Count() - before;
        ++frames;
    }
    const double n = static_cast<double>(std::max<int64_t>(frames, 1));
    state.counters["agents"] = school.nav.agentCount();
    state.counters["replans_per_frame"] = static_cast<double>(replans) / n;
    state.counters["allocs_per_frame"] = static_cast<double>(allocs) / n;
}
BENCHMARK(BM_NavAgents)->Arg(35)->Arg(5)->Unit(benchmark::kMicrosecond);

}  // namespace
