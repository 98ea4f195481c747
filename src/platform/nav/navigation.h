// Navigation: the walkable mesh of the current scene, its closed areas, path queries and the agents
// moving on it. Include this one header for all of the engine's navigation.
// Cost: the mesh is built once per scene (~15 ms for a 40 × 30 m level, allocates); a path query ~5 µs,
// and one asked before with the same inputs over the same mesh copies the kept answer (32 kept, ~25 KB
// made at the start); per frame O(agents), ~0.03 µs per walking agent (see nav_agent.h), no allocation
// once the agent list has grown.
#pragma once

#include <array>
#include <vector>

#include "platform/nav/nav_agent.h"
#include "platform/nav/nav_area.h"
#include "platform/nav/nav_mesh.h"
#include "platform/nav/nav_surface.h"
#include "platform/nav/nav_types.h"
#include "platform/scene/scene.h"

class Navigation : public Service {
public:
    explicit Navigation(World& world);

    /// Builds the mesh now from the scene's NavSurface and box colliders (see the notes at the end);
    /// open areas stay open. Without a surface, or with nothing walkable, there is no mesh and one
    /// warning. Normally not needed: the first query or navigation phase after a NavSurface appears
    /// builds it.
    bool Build();
    bool hasMesh() const { return !mesh_.empty(); }
    /// Build attempts so far (a check that nothing was rebuilt compares it, and meshHandle()).
    int buildCount() const { return buildCount_; }
    const void* meshHandle() const { return mesh_.handle(); }
    const NavMesh& mesh() const { return mesh_; }
    /// Changes whenever the mesh is rebuilt or dropped: with the open areas it is all a path query
    /// reads besides its own arguments.
    uint32_t meshVersion() const { return meshVersion_; }
    /// Path queries answered so far, on the mesh or from a kept answer (a check that an agent's repeated
    /// ask reused its own answer).
    int pathQueryCount() const { return pathQueryCount_; }
    /// Of those, the ones that ran on the mesh.
    int meshQueryCount() const { return meshQueryCount_; }

    /// Lets paths use area `id` from now on, with no rebuild. Area 0 (ground) is always open.
    void OpenArea(int id);
    bool IsAreaOpen(int id) const;
    /// Polygon flags the query filter passes: bit 0 (ground) plus one bit per open area.
    uint16_t includeFlags() const { return includeFlags_; }

    /// Corners of the path from `from` to `to` (start and end snapped to the mesh). Clears `points`;
    /// no allocation once it has the capacity.
    NavPathStatus FindPath(Vec3 from, Vec3 to, std::vector<Vec3>& points);
    /// The same into a caller's array of `capacity`; `truncated` tells whether the path went on.
    NavPathStatus FindPath(Vec3 from, Vec3 to, Vec3* points, int capacity, int& count, bool& truncated);
    /// As FindPath, over the polygons `includeFlags` passes instead of the open ones (a bot plans over every
    /// floor it can see, closed areas included: NavAreaFlag(id) per area, 0xffff for all).
    NavPathStatus FindPathOver(uint16_t includeFlags, Vec3 from, Vec3 to, Vec3* points, int capacity,
                               int& count, bool& truncated);
    /// The open mesh point nearest to `point` within `maxDistance` [m] (straight-line). False if none.
    bool SamplePosition(Vec3 point, float maxDistance, Vec3& out);
    /// The open mesh point nearest to `point` within the surface's search box. False if none.
    bool Snap(Vec3 point, Vec3& out);

    /// Agents active and enabled now.
    int agentCount() const { return static_cast<int>(agents_.size()); }

    void RunPhase(FramePhase phase) override;

private:
    friend class NavAgent;
    friend class NavSurface;
    enum class MeshState { NoSurface, Pending, Built, Failed };

    // A path answer kept for asking again: a query is a pure function of these inputs and the mesh, and
    // walkers ask the same ones again and again (from where the last path to a place ended to the next
    // place, from a seat to the way out).
    struct KeptPath {
        bool used = false;
        uint16_t flags = 0;
        uint32_t mesh = 0;
        Vec3 from{0}, to{0}, extents{0};
        NavPathStatus status = NavPathStatus::None;
        int count = 0;
        bool truncated = false;
        std::array<Vec3, NavAgent::kMaxCorners> points;
    };
    static constexpr size_t kKeptPaths = 32;

    void EnsureBuilt();
    NavPathStatus Query(uint16_t includeFlags, Vec3 from, Vec3 to, Vec3* points, int capacity, int& count,
                        bool& truncated);
    void Collect(const NavBuildSettings& s, NavBuildInput& input) const;
    const NavBuildSettings& settings() const;
    void AddAgent(NavAgent& agent);
    void RemoveAgent(NavAgent& agent);
    void SurfaceCreated(NavSurface& surface);
    void SurfaceDestroyed(NavSurface& surface);

    World& world_;
    NavMesh mesh_;
    Ref<NavSurface> surface_;
    NavBuildSettings defaults_;  // when there is no surface
    MeshState state_ = MeshState::NoSurface;
    bool warnedNoSurface_ = false;
    int buildCount_ = 0;
    uint32_t meshVersion_ = 0;
    int pathQueryCount_ = 0;
    int meshQueryCount_ = 0;
    std::vector<KeptPath> kept_;  // direct-mapped on the inputs' bits; kKeptPaths, made at the start
    uint16_t includeFlags_ = NavAreaFlag(0);
    std::vector<NavAgent*> agents_;
    std::vector<Vec3> scratch_;  // FindPath into a vector
};

/// Registers NavSurface, NavArea and NavAgent with the reflection registry.
void RegisterNavTypes();

// Notes
// - What is built from: every BoxCollider in the scene that is enabled and not a trigger (on inactive
//   objects too while includeInactive is set, so rooms shown later are in the mesh; closed parts are kept
//   out by NavArea, not by being hidden). Boxes on the surface's wallLayers block and are never walked on;
//   other boxes on its floorLayers are walked on where their faces are flat enough (Recast's slope test).
//   Spheres, capsules and character controllers are never part of the mesh. NavAreas come from the whole
//   scene as well.
// - Areas: each NavArea box is marked with its areaId while building and its polygons get the flag
//   1 << areaId; the query filter passes ground plus the opened areas. Opened areas are forgotten when the
//   surface goes (a new scene starts with every area closed).
// - Size: the settings are bounded where the scene loads (their registered limits) and the grid where
//   the mesh is built: floors spanning more than NavMesh::kMaxGridCells cells give no mesh and one error
//   naming the surface, before Recast allocates anything (a 2 km floor at 0.2 m cells would take 5 GB).
// - No surface: queries find nothing and the first one logs one warning; a scene that never asks (the
//   splash) stays silent.
