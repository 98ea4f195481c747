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
#include <cstring>

#include "platform/log.h"
#include "platform/nav/nav_mesh.h"

static_assert(sizeof(Vec3) == 3 * sizeof(float), "Detour reads Vec3 arrays as float triples");

namespace {

// Keeps Recast's last error message; Recast's own timers stay off.
class BuildContext : public rcContext {
public:
    BuildContext() : rcContext(true) { enableTimer(false); }
    std::string lastError;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, static_cast<size_t>(len));
    }
};

struct RecastFree {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastFree>;

std::array<Vec3, 8> Corners(const NavBox& b) {
    std::array<Vec3, 8> c;
    for (int i = 0; i < 8; ++i) {
        const Vec3 s((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f, (i & 4) ? 1.0f : -1.0f);
        c[i] = b.center + b.rotation * (s * b.halfExtents);
    }
    return c;
}

// Twelve triangles of a box, each wound so that Recast's normal (v1 - v0) × (v2 - v0) points out of it:
// the slope test then sees the top faces as floor and the sides as walls.
void AppendBox(const NavBox& b, unsigned char area, std::vector<float>& verts, std::vector<int>& tris,
               std::vector<unsigned char>& areas) {
    // Faces by corner index (bit 0: +x, bit 1: +y, bit 2: +z), with the local axis they face.
    struct Face {
        int a, b, c, d;
        int axis;
        float sign;
    };
    static constexpr Face kFaces[6] = {
        {0, 2, 6, 4, 0, -1}, {1, 3, 7, 5, 0, 1},  {0, 1, 5, 4, 1, -1},
        {2, 3, 7, 6, 1, 1},  {0, 1, 3, 2, 2, -1}, {4, 5, 7, 6, 2, 1},
    };
    const auto c = Corners(b);
    const int base = static_cast<int>(verts.size() / 3);
    for (const Vec3& v : c) verts.insert(verts.end(), {v.x, v.y, v.z});
    for (const Face& f : kFaces) {
        const Vec3 out = b.rotation[f.axis] * f.sign;
        const int quad[2][3] = {{f.a, f.b, f.c}, {f.a, f.c, f.d}};
        for (const auto& t : quad) {
            const Vec3 n = glm::cross(c[t[1]] - c[t[0]], c[t[2]] - c[t[0]]);
            const bool flip = glm::dot(n, out) < 0;
            tris.insert(tris.end(), {base + t[0], base + (flip ? t[2] : t[1]), base + (flip ? t[1] : t[2])});
            areas.push_back(area);
        }
    }
}

float Cross2(Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The footprint of a box seen from above: the convex hull of its corners (monotone chain).
int Footprint(const std::array<Vec3, 8>& corners, std::array<Vec2, 16>& hull) {
    std::array<Vec2, 8> p;
    for (int i = 0; i < 8; ++i) p[i] = {corners[i].x, corners[i].z};
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    int k = 0;
    for (int i = 0; i < 8; ++i) {
        while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    for (int i = 6, lower = k + 1; i >= 0; --i) {
        while (k >= lower && Cross2(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    return k - 1;  // the last point repeats the first
}

}  // namespace

struct NavMesh::Impl {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;     // include flags set per query
    dtQueryFilter anyFilter;  // every polygon, for destinations
    std::array<dtPolyRef, kMaxCorridor> corridor{};

    ~Impl() { Free(); }
    void Free() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
    }
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) { impl_->anyFilter.setIncludeFlags(0xffff); }
NavMesh::~NavMesh() = default;

void NavMesh::Clear() { impl_->Free(); }
bool NavMesh::empty() const { return impl_->mesh == nullptr; }
const void* NavMesh::handle() const { return impl_->mesh; }

int NavMesh::polygonCount() const { return polygonCountInArea(-1); }

int NavMesh::polygonCountInArea(int area) const {
    const dtNavMesh* m = impl_->mesh;
    if (!m) return 0;
    int n = 0;
    for (int t = 0; t < m->getMaxTiles(); ++t) {
        const dtMeshTile* tile = m->getTile(t);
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
    std::vector<float> verts;
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    int vertexCount() const { return static_cast<int>(verts.size() / 3); }
    int triangleCount() const { return static_cast<int>(areas.size()); }
};

Geometry MakeGeometry(rcContext& ctx, const NavBuildInput& input, const NavBuildSettings& s) {
    Geometry g;
    const size_t boxes = input.floors.size() + input.walls.size();
    g.verts.reserve(boxes * 24);
    g.tris.reserve(boxes * 36);
    g.areas.reserve(boxes * 12);
    for (const NavBox& b : input.floors) AppendBox(b, RC_NULL_AREA, g.verts, g.tris, g.areas);
    rcMarkWalkableTriangles(&ctx, s.maxSlope, g.verts.data(), g.vertexCount(), g.tris.data(),
                            g.triangleCount(), g.areas.data());
    for (const NavBox& b : input.walls) AppendBox(b, RC_NULL_AREA, g.verts, g.tris, g.areas);
    return g;
}

// Recast's settings in voxels, and the box the grid covers.
rcConfig MakeConfig(const NavBuildSettings& s, const Geometry& g) {
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Recast counts in voxels: round clearances up and the climb down, so no agent is promised more
    // (with a little slack, so 0.3 / 0.1 stays 3 whichever way the division rounds).
    constexpr float kSlack = 1e-3f;
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch - kSlack)));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch + kSlack));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs - kSlack));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    rcCalcBounds(g.verts.data(), g.vertexCount(), cfg.bmin, cfg.bmax);
    // Recast rounds a surface up to the next voxel boundary, so a floor lying exactly on one would float
    // a whole cell high. A whole-metre base nudged up by a hair puts such floors (y = 0 above all) just
    // under a boundary: the mesh then lies on them.
    cfg.bmin[1] = std::floor(cfg.bmin[1]) - 1.0f + 0.01f * cfg.ch;
    cfg.bmax[1] += 1.0f;
    cfg.borderSize = 0;
    return cfg;
}

