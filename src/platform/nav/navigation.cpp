/*
 * Keeps a world's navigation mesh and answers path and nearest-point queries on it. A new surface
 * only marks the mesh as pending; the first query or Navigation phase then collects the scene's
 * box colliders and areas and builds it. Path queries go through Query, which can reuse earlier
 * results as long as the mesh version, the open areas and the end points are the same. Opening an
 * area changes only the filter flags, not the mesh. Registered agents are stepped once per
 * Navigation phase, after a pending build.
 */
#include "platform/nav/navigation.h"

#include <algorithm>
#include <chrono>

#include "platform/log.h"
#include "platform/physics/collider.h"

Navigation::Navigation(World& world) : world_(world), kept_(kKeptPaths) {
    world.AddPhaseHook(FramePhase::Navigation, this);
    agents_.reserve(64);
    // The capacity must not start at 0: the vector overload of FindPath grows the scratch by
    // doubling it, and doubling 0 would never end.
    scratch_.reserve(NavAgent::kMaxCorners);
}

// Returns the surface's own settings by reference, so a changed searchExtents counts from the next
// query, while values used for building wait for the next Build.
const NavBuildSettings& Navigation::settings() const {
    if (const NavSurface* s = surface_.Get()) return *s;
    return defaults_;
}

// --- building --------------------------------------------------------------------------------------

void Navigation::Collect(const NavBuildSettings& s, NavBuildInput& input) const {
    // Sorts the scene into floors, walls and areas. Disabled or dying components are left out, and
    // inactive objects too unless includeInactive is set.
    world_.ForEachObject([&](const GameObject& o) {
        if (!s.includeInactive && !o.activeInHierarchy()) return;
        for (const auto& c : o.components()) {
            if (!c->alive() || !c->enabled()) continue;
            if (const auto* box = dynamic_cast<const BoxCollider*>(c.get())) {
                if (box->isTrigger) continue;
                // A layer in both masks counts as wall. This matters because floorLayers includes
                // all layers by default, so naming a layer in wallLayers is enough to make it
                // block.
                const bool wall = s.wallLayers.Contains(o.layer);
                if (!wall && !s.floorLayers.Contains(o.layer)) continue;
                const WorldShape w = box->worldShape();
                (wall ? input.walls : input.floors).push_back({w.center, w.rotation, w.halfExtents});
            } else if (const auto* area = dynamic_cast<const NavArea*>(c.get())) {
                // Area 0 is the ordinary ground, and an id above 15 has no bit in the 16-bit
                // flags: NavAreaFlag(16) would be cut to 0, and no query could ever include it.
                if (area->areaId < 1 || area->areaId > kNavMaxArea) {
                    Log::Warning(Format("navigation: NavArea on %s has areaId %d outside 1..%d; ignored",
                                        o.transform().Path().c_str(), area->areaId, kNavMaxArea));
                    continue;
                }
                input.areas.push_back({area->worldBox(), area->areaId});
            }
        }
    });
}

// The version goes up even if the build fails, which makes all kept paths of the old mesh miss in
// Query without clearing them.
bool Navigation::Build() {
    ++buildCount_;
    ++meshVersion_;
    mesh_.Clear();
    for (NavAgent* a : agents_) a->ResetPath();  // their corners belonged to the old mesh
    if (!surface_) {
        state_ = MeshState::NoSurface;
        // The warning is given here, so EnsureBuilt must not repeat it at the next query.
        warnedNoSurface_ = true;
        Log::Warning("navigation: the scene has no NavSurface; agents find no paths");
        return false;
    }
    const auto start = std::chrono::steady_clock::now();
    NavBuildInput input;
    Collect(*surface_, input);
    std::string error;
    bool tooLarge = false;
    if (!mesh_.Build(input, *surface_, error, &tooLarge)) {
        // Failed is not retried by queries or by the phase; it takes another Build call or a new
        // surface.
        state_ = MeshState::Failed;
        // A grid that large is a fault of the scene, not a layout that happens to have no floor.
        const std::string line =
            Format("navigation: no mesh for scene '%s', NavSurface on %s (%s); agents find no paths",
                   world_.sceneName().c_str(), surface_->transform().Path().c_str(), error.c_str());
        if (tooLarge)
            Log::Error(line);
        else
            Log::Warning(line);
        return false;
    }
    state_ = MeshState::Built;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    Log::Debug(Format("navigation: %d polygons from %zu floors, %zu walls, %zu areas in %.1f ms",
                      mesh_.polygonCount(), input.floors.size(), input.walls.size(), input.areas.size(), ms));
    return true;
}

