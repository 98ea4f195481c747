#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/nav/navigation.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene.h"
#include "platform/serial/registry.h"
#include "platform/serial/scene_loader.h"
#include "support/log_capture.h"

namespace {

constexpr float kDt = 1.0f / 60;
constexpr int kWallLayer = 1;

// Silences and records the log for the test's lifetime.
// The smallest levels: floors (tops at a given height) and 3 m walls under one root that carries the
// NavSurface. Walls sit on the wall layer; positions are in the root's space.
struct Level {
    LogCapture log;
    World world;
    Navigation& nav = world.GetOrCreate<Navigation>();
    GameObject* root = world.CreateObject("Level");
    NavSurface* surface = nullptr;

    explicit Level(bool withSurface = true) {
        if (withSurface) {
            surface = root->AddComponent<NavSurface>();
            surface->wallLayers = LayerMask{1u << kWallLayer};
        }
    }
    BoxCollider* Box(const char* name, Vec3 center, Vec3 size, int layer = 0) {
        GameObject* o = world.CreateObject(name, &root->transform());
        o->layer = layer;
        o->transform().SetLocalPosition(center);
        auto* b = o->AddComponent<BoxCollider>();
        b->size = size;
        return b;
    }
    BoxCollider* Floor(float x0, float z0, float x1, float z1, float top = 0) {
        return Box("Floor", {(x0 + x1) / 2, top - 0.5f, (z0 + z1) / 2}, {x1 - x0, 1, z1 - z0});
    }
    // An axis-aligned wall 0.2 m thick from (x0, z0) to (x1, z1).
    BoxCollider* Wall(float x0, float z0, float x1, float z1) {
        const Vec3 size(x0 == x1 ? 0.2f : std::abs(x1 - x0), 3, z0 == z1 ? 0.2f : std::abs(z1 - z0));
        return Box("Wall", {(x0 + x1) / 2, 1.5f, (z0 + z1) / 2}, size, kWallLayer);
    }
    NavArea* Area(Vec3 center, Vec3 size, int id) {
        GameObject* o = world.CreateObject("Area", &root->transform());
        auto* a = o->AddComponent<NavArea>();
        a->center = center;
        a->size = size;
        a->areaId = id;
        return a;
    }
    NavAgent* Agent(Vec3 at, float speed = 3.5f) {
        GameObject* o = world.CreateObject("Agent");
        o->transform().SetPosition(at);
        auto* a = o->AddComponent<NavAgent>();
        a->speed = speed;
        return a;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt, kDt);
    }
    // Frames until the agent stops (or `limit` seconds pass); the seconds it took.
    float RunUntilArrived(NavAgent* a, float limit = 30) {
        int frames = 0;
        while (a->hasPath() && frames < limit / kDt) {
            world.Frame(kDt, kDt);
            ++frames;
        }
        return static_cast<float>(frames) * kDt;
    }
};

// A room x -10..10, z -5..5 split by a wall at x = 0 with a 2 m door at z 1..3.
void RoomWithDoor(Level& l, bool door = true) {
    l.Floor(-10, -5, 10, 5);
    if (door) {
        l.Wall(0, -5, 0, 1);
        l.Wall(0, 3, 0, 5);
    } else {
        l.Wall(0, -5, 0, 5);
    }
}

float Flat(Vec3 a, Vec3 b) { return glm::length(Vec2(a.x - b.x, a.z - b.z)); }
float Yaw(const Transform& t) {
    const Vec3 f = t.rotation() * kForward;
    return glm::degrees(std::atan2(f.x, f.z));
}
bool Inside(Vec3 p, Vec3 min, Vec3 max) { return p.x > min.x && p.x < max.x && p.z > min.z && p.z < max.z; }
// True when any point of the polyline lies inside the box's footprint (sampled every 5 cm).
bool Crosses(const std::vector<Vec3>& path, Vec3 min, Vec3 max) {
    for (size_t i = 0; i + 1 < path.size(); ++i) {
        const int n = 1 + static_cast<int>(glm::distance(path[i], path[i + 1]) / 0.05f);
        for (int k = 0; k <= n; ++k)
            if (Inside(glm::mix(path[i], path[i + 1], static_cast<float>(k) / static_cast<float>(n)), min,
                       max))
                return true;
    }
    return false;
}
float Length(const std::vector<Vec3>& path) {
    float d = 0;
    for (size_t i = 0; i + 1 < path.size(); ++i) d += glm::distance(path[i], path[i + 1]);
    return d;
}

// --- mesh and paths -------------------------------------------------------------------------------

// The path goes through the door, stays on the floor and at floor height, also when the whole level
// is turned (the boxes are read in world space).
TEST(NavPath, GoesThroughTheDoor) {
    for (float yaw : {0.0f, 30.0f, 90.0f}) {
        SCOPED_TRACE(yaw);
        Level l;
        l.root->transform().SetLocalEulerAngles({0, yaw, 0});
        RoomWithDoor(l);
        const Transform& frame = l.root->transform();
        std::vector<Vec3> world;
        ASSERT_EQ(l.nav.FindPath(frame.TransformPoint({-5, 0, -3}), frame.TransformPoint({5, 0, -3}), world),
                  NavPathStatus::Full);
        ASSERT_GE(world.size(), 3u);  // it has to turn at the door
        std::vector<Vec3> path;
        for (Vec3 p : world) path.push_back(frame.InverseTransformPoint(p));
        for (Vec3 p : path) {
            EXPECT_LE(std::abs(p.x), 10.0f) << p.x;
            EXPECT_LE(std::abs(p.z), 5.0f) << p.z;
            EXPECT_NEAR(p.y, 0.0f, 0.05f);
        }
        EXPECT_NEAR(Flat(path.front(), {-5, 0, -3}), 0, 0.05f);
        EXPECT_NEAR(Flat(path.back(), {5, 0, -3}), 0, 0.05f);
        int crossings = 0;
        for (size_t i = 0; i + 1 < path.size(); ++i) {
            const Vec3 a = path[i], b = path[i + 1];
            if ((a.x < 0) == (b.x < 0)) continue;
            ++crossings;
            const float z = a.z + (b.z - a.z) * (0 - a.x) / (b.x - a.x);
            EXPECT_GT(z, 1.0f + 0.3f - 0.01f);  // a radius clear of the door's jambs
            EXPECT_LT(z, 3.0f - 0.3f + 0.01f);
        }
        EXPECT_EQ(crossings, 1);
        EXPECT_FALSE(Crosses(path, {-0.1f, 0, -5}, {0.1f, 0, 1}));  // the walls themselves
        EXPECT_FALSE(Crosses(path, {-0.1f, 0, 3}, {0.1f, 0, 5}));
    }
}