// Sizes the grid in doubles before Recast allocates it: memory grows with cells across × cells deep
// (about 50 bytes each), and a huge floor would overflow Recast's int sizes.
bool SizeGrid(const Geometry& g, rcConfig& cfg, std::string& error) {
    for (float v : g.verts)
        if (!std::isfinite(v)) {
            error = "a floor or wall box has no finite position or size";
            return false;
        }
    double cells[3];
    for (int i = 0; i < 3; ++i) {
        cells[i] = std::ceil((static_cast<double>(cfg.bmax[i]) - cfg.bmin[i]) / (i == 1 ? cfg.ch : cfg.cs));
    }
    if (cells[0] * cells[2] > NavMesh::kMaxGridCells || cells[0] > NavMesh::kMaxGridSide ||
        cells[2] > NavMesh::kMaxGridSide) {
        error = Format(
            "the floors span %.0f x %.0f cells of %g m, more than the %d cells (%d a side) a mesh may have: "
            "raise cellSize or make the floors smaller",
            cells[0], cells[2], static_cast<double>(cfg.cs), NavMesh::kMaxGridCells, NavMesh::kMaxGridSide);
        return false;
    }
    if (cells[1] > NavMesh::kMaxGridLayers) {
        error =
            Format("the floors and walls span %.0f cells of %g m in height, more than %d: raise cellHeight",
                   cells[1], static_cast<double>(cfg.ch), NavMesh::kMaxGridLayers);
        return false;
    }
    cfg.width = static_cast<int>(cells[0]);
    cfg.height = static_cast<int>(cells[2]);
    return true;
}

RecastPtr<rcHeightfield> Rasterize(rcContext& ctx, const rcConfig& cfg, const Geometry& g) {
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
        !rcRasterizeTriangles(&ctx, g.verts.data(), g.vertexCount(), g.tris.data(), g.areas.data(),
                              g.triangleCount(), *solid, cfg.walkableClimb))
        return nullptr;
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    return solid;
}

// Closed areas get their own id before regions form, so no polygon straddles an area's edge.
void MarkAreas(rcContext& ctx, const std::vector<NavBuildInput::Area>& areas, rcCompactHeightfield& chf) {
    for (const NavBuildInput::Area& a : areas) {
        const auto corners = Corners(a.box);
        std::array<Vec2, 16> hull;
        const int n = Footprint(corners, hull);
        if (n < 3) continue;
        float poly[16 * 3];
        float hmin = corners[0].y, hmax = corners[0].y;
        for (const Vec3& c : corners) hmin = std::min(hmin, c.y), hmax = std::max(hmax, c.y);
        for (int i = 0; i < n; ++i) {
            poly[i * 3 + 0] = hull[i].x;
            poly[i * 3 + 1] = hmin;
            poly[i * 3 + 2] = hull[i].y;
        }
        rcMarkConvexPolyArea(&ctx, poly, n, hmin, hmax, static_cast<unsigned char>(a.id), chf);
    }
}