// Called before each query. Only Pending starts a build; a missing surface is reported once and
// not on every query.
void Navigation::EnsureBuilt() {
    switch (state_) {
        case MeshState::Pending:
            Build();
            break;
        case MeshState::NoSurface:
            if (!warnedNoSurface_) {
                warnedNoSurface_ = true;
                Log::Warning("navigation: the scene has no NavSurface; agents find no paths");
            }
            break;
        case MeshState::Built:
        case MeshState::Failed:
            break;
    }
}

// The first live surface wins. Building is left for later, so colliders created between now and
// the first query or Navigation phase are included.
void Navigation::SurfaceCreated(NavSurface& surface) {
    if (surface_ && surface_.Get() != &surface) {
        Log::Warning(
            Format("navigation: a second NavSurface on %s is ignored", surface.transform().Path().c_str()));
        return;
    }
    surface_ = &surface;
    state_ = MeshState::Pending;
}

// A second surface that was ignored ends here without effect on the mesh in use. For the real one,
// everything tied to its scene goes: mesh, agents' paths and opened areas, so that the next scene
// starts with only area 0 open.
void Navigation::SurfaceDestroyed(NavSurface& surface) {
    if (surface_.handle() != surface.handle()) return;
    surface_ = nullptr;
    mesh_.Clear();
    ++meshVersion_;
    for (NavAgent* a : agents_) a->ResetPath();
    state_ = MeshState::NoSurface;
    warnedNoSurface_ = false;
    includeFlags_ = NavAreaFlag(0);
}

// --- areas ------------------------------------------------------------------------------------------

void Navigation::OpenArea(int id) {
    if (id == 0) return;
    if (id < 1 || id > kNavMaxArea) {
        Log::Warning(Format("navigation: OpenArea(%d): area ids are 1..%d", id, kNavMaxArea));
        return;
    }
    // Adds one bit and keeps the others: with flags 1, opening area 3 gives 1 | 8 = 9. Kept paths
    // are matched by flags, so those found before are not reused.
    includeFlags_ = static_cast<uint16_t>(includeFlags_ | NavAreaFlag(id));
}

bool Navigation::IsAreaOpen(int id) const {
    if (id < 0 || id > kNavMaxArea) return false;
    return (includeFlags_ & NavAreaFlag(id)) != 0;
}

// --- queries ----------------------------------------------------------------------------------------

NavPathStatus Navigation::FindPath(Vec3 from, Vec3 to, Vec3* points, int capacity, int& count,
                                   bool& truncated) {
    EnsureBuilt();
    return Query(includeFlags_, from, to, points, capacity, count, truncated);
}

NavPathStatus Navigation::FindPathOver(uint16_t includeFlags, Vec3 from, Vec3 to, Vec3* points, int capacity,
                                       int& count, bool& truncated) {
    EnsureBuilt();
    return Query(includeFlags, from, to, points, capacity, count, truncated);
}

namespace {
// Folds one float into the hash. The product wraps around, which is well defined for unsigned
// values, and the multiplication makes the order of the floats matter.
uint32_t Mix(uint32_t h, float f) { return (h ^ BitsOf(f)) * 16777619u; }
}  // namespace