TEST(NavPath, WalledOffOrFarAwayIsNoPath) {
    Level l;
    RoomWithDoor(l, /*door=*/false);
    std::vector<Vec3> path;
    EXPECT_EQ(l.nav.FindPath({-5, 0, 0}, {5, 0, 0}, path), NavPathStatus::Partial);
    ASSERT_FALSE(path.empty());
    EXPECT_LT(path.back().x, 0.0f);  // leads to the near side of the wall only
    EXPECT_EQ(l.nav.FindPath({-5, 0, 0}, {40, 0, 0}, path), NavPathStatus::None);   // beyond the search box
    EXPECT_EQ(l.nav.FindPath({-5, 20, 0}, {-4, 0, 0}, path), NavPathStatus::None);  // start far above
    EXPECT_TRUE(path.empty());
}

TEST(NavPath, OffMeshDestinationSnapsToTheNearestPoint) {
    // Beyond the floor's edge: the path ends on the mesh near the edge, at least a radius in from it.
    for (float radius : {0.3f, 0.5f}) {
        SCOPED_TRACE(radius);
        Level l;
        l.surface->agentRadius = radius;
        l.Floor(-10, -5, 10, 5);
        std::vector<Vec3> path;
        ASSERT_EQ(l.nav.FindPath({-5, 0, 0}, {5, 0, 5.8f}, path), NavPathStatus::Full);
        EXPECT_NEAR(path.back().x, 5, 0.05f);
        EXPECT_LE(path.back().z, 5.0f - radius + 0.01f);
        EXPECT_GT(path.back().z, 5.0f - radius - 0.45f);  // within two cells more
    }
    Level l;
    l.Floor(-10, -5, 10, 5);
    Vec3 p;
    ASSERT_TRUE(l.nav.SamplePosition({2, 1, 0}, 1.5f, p));
    EXPECT_NEAR(p.y, 0, 0.05f);
    EXPECT_FALSE(l.nav.SamplePosition({2, 1, 0}, 0.5f, p));  // the floor is a metre below
    EXPECT_FALSE(l.nav.SamplePosition({2, 0, 7}, 1.0f, p));
}