// Recast leaves flags at 0, which every filter rejects: flag each polygon with its area's bit.
void FlagPolygons(rcPolyMesh& pmesh) {
    for (int i = 0; i < pmesh.npolys; ++i) {
        const unsigned char area = pmesh.areas[i] == RC_WALKABLE_AREA ? 0 : pmesh.areas[i];
        pmesh.areas[i] = area;
        pmesh.flags[i] = NavAreaFlag(area);
    }
}

// The Detour mesh and its query object from Recast's polygons.
bool CreateDetourMesh(const rcPolyMesh& pmesh, const rcPolyMeshDetail& dmesh, const NavBuildSettings& s,
                      dtNavMesh*& outMesh, dtNavMeshQuery*& outQuery, std::string& error) {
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
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    rcVcopy(params.bmin, pmesh.bmin);
    rcVcopy(params.bmax, pmesh.bmax);
    params.cs = pmesh.cs;
    params.ch = pmesh.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) {
        error = "Detour mesh data failed (too many vertices?)";
        return false;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        dtFreeNavMesh(mesh);
        error = "Detour mesh init failed";
        return false;
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, 2048))) {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        error = "Detour query init failed";
        return false;
    }
    outMesh = mesh;
    outQuery = query;
    return true;
}

}  // namespace

// Each step frees what the one before it no longer needs; a failed step names itself and Recast's
// last error.
bool NavMesh::Build(const NavBuildInput& input, const NavBuildSettings& s, std::string& error,
                    bool* tooLarge) {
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
    if (cfg.walkableRadius > 0 && !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail("erosion");
    MarkAreas(ctx, input.areas, *chf);
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("regions");
    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return fail("contours");
    RecastPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
    RecastPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh");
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
    m.filter.setIncludeFlags(includeFlags);
    dtPolyRef ref = 0;
    Vec3 nearest = p;
    if (dtStatusFailed(m.query->findNearestPoly(&p.x, &extents.x, &m.filter, &ref, &nearest.x)) || !ref)
        return false;
    out = nearest;
    return true;
}

NavPathStatus NavMesh::FindPath(Vec3 from, Vec3 to, Vec3 extents, uint16_t includeFlags, Vec3* points,
                                int capacity, int& count, bool& truncated) {
    count = 0;
    truncated = false;
    Impl& m = *impl_;
    if (!m.query || capacity <= 0) return NavPathStatus::None;
    m.filter.setIncludeFlags(includeFlags);
    dtPolyRef startRef = 0, endRef = 0;
    Vec3 start = from, end = to;
    if (dtStatusFailed(m.query->findNearestPoly(&from.x, &extents.x, &m.filter, &startRef, &start.x)) ||
        !startRef)
        return NavPathStatus::None;
    if (dtStatusFailed(m.query->findNearestPoly(&to.x, &extents.x, &m.anyFilter, &endRef, &end.x)) || !endRef)
        return NavPathStatus::None;

    int polys = 0;
    const dtStatus st = m.query->findPath(startRef, endRef, &start.x, &end.x, &m.filter, m.corridor.data(),
                                          &polys, kMaxCorridor);
    if (dtStatusFailed(st) || polys == 0) return NavPathStatus::None;
    // An unreachable goal still "succeeds" with a corridor to the nearest reachable polygon.
    const bool partial = (st & DT_PARTIAL_RESULT) != 0 || m.corridor[polys - 1] != endRef;
    if (partial) {
        Vec3 closest = end;
        m.query->closestPointOnPoly(m.corridor[polys - 1], &end.x, &closest.x, nullptr);
        end = closest;
    }
    const dtStatus sst = m.query->findStraightPath(&start.x, &end.x, m.corridor.data(), polys, &points[0].x,
                                                   nullptr, nullptr, &count, capacity, 0);
    if (dtStatusFailed(sst) || count == 0) {
        count = 0;
        return NavPathStatus::None;
    }
    truncated = (sst & DT_BUFFER_TOO_SMALL) != 0;
    return partial ? NavPathStatus::Partial : NavPathStatus::Full;
}