NavPathStatus Navigation::Query(uint16_t includeFlags, Vec3 from, Vec3 to, Vec3* points, int capacity,
                                int& count, bool& truncated) {
    ++pathQueryCount_;
    const Vec3 extents = settings().searchExtents;
    // The test looks at the capacity and not at the caller, so any ask with room for exactly
    // kMaxCorners points may be answered from a kept slot. Results without a mesh are not kept.
    if (capacity != NavAgent::kMaxCorners || mesh_.empty()) {  // only agents' asks are kept
        ++meshQueryCount_;
        return mesh_.FindPath(from, to, extents, includeFlags, points, capacity, count, truncated);
    }
    uint32_t h = 2166136261u ^ includeFlags;
    for (const Vec3& v : {from, to, extents}) h = Mix(Mix(Mix(h, v.x), v.y), v.z);
    // Each hash has a single slot, and a different ask that lands there overwrites it. The shift
    // mixes the upper half of the hash into the lower before the remainder is taken.
    KeptPath& k = kept_[(h ^ (h >> 16)) % kKeptPaths];
    // The hash only picks the slot, so everything that decides the result is compared as well.
    // Anything new that influences a search must be added here and to the values stored below.
    if (!k.used || k.flags != includeFlags || k.mesh != meshVersion_ || !SameBits(k.from, from) ||
        !SameBits(k.to, to) || !SameBits(k.extents, extents)) {
        ++meshQueryCount_;
        k.status =
            mesh_.FindPath(from, to, extents, includeFlags, k.points.data(), capacity, k.count, k.truncated);
        k.used = true;
        k.flags = includeFlags;
        k.mesh = meshVersion_;
        k.from = from;
        k.to = to;
        k.extents = extents;
    }
    // Hits and fresh results both leave through this copy, so the caller never holds a pointer
    // into a slot that may be overwritten.
    std::copy_n(k.points.begin(), k.count, points);
    count = k.count;
    truncated = k.truncated;
    return k.status;
}

NavPathStatus Navigation::FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& points) {
    // Long paths are rare: grow the scratch until the path fits.
    for (;;) {
        int count = 0;
        bool truncated = false;
        // Uses all the memory already held. If 32 points are too few, the next try has at least
        // 64, and later calls start from the larger size. `points` is replaced only once the whole
        // path fits.
        scratch_.resize(scratch_.capacity());
        const NavPathStatus st =
            FindPath(from, to, scratch_.data(), static_cast<int>(scratch_.size()), count, truncated);
        if (!truncated) {
            points.assign(scratch_.begin(), scratch_.begin() + count);
            return st;
        }
        scratch_.reserve(scratch_.capacity() * 2);
    }
}

bool Navigation::Snap(Vec3 point, Vec3& out) {
    EnsureBuilt();
    return mesh_.Nearest(point, settings().searchExtents, includeFlags_, out);
}

// Unlike Snap, this limits the true distance. `out` is written only on success.
bool Navigation::SamplePosition(Vec3 point, float maxDistance, Vec3& out) {
    EnsureBuilt();
    if (maxDistance < 0) return false;
    Vec3 nearest;
    if (!mesh_.Nearest(point, Vec3(maxDistance), includeFlags_, nearest)) return false;
    // The search box is a cube, whose corners lie farther away than maxDistance. With a limit of
    // 1, a point offset by (0.8, 0.8, 0) is inside the box but about 1.13 away, and is refused.
    if (glm::distance(nearest, point) > maxDistance) return false;
    out = nearest;
    return true;
}

// --- agents -----------------------------------------------------------------------------------------

void Navigation::AddAgent(NavAgent& agent) {
    // A slot of 0 or more means already registered; adding twice would step the agent twice per
    // frame.
    if (agent.state_.slot >= 0) return;
    agent.state_.slot = static_cast<int>(agents_.size());
    agents_.push_back(&agent);
}

void Navigation::RemoveAgent(NavAgent& agent) {
    const int slot = agent.state_.slot;
    if (slot < 0) return;
    // Fills the gap with the last agent, so removal takes constant time but changes the order:
    // removing A from A, B, C leaves C, B, with C's slot now 0.
    agents_[static_cast<size_t>(slot)] = agents_.back();
    agents_[static_cast<size_t>(slot)]->state_.slot = slot;
    agents_.pop_back();
    // Must come last: if the agent was itself the last entry, the lines above have just written
    // its old slot back.
    agent.state_.slot = -1;
}

void Navigation::RunPhase(FramePhase phase) {
    if (phase != FramePhase::Navigation) return;
    // Building first lets agents step on the new mesh in the same frame.
    if (state_ == MeshState::Pending) Build();
    const float dt = world_.clock().deltaTime;
    // Step must not add or remove agents, as that would change the list during the loop.
    for (NavAgent* a : agents_) a->Step(dt);
}