// What the mesh is built from: enabled, solid boxes on the surface's layers; wall-layer boxes are
// never walked on; inactive objects count while includeInactive is set.
TEST(NavBuild, ChoosesTheBoxesItBuildsFrom) {
    struct Case {
        const char* name;
        bool trigger, disabled, inactive, includeInactive;
        int layer;
        bool meshed;
    };
    constexpr Case kCases[] = {
        {"solid floor", false, false, false, true, 0, true},
        {"trigger", true, false, false, true, 0, false},
        {"disabled collider", false, true, false, true, 0, false},
        {"layer not a floor layer", false, false, false, true, 5, false},
        {"on the wall layer", false, false, false, true, kWallLayer, false},
        {"inactive, included", false, false, true, true, 0, true},
        {"inactive, left out", false, false, true, false, 0, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        Level l;
        l.surface->floorLayers = LayerMask{1u << 0};
        l.surface->includeInactive = c.includeInactive;
        BoxCollider* floor = l.Floor(-5, -5, 5, 5);
        floor->gameObject().layer = c.layer;
        floor->isTrigger = c.trigger;
        if (c.disabled) floor->SetEnabled(false);
        if (c.inactive) floor->gameObject().SetActive(false);
        l.nav.Build();
        EXPECT_EQ(l.nav.hasMesh(), c.meshed);
        Vec3 p;
        EXPECT_EQ(l.nav.SamplePosition({0, 0, 0}, 0.5f, p), c.meshed);
    }
}

// A wide box standing on the floor: walkable on top as a floor, never as a wall.
TEST(NavBuild, WallTopsAreNeverWalkable) {
    for (int layer : {0, kWallLayer}) {
        SCOPED_TRACE(layer);
        Level l;
        l.Floor(-5, -5, 5, 5);
        l.Box("Counter", {0, 0.5f, 0}, {3, 1, 3}, layer);
        Vec3 p;
        const bool onTop = l.nav.SamplePosition({0, 1.05f, 0}, 0.3f, p);
        EXPECT_EQ(onTop, layer == 0);
        if (onTop) {
            EXPECT_NEAR(p.y, 1.0f, 0.05f);
        }
    }
}

// Heights come from the mesh: an agent walks up a low step onto the higher floor.
TEST(NavPath, FollowsFloorHeights) {
    Level l;
    l.Floor(-6, -3, 0, 3, 0.0f);
    l.Floor(0, -3, 6, 3, 0.2f);  // a step under the 0.3 m climb
    NavAgent* a = l.Agent({-4, 0, 0});
    ASSERT_TRUE(a->SetDestination({4, 0.2f, 0}));
    l.RunUntilArrived(a);
    EXPECT_NEAR(a->transform().position().y, 0.2f, 0.05f);
    EXPECT_NEAR(Flat(a->transform().position(), {4, 0, 0}), 0, 0.01f);
}

TEST(NavBuild, NoSurfaceOrNoFloorMeansNoPathAndOneWarning) {
    for (bool withSurface : {false, true}) {
        SCOPED_TRACE(withSurface);
        Level l(withSurface);
        auto* trigger = l.Box("Zone", {0, 0, 0}, {10, 1, 10});  // not a floor
        trigger->isTrigger = true;
        NavAgent* a = l.Agent({0, 0, 0});
        std::vector<Vec3> path;
        EXPECT_EQ(l.nav.FindPath({0, 0, 0}, {1, 0, 1}, path), NavPathStatus::None);
        EXPECT_FALSE(a->SetDestination({3, 0, 3}));
        EXPECT_EQ(a->pathStatus(), NavPathStatus::None);
        l.Frames(30);
        EXPECT_FALSE(a->SetDestination({3, 0, 2}));
        EXPECT_EQ(a->transform().position(), Vec3(0));
        EXPECT_EQ(a->velocity(), Vec3(0));
        EXPECT_FALSE(l.nav.hasMesh());
        EXPECT_EQ(l.log.Count(LogLevel::Warning, "navigation"), 1);
    }
}

// A grid too large to build is refused before Recast allocates it (a 2 km floor once took 5 GB, one
// at 2^31 m overflowed Recast's sizes, a NaN pose gave NaN bounds); the largest allowed still builds.
TEST(NavBuild, GridsBeyondTheBoundAreRefusedWithOneErrorNamingTheSurface) {
    struct Case {
        float side;      // floor edge [m]
        float cellSize;  // [m]
        bool built;
    };
    const float nan = std::nanf("");
    const Case cases[] = {
        {2000, 0.2f, false}, {5000, 0.2f, false}, {2147483648.0f, 0.2f, false},
        {nan, 0.2f, false},  {1e30f, 10, false},  {200, 0.01f, false},
        {40, 0.2f, true},    {2000, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        Level l;
        l.surface->cellSize = c.cellSize;
        l.Floor(-c.side / 2, -c.side / 2, c.side / 2, c.side / 2);
        EXPECT_EQ(l.nav.Build(), c.built);
        EXPECT_EQ(l.nav.hasMesh(), c.built);
        EXPECT_EQ(l.log.Count(LogLevel::Error, "NavSurface on Level"), c.built ? 0 : 1);
        if (!c.built) {
            EXPECT_EQ(l.log.Count(LogLevel::Error, std::isfinite(c.side) ? "cells" : "finite"), 1);
        }
    }
}

// Settings at the ends of their registered limits build (or find nothing walkable) without harm: Recast
// counts clearances in voxels, so a fine grid with tall agents makes very large counts.
TEST(NavBuild, SettingsAtTheEndsOfTheirLimitsBuildSafely) {
    struct Case {
        float cellSize, cellHeight, agentRadius, agentHeight, agentClimb, maxSlope;
    };
    const Case cases[] = {
        {0.01f, 0.01f, 10, 100, 100, 89}, {0.01f, 0.01f, 0, 0.01f, 0, 0}, {10, 10, 10, 100, 100, 89},
        {10, 10, 0, 0.01f, 0, 0},         {0.01f, 10, 0, 100, 0, 45},     {10, 0.01f, 10, 0.01f, 100, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cellSize);
        Level l;
        l.surface->cellSize = c.cellSize;
        l.surface->cellHeight = c.cellHeight;
        l.surface->agentRadius = c.agentRadius;
        l.surface->agentHeight = c.agentHeight;
        l.surface->agentClimb = c.agentClimb;
        l.surface->maxSlope = c.maxSlope;
        l.Floor(-2, -2, 2, 2);
        l.Wall(0, -2, 0, 1);
        l.nav.Build();
        std::vector<Vec3> path;
        l.nav.FindPath({-1.5f, 0, -1.5f}, {1.5f, 0, -1.5f}, path);
        EXPECT_EQ(l.log.Count(LogLevel::Error), 0);
    }
}

TEST(NavBuild, BuildsOnceAtTheFirstNavigationPhaseAndDropsTheMeshWithTheSurface) {
    Level l;
    l.Floor(-5, -5, 5, 5);
    EXPECT_EQ(l.nav.buildCount(), 0);
    l.Frames(3);
    EXPECT_EQ(l.nav.buildCount(), 1);
    EXPECT_TRUE(l.nav.hasMesh());
    l.nav.OpenArea(2);
    l.world.DestroyImmediate(l.root);  // the scene goes
    EXPECT_FALSE(l.nav.hasMesh());
    EXPECT_FALSE(l.nav.IsAreaOpen(2));  // a new scene starts closed
    l.Frames(2);
    EXPECT_EQ(l.nav.buildCount(), 1);
    EXPECT_EQ(l.log.Count(LogLevel::Warning, "navigation"), 0);  // nobody asked for a path
}

// --- areas ------------------------------------------------------------------------------------------

// A floor x -10..10, z -5..5 with closed area 3 across its middle (leaving a lane at z 3..5) and closed
// area 4 in the far corner.
struct AreaLevel : Level {
    NavArea* middle;
    NavArea* corner;
    AreaLevel() {
        Floor(-10, -5, 10, 5);
        middle = Area({0, 0, -1}, {4, 2, 8}, 3);  // x -2..2, z -5..3
        corner = Area({8, 0, -4}, {4, 2, 2}, 4);  // x 6..10, z -5..-3
    }
};

TEST(NavArea, ClosedAreaIsAvoidedUntilOpenedWithoutRebuild) {
    AreaLevel l;
    std::vector<Vec3> path;
    ASSERT_EQ(l.nav.FindPath({-6, 0, -2}, {6, 0, -2}, path), NavPathStatus::Full);
    EXPECT_FALSE(
        Crosses(path, {-1.75f, 0, -5}, {1.75f, 0, 2.75f}));  // around it (less a cell), through the lane
    const float around = Length(path);
    EXPECT_EQ(l.nav.FindPath({-6, 0, -2}, {0, 0, -2}, path), NavPathStatus::Partial);  // inside it
    EXPECT_FALSE(l.nav.IsAreaOpen(3));
    EXPECT_TRUE(l.nav.IsAreaOpen(0));

    const void* mesh = l.nav.meshHandle();
    const int builds = l.nav.buildCount();
    l.middle->Open();
    EXPECT_TRUE(l.nav.IsAreaOpen(3));
    EXPECT_TRUE(l.middle->isOpen());
    EXPECT_EQ(l.nav.FindPath({-6, 0, -2}, {0, 0, -2}, path), NavPathStatus::Full);
    EXPECT_EQ(l.nav.FindPath({-6, 0, -2}, {6, 0, -2}, path), NavPathStatus::Full);
    EXPECT_NEAR(Length(path), 12, 0.05f);  // straight across now
    EXPECT_LT(Length(path), around - 1);
    EXPECT_EQ(l.nav.meshHandle(), mesh);
    EXPECT_EQ(l.nav.buildCount(), builds);

    // Opening one area leaves the others closed.
    EXPECT_FALSE(l.nav.IsAreaOpen(4));
    EXPECT_EQ(l.nav.FindPath({-6, 0, -2}, {8, 0, -4}, path), NavPathStatus::Partial);
}

// A bot's map: a path over chosen areas, closed ones included, leaving the open set as it is.
TEST(NavArea, PathsOverChosenAreasIgnoreWhatIsOpen) {
    AreaLevel l;
    Vec3 points[64];
    int count = 0;
    bool truncated = false;
    EXPECT_EQ(l.nav.FindPathOver(0xffff, {-6, 0, -2}, {0, 0, -2}, points, 64, count, truncated),
              NavPathStatus::Full);
    ASSERT_GE(count, 2);
    EXPECT_NEAR(points[count - 1].x, 0, 0.05f);
    EXPECT_NEAR(points[count - 1].z, -2, 0.05f);
    EXPECT_FALSE(truncated);
    EXPECT_EQ(l.nav.FindPathOver(NavAreaFlag(0) | NavAreaFlag(4), {-6, 0, -2}, {0, 0, -2}, points, 64, count,
                                 truncated),
              NavPathStatus::Partial)
        << "area 3 is not among the chosen";
    EXPECT_FALSE(l.nav.IsAreaOpen(3));
    std::vector<Vec3> path;
    EXPECT_EQ(l.nav.FindPath({-6, 0, -2}, {0, 0, -2}, path), NavPathStatus::Partial) << "still closed";
}

TEST(NavArea, AgentWaitsOutsideThenWalksIn) {
    AreaLevel l;
    NavAgent* a = l.Agent({-7, 0, -2});
    ASSERT_TRUE(a->SetDestination({-6, 0, -2}));
    l.Frames(10);  // under way when the unreachable destination comes: it stops where it is
    ASSERT_GT(glm::length(a->velocity()), 0.0f);
    a->Warp({-6, 0, -2});
    ASSERT_TRUE(a->SetDestination({-8, 0, -2}));
    l.Frames(10);
    const Vec3 stoppedAt = a->transform().position();
    EXPECT_FALSE(a->SetDestination({0, 0, -2}));
    EXPECT_EQ(a->pathStatus(), NavPathStatus::Partial);
    EXPECT_FALSE(a->hasPath());
    l.Frames(60);
    EXPECT_EQ(a->transform().position(), stoppedAt);  // never moved again
    EXPECT_EQ(a->velocity(), Vec3(0));

    // Opened through the bound method, as a build site's action list does.
    RegisterNavTypes();
    const TypeDesc* t = Registry::Get().Find("NavArea");
    ASSERT_NE(t, nullptr);
    const MethodDesc* open = t->FindMethod("Open");
    ASSERT_NE(open, nullptr);
    open->invoke(*open, t->storage(l.middle), CallArg{});
    ASSERT_TRUE(a->SetDestination({0, 0, -2}));
    l.RunUntilArrived(a);
    EXPECT_NEAR(Flat(a->transform().position(), {0, 0, -2}), 0, 0.01f);
}

TEST(NavArea, OutOfRangeIdsAreRejected) {
    AreaLevel l;
    l.corner->areaId = 16;
    l.nav.Build();
    EXPECT_EQ(l.log.Count(LogLevel::Warning, "areaId 16"), 1);
    std::vector<Vec3> path;
    EXPECT_EQ(l.nav.FindPath({-6, 0, 4}, {8, 0, -4}, path), NavPathStatus::Full);  // not closed at all
    l.nav.OpenArea(16);
    l.nav.OpenArea(-1);
    EXPECT_EQ(l.nav.includeFlags(), NavAreaFlag(0));
}

// Searches for the nearest mesh point are remembered by their inputs: the same ask must still see a
// rebuilt mesh, a dropped one, an opened area and another search box.
TEST(NavPath, RememberedSnapsFollowTheMeshAndTheOpenAreas) {
    AreaLevel l;
    BoxCollider* floor = l.Box("Raised", {0, 0.5f, 4}, {20, 1, 2});  // z 3..5 at first off the mesh
    floor->SetEnabled(false);
    Vec3 p;
    ASSERT_TRUE(l.nav.Snap({0, 0, 4}, p));
    EXPECT_NEAR(p.y, 0, 0.05f);
    floor->SetEnabled(true);
    l.nav.Build();
    ASSERT_TRUE(l.nav.Snap({0, 0, 4}, p));
    EXPECT_NEAR(p.y, 1, 0.05f) << "the rebuilt mesh";
    std::vector<Vec3> path;
    ASSERT_EQ(l.nav.FindPath({-6, 1, 4}, {6, 1, 4}, path), NavPathStatus::Full);
    EXPECT_NEAR(path.front().y, 1, 0.05f);
    // Inside closed area 3: the nearest open point is outside it until it opens.
    ASSERT_TRUE(l.nav.Snap({0, 0, -2}, p));
    EXPECT_GT(std::abs(p.x), 1.9f);
    l.middle->Open();
    ASSERT_TRUE(l.nav.Snap({0, 0, -2}, p));
    EXPECT_NEAR(Flat(p, {0, 0, -2}), 0, 0.01f);
    // A smaller box around the same point finds less.
    ASSERT_TRUE(l.nav.SamplePosition({0, 2, -2}, 2.5f, p));
    EXPECT_FALSE(l.nav.SamplePosition({0, 2, -2}, 1.5f, p));
    // The mesh dropped: nothing, also where something was found before.
    l.world.Destroy(l.surface);
    l.Frames(1);
    EXPECT_FALSE(l.nav.Snap({0, 0, -2}, p));
}

// Path answers kept for asking again: the same ask gets the same corners without a query on the mesh,
// and a changed mesh, set of open areas, filter or search box gets a fresh one.
constexpr int kCap = NavAgent::kMaxCorners;
TEST(NavPath, KeptAnswersFollowTheMeshTheAreasAndTheSearchBox) {
    struct Answer {
        NavPathStatus status = NavPathStatus::None;
        std::vector<Vec3> points;
    };
    AreaLevel l;
    auto ask = [&](Vec3 from, Vec3 to, int over = -1, int capacity = kCap) {
        std::vector<Vec3> buffer(static_cast<size_t>(capacity), Vec3(99));
        int count = 0;
        bool truncated = false;
        Answer a;
        a.status = over < 0 ? l.nav.FindPath(from, to, buffer.data(), capacity, count, truncated)
                            : l.nav.FindPathOver(static_cast<uint16_t>(over), from, to, buffer.data(),
                                                 capacity, count, truncated);
        a.points.assign(buffer.begin(), buffer.begin() + count);
        return a;
    };
    const Vec3 from(-6, 0, -2), to(6, 0, -2);
    const Answer first = ask(from, to);
    ASSERT_EQ(first.status, NavPathStatus::Full);
    EXPECT_GT(first.points.size(), 2u) << "around the closed area";
    struct Step {
        const char* name;
        std::function<void()> change;
        bool fresh;
    };
    const Step steps[] = {
        {"asked again", [] {}, false},
        {"another capacity", [] {}, true},
        {"another filter", [] {}, true},
        {"area opened", [&] { l.middle->Open(); }, true},
        {"asked again", [] {}, false},
        {"search box grown", [&] { l.surface->searchExtents = Vec3(3); }, true},
        {"mesh rebuilt", [&] { l.nav.Build(); }, true},
    };
    Answer last = first;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const int queries = l.nav.meshQueryCount();
        const std::string name = step.name;
        const Answer now = name == "another capacity" ? ask(from, to, -1, kCap - 1)
                           : name == "another filter" ? ask(from, to, 0xffff)
                                                      : ask(from, to);
        EXPECT_EQ(l.nav.meshQueryCount(), queries + (step.fresh ? 1 : 0));
        if (name != "another filter") {  // as a query on the mesh finds it now (a capacity never kept)
            const Answer fresh = ask(from, to, -1, kCap + 8);
            EXPECT_EQ(now.status, fresh.status);
            EXPECT_EQ(now.points, fresh.points);
        }
        if (name == "area opened") {
            EXPECT_EQ(now.points.size(), 2u) << "straight through now";
        }
        if (!step.fresh) {
            EXPECT_EQ(now.points, last.points);
        }
        last = now;
    }
}

// --- agents -----------------------------------------------------------------------------------------

TEST(NavAgent, ArrivesAndStopsDead) {
    Level l;
    RoomWithDoor(l);
    NavAgent* a = l.Agent({-5, 0, -3});
    ASSERT_TRUE(a->SetDestination({5, 0, -3}));
    EXPECT_TRUE(a->hasPath());
    EXPECT_FALSE(a->pathPending());
    EXPECT_GT(a->remainingDistance(), 10.0f);  // around through the door
    const float seconds = l.RunUntilArrived(a);
    EXPECT_GT(seconds, 10.0f / 3.5f);
    EXPECT_LT(seconds, 8.0f);
    const Vec3 end = a->transform().position();
    EXPECT_NEAR(Flat(end, {5, 0, -3}), 0, 0.01f);
    EXPECT_EQ(a->velocity(), Vec3(0));
    EXPECT_FALSE(a->hasPath());
    EXPECT_LE(a->remainingDistance(), 1e-3f);
    l.Frames(30);
    EXPECT_EQ(a->transform().position(), end);
    EXPECT_EQ(a->velocity(), Vec3(0));
}

TEST(NavAgent, StopsAtTheStoppingDistance) {
    for (float stop : {0.0f, 0.5f, 2.0f}) {
        for (bool braking : {true, false}) {
            SCOPED_TRACE(testing::Message() << "stop " << stop << " braking " << braking);
            Level l;
            l.Floor(-10, -5, 10, 5);
            NavAgent* a = l.Agent({-6, 0, 0});
            a->stoppingDistance = stop;
            a->autoBraking = braking;
            ASSERT_TRUE(a->SetDestination({6, 0, 0}));
            l.RunUntilArrived(a);
            EXPECT_FALSE(a->hasPath());
            EXPECT_EQ(a->velocity(), Vec3(0));
            EXPECT_NEAR(Flat(a->transform().position(), {6, 0, 0}), stop, 0.01f);
            EXPECT_LE(a->remainingDistance(), stop + 1e-3f);
        }
    }
}

// Speed rises by `acceleration`, never passes `speed`, and braking slows it to nearly zero before the stop.
TEST(NavAgent, KeepsToSpeedAndAcceleration) {
    struct Case {
        float speed, acceleration;
    };
    for (Case c : {Case{2, 4}, Case{3.5f, 8}, Case{5, 1}}) {
        SCOPED_TRACE(testing::Message() << c.speed << " m/s, " << c.acceleration << " m/s²");
        Level l;
        l.Floor(-30, -3, 30, 3);
        NavAgent* a = l.Agent({-25, 0, 0}, c.speed);
        a->acceleration = c.acceleration;
        ASSERT_TRUE(a->SetDestination({25, 0, 0}));
        float last = 0, lastMoving = 0, t = 0, x0 = -25;
        while (a->hasPath() && t < 60) {
            l.Frames(1);
            t += kDt;
            const float v = glm::length(a->velocity());
            EXPECT_LE(v, c.speed + 1e-4f);
            if (v > 0) {  // (arrival drops it to zero at once)
                EXPECT_LE(std::abs(v - last), c.acceleration * kDt + 1e-3f) << t;
                lastMoving = v;
            }
            last = v;
            if (std::abs(t - 1.0f) < kDt / 2) {
                // Distance after one second from rest; the frame steps add at most one frame's worth.
                const float ramp = std::min(1.0f, c.speed / c.acceleration);
                const float expected = 0.5f * c.acceleration * ramp * ramp + c.speed * (1.0f - ramp);
                EXPECT_NEAR(a->transform().position().x - x0, expected, c.acceleration * kDt + 0.01f);
            }
        }
        EXPECT_FALSE(a->hasPath());
        EXPECT_LE(lastMoving, 2 * c.acceleration * kDt + 1e-3f);  // braked, not slammed to a halt
        EXPECT_NEAR(a->transform().position().x, 25, 0.01f);
    }
}

TEST(NavAgent, TurnsAtAngularSpeed) {
    Level l;
    l.Floor(-10, -5, 10, 5);
    NavAgent* a = l.Agent({0, 0, 0});
    a->angularSpeed = 90;
    NavAgent* fixed = l.Agent({0, 0, 2});
    fixed->updateRotation = false;
    ASSERT_TRUE(a->SetDestination({8, 0, 0}));  // due +x: yaw 90
    ASSERT_TRUE(fixed->SetDestination({8, 0, 2}));
    l.Frames(30);
    EXPECT_NEAR(Yaw(a->transform()), 45, 2);
    EXPECT_GT(a->transform().position().x, 0.5f);  // moves while it turns
    l.Frames(40);
    EXPECT_NEAR(Yaw(a->transform()), 90, 0.01f);
    EXPECT_NEAR(Yaw(fixed->transform()), 0, 1e-4f);
    // Now due -z (yaw 180): the short way round, through 135 rather than 45.
    ASSERT_TRUE(a->SetDestination({a->transform().position().x, 0, -4}));
    l.Frames(30);
    EXPECT_NEAR(Yaw(a->transform()), 90 + 45, 2);
}

TEST(NavAgent, WarpSnapsToTheMeshAndDropsThePath) {
    Level l;
    l.Floor(-10, -5, 10, 5);
    NavAgent* a = l.Agent({-5, 0, 0});
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    l.Frames(10);
    EXPECT_TRUE(a->Warp({3, 0.6f, 2}));
    EXPECT_NEAR(Flat(a->transform().position(), {3, 0, 2}), 0, 0.01f);
    EXPECT_NEAR(a->transform().position().y, 0, 0.05f);
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->velocity(), Vec3(0));
    const Vec3 at = a->transform().position();
    l.Frames(10);
    EXPECT_EQ(a->transform().position(), at);
    EXPECT_FALSE(a->Warp({50, 0, 50}));  // nothing near: put there as asked
    EXPECT_EQ(a->transform().position(), Vec3(50, 0, 50));
    EXPECT_FALSE(a->SetDestination({0, 0, 0}));  // and it finds no path from there
}

