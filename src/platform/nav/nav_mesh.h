// The navigation mesh: built by Recast from boxes, queried with Detour. The one place that knows the
// library; a web build supplies the same class over the wasm bridge.
// Cost: Build ~10–30 ms for a 40 × 30 m level at 0.2 m cells (allocates); FindPath ~5 µs; Nearest
// ~1 µs; queries allocate nothing. Natively, nearest-polygon searches (two per FindPath) are kept by their
// exact inputs until the mesh changes (256 slots), so a path between places searched before only walks
// the corridor (in the whole school most of a query's cost).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/nav/nav_types.h"

class NavMesh {
public:
    /// Most polygons one path crosses; a longer corridor ends as a partial path.
    static constexpr int kMaxCorridor = 1024;
    /// Largest grid Build accepts: cells across × cells deep (~50 bytes each while building), cells
    /// along either side, and cells of cellHeight from the lowest box to the highest.
    static constexpr int kMaxGridCells = 1 << 20;
    static constexpr int kMaxGridSide = 8192;
    static constexpr int kMaxGridLayers = 8000;  // Recast keeps span heights in 13 bits

    NavMesh();
    ~NavMesh();
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    /// Replaces the mesh. False with `error` set when Recast or Detour fails, nothing is walkable or
    /// the grid would be larger than the bounds above (then `tooLarge` is set, and nothing was
    /// allocated for it); the mesh is then empty.
    bool Build(const NavBuildInput& input, const NavBuildSettings& settings, std::string& error,
               bool* tooLarge = nullptr);
    void Clear();
    bool empty() const;
    /// The Detour mesh object (identity only: it changes exactly when the mesh is rebuilt).
    const void* handle() const;
    int polygonCount() const;
    /// Polygons whose area is `area` (0 = ground).
    int polygonCountInArea(int area) const;

    /// The mesh point nearest to `p` within the box `p ± extents`, on polygons whose flags meet
    /// `includeFlags`. False when there is none.
    bool Nearest(Vec3 p, Vec3 extents, uint16_t includeFlags, Vec3& out);
    /// Corners from `from` to `to` over polygons passing `includeFlags` (see the notes at the end).
    /// Writes at most `capacity` points; `truncated` tells whether the path went on past them.
    NavPathStatus FindPath(Vec3 from, Vec3 to, Vec3 extents, uint16_t includeFlags, Vec3* points,
                           int capacity, int& count, bool& truncated);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// Notes
// - The start snaps to the nearest open polygon; the destination snaps to the nearest polygon of any
//   area, so a destination inside a closed area gives Partial instead of a full path to the area's edge.
// - Partial: Detour reported DT_PARTIAL_RESULT or the corridor ends on another polygon than the
//   destination's; the points then lead to the reachable point nearest to the destination.
