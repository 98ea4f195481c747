// NavMesh over Recast (build) and Detour (queries), native builds.
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/log.h"
#include "platform/nav/nav_build_geometry.h"
#include "platform/nav/nav_mesh.h"

// FindPath passes &points[0].x, and Detour writes corners there as consecutive floats, so any
// padding in Vec3 would shift every corner after the first.
static_assert(sizeof(Vec3) == 3 * sizeof(float), "Detour reads Vec3 arrays as float triples");

namespace {

// Keeps Recast's last error message; Recast's own timers stay off.
class BuildContext : public rcContext {
public:
    // The base constructor's true switches on logging as well as timers; doLog is only called
    // while logging is on.
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(len));
    }
};

// One deleter with an overload per Recast type, so each early return in Build releases whatever
// exists by then through Recast's own free functions.
struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

}  // namespace

// The answers of recent nearest-polygon searches: one is a pure function of the mesh and its inputs,
// and the same points are searched again and again (every walker's destinations are the same few
// places, and it sets out again from where its last path ended). Direct-mapped on the inputs' bits.
class SnapMemo {
public:
    // An entry with used set and ref 0 is a remembered miss: that search ran and found nothing, so
    // it is not run again.
    struct Entry {
        bool used = false;
        uint16_t flags = 0;
        Vec3 point{0};
        Vec3 extents{0};
        dtPolyRef ref = 0;  // 0: no polygon there
        Vec3 nearest{0};
    };
    static constexpr size_t kSize = 256;

    // Returns the one slot these inputs map to, which may be empty or hold another search's
    // answer; the caller must check Holds before reading it and may overwrite it.
    Entry& Slot(const Vec3& point, const Vec3& extents, uint16_t flags) {
        uint32_t h = 2166136261u ^ flags;
        for (const float f : {point.x, point.y, point.z, extents.x, extents.y, extents.z})
            h = (h ^ BitsOf(f)) * 16777619u;
        // The index keeps only the low 8 bits of h, while floats such as 1.0 and 2.0 differ only
        // in their high bits, which the multiplication never carries downwards. Folding the upper
        // half in keeps such points from all landing in one slot.
        return entries_[(h ^ (h >> 16)) % kSize];
    }
    // Compares the full inputs, not the hash, because different searches can share a slot. The
    // flags count too: the same point can snap to another polygon under another filter.
    static bool Holds(const Entry& e, const Vec3& point, const Vec3& extents, uint16_t flags) {
        return e.used && e.flags == flags && SameBits(e.point, point) && SameBits(e.extents, extents);
    }
    void Forget() { entries_.fill(Entry{}); }

private:
    std::array<Entry, kSize> entries_{};
};

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;     // include flags set per query
    dtQueryFilter anyFilter;  // every polygon, for destinations
    // Scratch for FindPath, overwritten by each call. Together with the shared filter and the memo
    // it means that one NavMesh can serve only one query at a time.
    std::array<dtPolyRef, kMaxCorridor> corridor{};
    SnapMemo snaps;  // for this mesh

    ~Impl() { Free(); }
    // Works on an empty Impl too, as Detour's free functions accept null. The query goes first
    // because it points into the mesh, and the memo is emptied because its polygon refs mean
    // nothing in another mesh.
    void Free() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
        snaps.Forget();
    }
    /// findNearestPoly over the polygons `includeFlags` passes; false (and `ref` 0) when it finds none.
    bool Nearest(const Vec3& p, const Vec3& extents, uint16_t includeFlags, dtPolyRef& ref, Vec3& out) {
        SnapMemo::Entry& e = snaps.Slot(p, extents, includeFlags);
        if (!SnapMemo::Holds(e, p, extents, includeFlags)) {
            // anyFilter is only ever given the flags it already has, so it keeps passing all
            // flags, which FindPath relies on when it reads them back for the destination.
            dtQueryFilter& f = includeFlags == anyFilter.getIncludeFlags() ? anyFilter : filter;
            f.setIncludeFlags(includeFlags);
            // The key is stored before the search, so a failure is remembered as well. Both it and
            // a search that succeeds without finding a polygon leave ref at 0.
            e.used = true;
            e.flags = includeFlags;
            e.point = p;
            e.extents = extents;
            e.ref = 0;
            e.nearest = p;
            if (dtStatusFailed(query->findNearestPoly(&p.x, &extents.x, &f, &e.ref, &e.nearest.x))) e.ref = 0;
        }
        ref = e.ref;
        // On a miss `out` keeps the caller's value.
        if (ref) out = e.nearest;
        return ref != 0;
    }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) { impl_->anyFilter.setIncludeFlags(0xffff); }