TEST(NavAgent, ReenabledAgentStartsFromItsObject) {
    Level l;
    l.Floor(-10, -5, 10, 5);
    NavAgent* a = l.Agent({-5, 0, 0});
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    l.Frames(20);
    a->SetEnabled(false);
    EXPECT_FALSE(a->hasPath());
    EXPECT_EQ(a->velocity(), Vec3(0));
    EXPECT_EQ(l.nav.agentCount(), 0);
    EXPECT_FALSE(a->SetDestination({5, 0, 1}));  // ignored while disabled
    a->transform().SetPosition({0, 0, -3});      // moved by other code meanwhile
    l.Frames(10);
    EXPECT_EQ(a->transform().position(), Vec3(0, 0, -3));
    a->SetEnabled(true);
    l.Frames(10);
    EXPECT_EQ(a->transform().position(), Vec3(0, 0, -3));  // no path: does not move
    ASSERT_TRUE(a->SetDestination({0, 0, 3}));
    EXPECT_NEAR(Flat(a->corner(0), {0, 0, -3}), 0, 0.01f);
    l.RunUntilArrived(a);
    EXPECT_NEAR(Flat(a->transform().position(), {0, 0, 3}), 0, 0.01f);

    // The same for its object switched off and on.
    ASSERT_TRUE(a->SetDestination({0, 0, -3}));
    l.Frames(10);
    a->gameObject().SetActive(false);
    a->transform().SetPosition({4, 0, 0});
    a->gameObject().SetActive(true);
    l.Frames(10);
    EXPECT_EQ(a->transform().position(), Vec3(4, 0, 0));
    EXPECT_FALSE(a->hasPath());
}

TEST(NavAgent, ObjectMovedByOtherCodeMidWalkIsMeasuredFromWhereItStands) {
    // A step starts from the distance to the corner ahead measured at the end of the last one: a move
    // in between (back, aside, or to where the agent is about to be) must not go unnoticed.
    for (const Vec3 shift : {Vec3(-1, 0, 0), Vec3(0, 0, 0.5f), Vec3(0.05f, 0, 0)}) {
        SCOPED_TRACE(testing::Message() << "shift " << shift.x << ", " << shift.z);
        Level l;
        l.Floor(-10, -5, 10, 5);
        NavAgent* a = l.Agent({-5, 0, 0}, 2);
        ASSERT_TRUE(a->SetDestination({5, 0, 0}));
        l.Frames(30);
        ASSERT_TRUE(a->hasPath());
        const Vec3 moved = a->transform().position() + shift;
        a->transform().SetPosition(moved);
        l.Frames(1);
        const Vec3 now = a->transform().position();
        EXPECT_LE(Flat(now, moved), 2 * kDt + 1e-4f);  // one frame at top speed, no more
        // Straight for the corner from where it was put, not along the way it had before.
        const Vec3 corner = a->corner(a->cornerCount() - 1);
        const Vec2 went = glm::normalize(Vec2(now.x - moved.x, now.z - moved.z));
        const Vec2 way = glm::normalize(Vec2(corner.x - moved.x, corner.z - moved.z));
        EXPECT_GT(glm::dot(went, way), 0.99999f);
        EXPECT_NEAR(a->remainingDistance(), Flat(now, a->corner(a->cornerCount() - 1)), 1e-3f);
        l.RunUntilArrived(a);
        EXPECT_NEAR(Flat(a->transform().position(), {5, 0, 0}), 0, 0.01f);
    }
}