NavMesh::~NavMesh() = default;

void NavMesh::Clear() { impl_->Free(); }
bool NavMesh::empty() const { return impl_->mesh == nullptr; }
const void* NavMesh::handle() const { return impl_->mesh; }

// A negative area matches every polygon.
int NavMesh::polygonCount() const { return polygonCountInArea(-1); }

int NavMesh::polygonCountInArea(int area) const {
    const dtNavMesh* m = impl_->mesh;
    if (!m) return 0;
    int n = 0;
    for (int t = 0; t < m->getMaxTiles(); ++t) {
        const dtMeshTile* tile = m->getTile(t);
        // Tile slots that hold no tile have no header.
        if (!tile || !tile->header) continue;
        for (int i = 0; i < tile->header->polyCount; ++i)
            if (area < 0 || tile->polys[i].getArea() == area) ++n;
    }
    return n;
}

// --- building ---------------------------------------------------------------------------------------

namespace {

// Triangles for Recast: floors marked walkable by slope, walls never walkable.
struct Geometry {
    NavTriangles mesh;
    std::vector<unsigned char> areas;
    int vertexCount() const { return static_cast<int>(mesh.verts.size() / 3); }
    int triangleCount() const { return static_cast<int>(areas.size()); }
};

// Every triangle starts as not walkable, and Recast is shown only the first floorTris of them,
// which works because NavBuildTriangles puts floors first. With one level floor and two walls
// there are 36 triangles: 12 are tested, the floor's two top ones become walkable and the 24 wall
// triangles stay as they are.
Geometry MakeGeometry(rcContext& ctx, const NavBuildInput& input, const NavBuildSettings& s) {
    Geometry g{NavBuildTriangles(input), {}};
    g.areas.assign(g.mesh.tris.size() / 3, RC_NULL_AREA);
    rcMarkWalkableTriangles(&ctx, s.maxSlope, g.mesh.verts.data(), g.vertexCount(), g.mesh.tris.data(),
                            g.mesh.floorTris, g.areas.data());
    return g;
}

// Recast's settings in voxels, and the box the grid covers (shared with the web build).
rcConfig MakeConfig(const NavBuildSettings& s, const Geometry& g) {
    const NavGrid grid = NavBuildGrid(s, g.mesh);
    // Width and height stay 0 here, although the grid has them; SizeGrid must run before the
    // config reaches Rasterize.
    rcConfig cfg{};
    cfg.cs = grid.cs;
    cfg.ch = grid.ch;
    cfg.walkableSlopeAngle = grid.walkableSlopeAngle;
    cfg.walkableHeight = grid.walkableHeight;
    cfg.walkableClimb = grid.walkableClimb;
    cfg.walkableRadius = grid.walkableRadius;
    cfg.maxEdgeLen = grid.maxEdgeLen;
    cfg.maxSimplificationError = grid.maxSimplificationError;
    cfg.minRegionArea = grid.minRegionArea;
    cfg.mergeRegionArea = grid.mergeRegionArea;
    // Taken from Detour itself, which refuses polygons with more vertices than this.
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = grid.detailSampleDist;
    cfg.detailSampleMaxError = grid.detailSampleMaxError;
    for (int i = 0; i < 3; ++i) {
        cfg.bmin[i] = grid.bmin[i];
        cfg.bmax[i] = grid.bmax[i];
    }
    // The whole level is a single tile, so no border is needed for matching up neighbours.
    cfg.borderSize = 0;
    return cfg;
}

// Sizes the grid before Recast allocates it (the bounds are shared with the web build).
bool SizeGrid(const Geometry& g, rcConfig& cfg, std::string& error) {
    return NavSizeGrid(g.mesh.verts, Vec3(cfg.bmin[0], cfg.bmin[1], cfg.bmin[2]),
                       Vec3(cfg.bmax[0], cfg.bmax[1], cfg.bmax[2]), cfg.cs, cfg.ch, cfg.width, cfg.height,
                       error);
}

// Turns the triangles into columns of solid spans and removes the tops an agent cannot stand on.
// Returns null when allocation or rasterizing fails.
RecastPtr<rcHeightfield> Rasterize(rcContext& ctx, const rcConfig& cfg, const Geometry& g) {
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rcRasterizeTriangles(&ctx, g.mesh.verts.data(), g.vertexCount(), g.mesh.tris.data(), g.areas.data(),
                              g.triangleCount(), *solid, cfg.walkableClimb))
        return nullptr;
    // Must come before the ledge filter, since it can make rejected spans walkable again. It lets
    // agents step onto low obstacles, even wall boxes: with a climb of 0.3 m and 0.1 m cells (3
    // voxels), a top 2 voxels above walkable floor becomes walkable.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    return solid;
}