TEST(NavAgent, BrakingSpeedSkipsTheRootOnlyWhereItCannotMatter) {
    // Against the plain formula, bit for bit, with distances swept across where braking sets in.
    Random random(7);
    int capped = 0, kept = 0;
    for (int i = 0; i < 200000; ++i) {
        const float target = i % 50 == 0 ? 0.0f : random.Range(0.0f, 8.0f);
        const float accel = random.Range(1e-3f, 20.0f);
        const float dt = random.Range(1e-4f, 0.1f);
        const float adt = accel * dt;
        const float edge = (target * target + 2 * target * adt) / (2 * accel);  // braking == target here
        const float toStop = std::max(0.0f, edge * random.Range(0.98f, 1.02f));
        const float plain = std::min(target, std::sqrt(adt * adt + 2.0f * accel * toStop) - adt);
        const float fast = nav_detail::BrakingCap(target, accel, dt, toStop);
        ASSERT_EQ(std::memcmp(&plain, &fast, sizeof(float)), 0)
            << target << " " << accel << " " << dt << " " << toStop;
        (plain < target ? capped : kept)++;
    }
    EXPECT_GT(capped, 1000);  // both sides of the edge were tried
    EXPECT_GT(kept, 1000);
}

// The facing read from a rotation, against glm's q * kForward bit for bit: turns about Y (as an agent
// sets them, and with zeros of either sign) take the short form, anything else glm's own.
TEST(NavAgent, FacingMatchesTheLibraryBitForBit) {
    auto same = [](Quat q) {
        const Vec3 plain = q * kForward;
        const Vec2 fast = nav_detail::FacingXZ(q);
        return std::memcmp(&plain.x, &fast.x, sizeof(float)) == 0 &&
               std::memcmp(&plain.z, &fast.y, sizeof(float)) == 0;
    };
    const float inf = std::numeric_limits<float>::infinity();
    for (const Quat q : {Quat(1, 0, 0, 0), Quat(0, 0, 1, 0), Quat(-0.0f, 0, 1, 0), Quat(1, 0, -0.0f, 0),
                         Quat(-1, 0, -0.0f, 0), Quat(0.5f, -0.0f, 0.5f, 0), Quat(0.5f, 0, 0.5f, -0.0f),
                         Quat(1e-30f, 0, 1e-30f, 0), Quat(1e30f, 0, 1e30f, 0), Quat(1, 0, inf, 0),
                         Quat(inf, 0, 1, 0), Quat(1, 0, std::nanf(""), 0)})
        EXPECT_TRUE(same(q)) << q.w << " " << q.x << " " << q.y << " " << q.z;
    Random random(11);
    for (int i = 0; i < 100000; ++i) {
        const float yaw = random.Range(-4.0f, 4.0f);
        ASSERT_TRUE(same(glm::normalize(Quat(1 + std::cos(yaw), 0, std::sin(yaw), 0)))) << yaw;
        ASSERT_TRUE(same(Quat(random.Range(-2.0f, 2.0f), 0, random.Range(-2.0f, 2.0f), 0)));
        ASSERT_TRUE(same(Quat(random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f),
                              random.Range(-1.0f, 1.0f))));
    }
}

// A walking agent skips reading its facing back from the rotation it was given when the new way is
// surely within a frame's turn: against the full test on the rotation as the transform keeps it, that
// must never say "within" where the full test says "turn the most". Ways are swept across the edge of
// the reach, and facings run up to due -z, where the read-back facing strays furthest.
TEST(NavAgent, TurnSkipsTheFacingOnlyWhereItCannotMatter) {
    auto unit = [](float x, float z) {  // as the agent makes a way a unit vector
        const float w = 1.0f / std::sqrt(x * x + z * z);
        return Vec2(x * w, z * w);
    };
    World world;
    Transform& t = world.CreateObject("Turner")->transform();
    Random random(5);
    int skipped = 0, edge = 0;
    for (int i = 0; i < 1000000; ++i) {
        const float yaw = i % 4 == 0 ? 3.14159265f - std::pow(10.0f, random.Range(-7.0f, -0.5f))
                                     : random.Range(-3.2f, 3.2f);
        const Vec2 given = unit(std::sin(yaw), std::cos(yaw)) * random.Range(1 - 1e-6f, 1 + 1e-6f);
        Quat turned(1.0f + given.y, 0, given.x, 0);
        if (turned.w * turned.w + turned.y * turned.y < 1e-12f) turned = Quat(0, 0, 1, 0);
        t.SetLocalRotation(turned);  // as the agent's pose change keeps it
        const Vec2 read = nav_detail::FacingXZ(t.localRotation());
        const float k = 1.0f / std::sqrt(read.x * read.x + read.y * read.y);
        const float most = random.Range(0.0f, 200.0f);
        const float reachCos = std::cos(glm::radians(std::min(most, 180.0f)));
        const float off = std::acos(std::clamp(reachCos + random.Range(-3e-3f, 3e-3f), -1.0f, 1.0f)) *
                          (random.Value() < 0.5f ? -1.0f : 1.0f);
        const float wayYaw = std::atan2(given.x, given.y) + off;
        const Vec2 d = unit(std::sin(wayYaw), std::cos(wayYaw));
        const bool fullWithin = !(read.x * k * d.x + read.y * k * d.y < reachCos);
        if (nav_detail::SurelyWithinReach(given, d.x, d.y, reachCos)) {
            ++skipped;
            ASSERT_TRUE(fullWithin) << yaw << " " << off << " " << reachCos;
        }
        if (std::abs(read.x * k * d.x + read.y * k * d.y - reachCos) < 1e-5f) ++edge;
    }
    EXPECT_GT(skipped, 100000);  // the skip is taken, and the edge was tried closely
    EXPECT_GT(edge, 1000);
}

// Another part turning the object (a student sat down by a tween) mid-walk: the agent turns on from
// the facing it finds, at most a frame's turn, not from the one it gave last.
TEST(NavAgent, ObjectTurnedByOtherCodeMidWalkTurnsOnFromWhereItFaces) {
    Level l;
    l.Floor(-10, -5, 10, 5);
    NavAgent* a = l.Agent({-5, 0, 0}, 1);
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));  // due +x: yaw 90
    l.Frames(60);
    ASSERT_NEAR(Yaw(a->transform()), 90, 0.01f);
    for (const float put : {0.0f, 180.0f, 60.0f}) {
        SCOPED_TRACE(put);
        a->transform().SetRotation(QuatFromEuler({0, put, 0}));
        l.Frames(1);
        EXPECT_NEAR(std::abs(Yaw(a->transform()) - put), a->angularSpeed * kDt, 0.01f);
        l.Frames(60);
        EXPECT_NEAR(Yaw(a->transform()), 90, 0.01f);
    }
}

TEST(NavAgent, StoppedAgentHoldsItsPath) {
    Level l;
    l.Floor(-10, -5, 10, 5);
    NavAgent* a = l.Agent({-5, 0, 0});
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    l.Frames(20);
    a->isStopped = true;
    l.Frames(1);
    const Vec3 at = a->transform().position();
    EXPECT_EQ(a->velocity(), Vec3(0));
    l.Frames(20);
    EXPECT_EQ(a->transform().position(), at);
    EXPECT_TRUE(a->hasPath());
    a->isStopped = false;
    l.RunUntilArrived(a);
    EXPECT_NEAR(Flat(a->transform().position(), {5, 0, 0}), 0, 0.01f);
    a->ResetPath();
    EXPECT_EQ(a->remainingDistance(), 0);
}

// Agents destroyed, copied or added while others walk: every live one keeps moving, the copies start
// still and register on their own.
TEST(NavAgent, AgentsComeAndGo) {
    RegisterNavTypes();  // Instantiate copies through the registry
    Level l;
    l.Floor(-10, -5, 10, 5);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 4; ++i) {
        agents.push_back(l.Agent({-8, 0, -4.0f + 2.0f * static_cast<float>(i)}, 1));
        ASSERT_TRUE(agents.back()->SetDestination({8, 0, -4.0f + 2.0f * static_cast<float>(i)}));
    }
    l.Frames(10);
    l.world.DestroyImmediate(&agents[0]->gameObject());
    GameObject* copy = l.world.Instantiate(agents[2]->gameObject());
    auto* twin = copy->GetComponent<NavAgent>();
    EXPECT_EQ(l.nav.agentCount(), 4);
    EXPECT_FALSE(twin->hasPath());
    EXPECT_EQ(twin->velocity(), Vec3(0));
    const Vec3 twinAt = copy->transform().position();
    std::vector<float> before;
    for (int i = 1; i < 4; ++i) before.push_back(agents[static_cast<size_t>(i)]->transform().position().x);
    l.Frames(10);
    for (int i = 1; i < 4; ++i)
        EXPECT_GT(agents[static_cast<size_t>(i)]->transform().position().x,
                  before[static_cast<size_t>(i - 1)] + 0.1f)
            << i;
    EXPECT_EQ(copy->transform().position(), twinAt);
    l.world.DestroyImmediate(copy);
    EXPECT_EQ(l.nav.agentCount(), 3);
}

// A serpentine of walls needs more corners than an agent keeps: it plans the rest on the way and
// crosses every wall through its gap.
TEST(NavAgent, LongPathIsFollowedToTheEnd) {
    constexpr int kWalls = 40;
    const float end = 2.0f * (kWalls + 1);
    Level l;
    l.Floor(0, -3, end, 3);
    auto gapAtTop = [](int i) { return i % 2 == 1; };
    for (int i = 1; i <= kWalls; ++i) {
        const float x = 2.0f * static_cast<float>(i);
        if (gapAtTop(i))
            l.Wall(x, -3, x, 1.5f);  // gap at z 1.5..3
        else
            l.Wall(x, -1.5f, x, 3);  // gap at z -3..-1.5
    }
    std::vector<Vec3> full;
    ASSERT_EQ(l.nav.FindPath({1, 0, 0}, {end - 1, 0, 0}, full), NavPathStatus::Full);
    ASSERT_GT(static_cast<int>(full.size()), NavAgent::kMaxCorners);
    NavAgent* a = l.Agent({1, 0, 0}, 8);
    ASSERT_TRUE(a->SetDestination({end - 1, 0, 0}));
    std::vector<Vec3> walked{a->transform().position()};
    for (int f = 0; f < 60 * 60 && a->hasPath(); ++f) {
        l.Frames(1);
        walked.push_back(a->transform().position());
    }
    EXPECT_NEAR(Flat(walked.back(), {end - 1, 0, 0}), 0, 0.01f);
    for (int i = 1; i <= kWalls; ++i) {
        const float x = 2.0f * static_cast<float>(i);
        const Vec3 min(x - 0.1f, 0, gapAtTop(i) ? -3.0f : -1.5f), max(x + 0.1f, 0, gapAtTop(i) ? 1.5f : 3.0f);
        EXPECT_FALSE(Crosses(walked, min, max)) << x;
    }
}

TEST(NavAgent, SameDestinationIsPlannedOnce) {
    Level l;
    l.Floor(-10, -5, 10, 5);
    NavAgent* a = l.Agent({-5, 0, 0});
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));
    l.Frames(30);
    const Vec3 first = a->corner(0);
    ASSERT_TRUE(a->SetDestination({5, 0, 0}));  // a query would start the path where it stands now
    EXPECT_EQ(a->corner(0), first);
    ASSERT_TRUE(a->SetDestination({5, 0, 1}));
    EXPECT_NEAR(Flat(a->corner(0), a->transform().position()), 0, 0.01f);
}