// Closed areas get their own id before regions form, so no polygon straddles an area's edge.
void MarkAreas(rcContext& ctx, const NavBuildInput& input, rcCompactHeightfield& chf) {
    for (const NavAreaOutline& o : NavBuildAreaOutlines(input)) {
        float poly[16 * 3];
        for (int i = 0; i < o.count; ++i) {
            const Vec3& p = o.points[static_cast<size_t>(i)];
            poly[i * 3 + 0] = p.x;
            poly[i * 3 + 1] = p.y;
            poly[i * 3 + 2] = p.z;
        }
        // Only cells that are still walkable and whose floor height lies between hmin and hmax
        // take the id. Where two areas overlap, the later one in the input wins.
        rcMarkConvexPolyArea(&ctx, poly, o.count, o.hmin, o.hmax, static_cast<unsigned char>(o.id), chf);
    }
}

// Recast leaves flags at 0, which every filter rejects: flag each polygon with its area's bit.
void FlagPolygons(rcPolyMesh& pmesh) {
    for (int i = 0; i < pmesh.npolys; ++i) {
        // Recast's walkable value becomes 0, the number polygonCountInArea uses for ground, while
        // closed areas keep their id. An area id equal to RC_WALKABLE_AREA would therefore turn
        // into ground.
        const unsigned char area = pmesh.areas[i] == RC_WALKABLE_AREA ? 0 : pmesh.areas[i];
        pmesh.areas[i] = area;
        pmesh.flags[i] = NavAreaFlag(area);
    }
}

// The Detour mesh and its query object from Recast's polygons.
bool CreateDetourMesh(const rcPolyMesh& pmesh, const rcPolyMeshDetail& dmesh, const NavBuildSettings& s,
                      dtNavMesh*& outMesh, dtNavMeshQuery*& outQuery, std::string& error) {
    // Zeroed, so the fields not set below, off-mesh connections among them, stay empty.
    dtNavMeshCreateParams params{};
    params.verts = pmesh.verts;
    params.vertCount = pmesh.nverts;
    params.polys = pmesh.polys;
    params.polyAreas = pmesh.areas;
    params.polyFlags = pmesh.flags;
    params.polyCount = pmesh.npolys;
    params.nvp = pmesh.nvp;
    params.detailMeshes = dmesh.meshes;
    params.detailVerts = dmesh.verts;
    params.detailVertsCount = dmesh.nverts;
    params.detailTris = dmesh.tris;
    params.detailTriCount = dmesh.ntris;
    // These three are in metres, unlike the voxel counts of the same names in rcConfig.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh.bmin);
    rcVcopy(params.bmax, pmesh.bmax);
    params.cs = pmesh.cs;
    params.ch = pmesh.ch;
    // The tree lets findNearestPoly look up the polygons near a box instead of testing them all.
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "Detour mesh data failed (too many vertices?)";
        return false;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns `data` once init succeeds. Until then it has to be
    // freed here; afterwards, as in the query's failure below, freeing the mesh releases it too.
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        error = "Detour mesh init failed";
        return false;
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // 2048 is the number of search nodes a query may use. A search that runs out of them ends with
    // a partial result, so FindPath can report Partial on a very large mesh even for a reachable
    // goal.
    if (!query || dtStatusFailed(query->init(mesh, 2048))) {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        error = "Detour query init failed";
        return false;
    }
    // Set only after everything has succeeded, so a failed build leaves the null pointers from
    // Clear in place.
    outMesh = mesh;
    outQuery = query;
    return true;
}

}  // namespace