// An agent asking every frame for a destination it cannot reach (a cleaner waiting for a closed room)
// reuses its last answer, but a changed input gets a fresh query: each case changes one thing the
// answer depends on, and the next ask from the same spot must see it.
TEST(NavAgent, RepeatedAskReusesItsAnswerUntilAnInputChanges) {
    struct Case {
        const char* name;
        Vec3 destination;  // first asked: in the closed area, or too far above the floor
        std::function<void(AreaLevel&, NavAgent&, Vec3&)> change;  // may change the next destination
        bool queries;                                              // the next ask runs a query
        NavPathStatus after;
    };
    const Case cases[] = {
        {"area opened",
         {0, 0, -2},
         [](AreaLevel& l, NavAgent&, Vec3&) { l.middle->Open(); },
         true,
         NavPathStatus::Full},
        {"destination changed",
         {0, 0, -2},
         [](AreaLevel&, NavAgent&, Vec3& to) {
             to = {-6, 0, 4};
         },
         true,
         NavPathStatus::Full},
        {"agent warped",
         {0, 0, -2},
         [](AreaLevel&, NavAgent& a, Vec3&) {
             a.Warp({-6, 0, 2});
         },
         true,
         NavPathStatus::Partial},
        {"mesh rebuilt without the area",
         {0, 0, -2},
         [](AreaLevel& l, NavAgent&, Vec3&) {
             l.middle->SetEnabled(false);
             l.nav.Build();
         },
         true,
         NavPathStatus::Full},
        {"mesh dropped",
         {0, 0, -2},
         [](AreaLevel& l, NavAgent&, Vec3&) {
             l.world.Destroy(l.surface);
             l.Frames(1);
         },
         true,
         NavPathStatus::None},
        {"search box grown",
         {0, 3, 4},
         [](AreaLevel& l, NavAgent&, Vec3&) { l.surface->searchExtents = Vec3(4); },
         true,
         NavPathStatus::Full},
        {"agent disabled and enabled (nothing the answer reads)",
         {0, 0, -2},
         [](AreaLevel&, NavAgent& a, Vec3&) {
             a.SetEnabled(false);
             a.SetEnabled(true);
         },
         false,
         NavPathStatus::Partial},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AreaLevel l;
        NavAgent* a = l.Agent({-6, 0, -2});
        EXPECT_FALSE(a->SetDestination(c.destination));
        const NavPathStatus first = a->pathStatus();
        EXPECT_NE(first, NavPathStatus::Full);
        const int queries = l.nav.pathQueryCount();
        for (int i = 0; i < 3; ++i) {
            EXPECT_FALSE(a->SetDestination(c.destination));
            l.Frames(1);
        }
        EXPECT_EQ(l.nav.pathQueryCount(), queries) << "asked again from the same spot";
        EXPECT_EQ(a->pathStatus(), first);
        EXPECT_FALSE(a->hasPath());

        Vec3 to = c.destination;
        c.change(l, *a, to);
        const int before = l.nav.pathQueryCount();
        EXPECT_EQ(a->SetDestination(to), c.after == NavPathStatus::Full);
        EXPECT_EQ(a->pathStatus(), c.after);
        EXPECT_EQ(l.nav.pathQueryCount(), before + (c.queries ? 1 : 0));
        if (c.after == NavPathStatus::Full) {
            l.RunUntilArrived(a);
            EXPECT_NEAR(Flat(a->transform().position(), to), 0, 0.01f);
        }
    }
}

// A reused full answer walks exactly as a fresh query would: the corners of the last query are the
// ones walked again, also after a failed ask in between wrote its own.
TEST(NavAgent, ReusedFullAnswerKeepsItsCorners) {
    AreaLevel l;
    NavAgent* a = l.Agent({-6, 0, -2});
    ASSERT_TRUE(a->SetDestination({6, 0, -2}));
    std::vector<Vec3> fresh;
    for (int i = 0; i < a->cornerCount(); ++i) fresh.push_back(a->corner(i));
    a->ResetPath();
    ASSERT_TRUE(a->SetDestination({6, 0, -2}));  // the same ask: reused
    ASSERT_EQ(a->cornerCount(), static_cast<int>(fresh.size()));
    for (int i = 0; i < a->cornerCount(); ++i) EXPECT_EQ(a->corner(i), fresh[static_cast<size_t>(i)]);
    EXPECT_FALSE(a->SetDestination({0, 0, -2}));  // into the closed area: a Partial answer's corners
    const int queries = l.nav.pathQueryCount();
    ASSERT_TRUE(a->SetDestination({6, 0, -2}));
    EXPECT_EQ(l.nav.pathQueryCount(), queries + 1);
    ASSERT_EQ(a->cornerCount(), static_cast<int>(fresh.size()));
    for (int i = 0; i < a->cornerCount(); ++i) EXPECT_EQ(a->corner(i), fresh[static_cast<size_t>(i)]);
    l.RunUntilArrived(a);
    EXPECT_NEAR(Flat(a->transform().position(), {6, 0, -2}), 0, 0.01f);
}

// --- scene data --------------------------------------------------------------------------------------

TEST(NavScene, LoadsFromSceneText) {
    RegisterPhysicsTypes();
    RegisterNavTypes();
    LogCapture log;
    World world;
    world.SetLayerNames({"Default", "Wall"});
    const char* scene = R"({"objects": [
      {"name": "School", "components": [{"type": "NavSurface", "cellSize": 0.25, "agentRadius": 0.5,
                                          "wallLayers": ["Wall"]}],
       "children": [
         {"name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 10]}]},
         {"name": "Wall", "layer": "Wall", "position": [0, 1.5, 0],
          "components": [{"type": "BoxCollider", "size": [0.2, 3, 10]}]},
         {"name": "Site", "active": false,
          "components": [{"type": "NavArea", "center": [5, 0, 0], "size": [10, 2, 10], "areaId": 2}]}
       ]},
      {"name": "Pupil", "position": [-5, 0, 0],
       "components": [{"type": "NavAgent", "speed": 2, "stoppingDistance": 0.25, "autoBraking": false}]}
    ]})";
    std::string error;
    ASSERT_TRUE(LoadSceneText(world, scene, "nav.json", error)) << error;
    auto* surface = world.Find("School")->GetComponent<NavSurface>();
    EXPECT_FLOAT_EQ(surface->cellSize, 0.25f);
    EXPECT_TRUE(surface->wallLayers.Contains(1));
    auto* agent = world.Find("Pupil")->GetComponent<NavAgent>();
    EXPECT_FLOAT_EQ(agent->speed, 2);
    EXPECT_FLOAT_EQ(agent->stoppingDistance, 0.25f);
    EXPECT_FALSE(agent->autoBraking);
    Navigation& nav = world.GetOrCreate<Navigation>();
    std::vector<Vec3> path;
    EXPECT_EQ(nav.FindPath({-5, 0, 0}, {-5, 0, 3}, path), NavPathStatus::Full);
    EXPECT_EQ(nav.FindPath({-5, 0, 0}, {5, 0, 0}, path), NavPathStatus::Partial);  // the wall has no door
    EXPECT_GT(nav.mesh().polygonCountInArea(2), 0);  // the hidden site's area is in the mesh
    EXPECT_EQ(log.Count(LogLevel::Warning, "navigation"), 0);
}

}  // namespace