// Each step frees what the one before it no longer needs; a failed step names itself and Recast's
// last error.
bool NavMesh::Build(const NavBuildInput& input, const NavBuildSettings& s, std::string& error,
                    bool* tooLarge) {
    // Clearing before any check is what makes every failure below leave the mesh empty rather than
    // the old one in use.
    Clear();
    if (tooLarge) *tooLarge = false;
    if (input.floors.empty()) {
        error = "no floor colliders";
        return false;
    }
    BuildContext ctx;
    auto fail = [&](const char* step) {
        error = std::string(step) + " failed" + (ctx.lastError.empty() ? "" : ": " + ctx.lastError);
        return false;
    };
    const Geometry geometry = MakeGeometry(ctx, input, s);
    rcConfig cfg = MakeConfig(s, geometry);
    if (!SizeGrid(geometry, cfg, error)) {
        if (tooLarge) *tooLarge = true;
        return false;
    }
    RecastPtr<rcHeightfield> solid = Rasterize(ctx, cfg, geometry);
    if (!solid) return fail("rasterizing");
    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compact heightfield");
    solid.reset();
    // Pulls the walkable area back from walls and edges by the agent's radius, so a path can be
    // followed by the agent's centre. A radius of 0.3 m at 0.2 m cells rounds up to 2 cells, a
    // margin of 0.4 m.
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail("erosion");
    MarkAreas(ctx, input, *chf);
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
    // Isolated patches below minRegionArea are dropped: 64 cells, which at 0.2 m cells is 2.56 m².
    // A small platform that nothing connects to may thus get no mesh.
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("regions");
    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("contours");
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    // Samples heights from the compact heightfield again, which is why chf has to live this long.
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh");
    // Recast counts an empty result as success, and Detour would then refuse it with a misleading
    // message about vertices.
    if (pmesh->npolys == 0) {
        error = "nothing walkable";
        return false;
    }
    FlagPolygons(*pmesh);
    return CreateDetourMesh(*pmesh, *dmesh, s, impl_->mesh, impl_->query, error);
}

bool NavMesh::Nearest(Vec3 p, Vec3 extents, uint16_t includeFlags, Vec3& out) {
    Impl& m = *impl_;
    if (!m.query) return false;
    dtPolyRef ref = 0;
    return m.Nearest(p, extents, includeFlags, ref, out);
}

// Snaps both ends to polygons, searches for a corridor of polygons between them, then pulls a
// straight line through the corridor to get the corners. With None, count is 0.
NavPathStatus NavMesh::FindPath(Vec3 from, Vec3 to, Vec3 extents, uint16_t includeFlags, Vec3* points,
                                int capacity, int& count, bool& truncated) {
    count = 0;
    truncated = false;
    Impl& m = *impl_;
    if (!m.query || capacity <= 0) return NavPathStatus::None;
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 start = from, end = to;
    if (!m.Nearest(from, extents, includeFlags, startRef, start)) return NavPathStatus::None;
    if (!m.Nearest(to, extents, m.anyFilter.getIncludeFlags(), endRef, end)) return NavPathStatus::None;
    // Has to be set here even though Nearest sets it too: when the start comes from the memo,
    // Nearest leaves the filter untouched and it still holds an earlier query's flags.
    m.filter.setIncludeFlags(includeFlags);

    int polys = 0;
    const dtStatus st = m.query->findPath(startRef, endRef, &start.x, &end.x, &m.filter, m.corridor.data(),
                                          &polys, kMaxCorridor);
    if (dtStatusFailed(st) || polys == 0) return NavPathStatus::None;
    // An unreachable goal still "succeeds" with a corridor to the nearest reachable polygon.
    const bool partial = (st & DT_PARTIAL_RESULT) != 0 || m.corridor[polys - 1] != endRef;
    // Comparing the last polygon also catches a corridor cut off at kMaxCorridor entries.
    if (partial) {
        Vec3 closest = end;
        // The end must lie on the corridor's last polygon, or the line would aim for a goal the
        // corridor never reaches. If the call fails, `closest` still holds the old end.
        m.query->closestPointOnPoly(m.corridor[polys - 1], &end.x, &closest.x, nullptr);
        end = closest;
    }
    const dtStatus sst = m.query->findStraightPath(&start.x, &end.x, m.corridor.data(), polys, &points[0].x,
                                                   nullptr, nullptr, &count, capacity, 0);
    if (dtStatusFailed(sst) || count == 0) {
        count = 0;
        return NavPathStatus::None;
    }
    // Independent of the status: a path can be Full and truncated at once, as the status judges
    // the corridor and this flag the room in `points`. The caller then holds only the first
    // corners.
    truncated = (sst & DT_BUFFER_TOO_SMALL) != 0;
    return partial ? NavPathStatus::Partial : NavPathStatus::Full;
}
