// NavMesh in a browser: the same Recast/Detour as the desktop, as the page's wasm module, reached through
// the page's bridge (web/nav.mjs, put on Module.schoolNav before main runs). The geometry and the grid
// come from nav_build_geometry, so both targets feed Recast the same numbers.
#include <emscripten/emscripten.h>

#include "platform/nav/nav_build_geometry.h"
#include "platform/nav/nav_mesh.h"

// clang-format off
// Builds mesh `id` (replacing one it had). `grid`: NavGrid's fields in order, then the agent's height,
// radius and climb [m]. `areas`: per area id, count, hmin, hmax, then count x, y, z. Fills `areaCounts`
// (16 ints) and returns 1, or returns 0 with the reason in `error` (256 bytes).
EM_JS(int, school_nav_build, (int id, const float* verts, int vertFloats, const int* tris, int triInts,
                              int floorTris, const float* areas, int areaFloats, const float* grid,
                              int* areaCounts, char* error), {
    const nav = Module.schoolNav;
    if (!nav) { stringToUTF8("the page loaded no navigation module", error, 256); return 0; }
    nav.meshes = nav.meshes || new Map();
    if (nav.meshes.has(id)) { nav.destroyNavMesh(nav.meshes.get(id)); nav.meshes.delete(id); }
    const f = HEAPF32.subarray(grid >> 2, (grid >> 2) + 25);
    const config = {
        cs: f[0], ch: f[1], walkableSlopeAngle: f[2], walkableHeight: f[3], walkableClimb: f[4],
        walkableRadius: f[5], maxEdgeLen: f[6], maxSimplificationError: f[7], minRegionArea: f[8],
        mergeRegionArea: f[9], maxVertsPerPoly: f[10], detailSampleDist: f[11], detailSampleMaxError: f[12],
        bmin: [f[13], f[14], f[15]], bmax: [f[16], f[17], f[18]], width: f[19], height: f[20],
        agentHeight: f[21], agentRadius: f[22], agentClimb: f[23],
    };
    const outlines = [];
    const a = HEAPF32.subarray(areas >> 2, (areas >> 2) + areaFloats);
    for (let i = 0; i < a.length;) {
        // Each outline is a record of 4 + n * 3 floats, so the step to the next one depends on the
        // count read here: with 4 corners a record is 16 floats long and the next starts at i +
        // 16. NavMesh::Build writes this layout, and the two must change together. slice copies
        // the corners out of the heap.
        const n = a[i + 1];
        outlines.push({ id: a[i], hmin: a[i + 2], hmax: a[i + 3], poly: a.slice(i + 4, i + 4 + n * 3) });
        i += 4 + n * 3;
    }
    const result = nav.buildNavMesh({
        verts: HEAPF32.slice(verts >> 2, (verts >> 2) + vertFloats),
        tris: HEAP32.slice(tris >> 2, (tris >> 2) + triInts),
        floorTris: floorTris, areas: outlines }, config);
    if (result.error) { stringToUTF8(result.error, error, 256); return 0; }
    nav.meshes.set(id, result.mesh);
    for (let i = 0; i < 16; i++) HEAP32[(areaCounts >> 2) + i] = result.areaCounts[i];
    return 1;
});

// An id without a mesh is ignored, also when the page has no navigation module or nothing was
// built yet. The mesh is destroyed before its entry is deleted, because the map holds the
// reference that destroying it needs.
EM_JS(void, school_nav_free, (int id), {
    const nav = Module.schoolNav;
    if (!nav || !nav.meshes || !nav.meshes.has(id)) return;
    nav.destroyNavMesh(nav.meshes.get(id));
    nav.meshes.delete(id);
});

// `io`: in p, extents (6 floats); out the point (3 floats). 1 when found.
EM_JS(int, school_nav_nearest, (int id, float* io, int flags), {
    const mesh = Module.schoolNav.meshes.get(id);
    const f = HEAPF32.subarray(io >> 2, (io >> 2) + 6);
    const p = Module.schoolNav.nearest(mesh, { x: f[0], y: f[1], z: f[2] }, { x: f[3], y: f[4], z: f[5] }, flags);
    if (!p) return 0;
    f[0] = p.x; f[1] = p.y; f[2] = p.z;
    return 1;
});

// `query`: from, to, extents (9 floats). Writes up to `capacity` points and returns status | truncated << 8
// | count << 9 (status: 0 full, 1 partial, 2 none).
EM_JS(int, school_nav_path, (int id, const float* query, int flags, float* points, int capacity, int maxCorridor), {
    const mesh = Module.schoolNav.meshes.get(id);
    const q = HEAPF32.subarray(query >> 2, (query >> 2) + 9);
    const r = Module.schoolNav.findPath(mesh, { x: q[0], y: q[1], z: q[2] }, { x: q[3], y: q[4], z: q[5] },
                                        { x: q[6], y: q[7], z: q[8] }, flags, capacity, maxCorridor);
    const out = points >> 2;
    for (let i = 0; i < r.points.length; i++) {
        // Points are packed as x, y, z float triples, the layout FindPath asserts for Vec3. The
        // loop runs to the length of the result, so the page's findPath has to keep to the
        // capacity it was given.
        HEAPF32[out + i * 3] = r.points[i].x;
        HEAPF32[out + i * 3 + 1] = r.points[i].y;
        HEAPF32[out + i * 3 + 2] = r.points[i].z;
    }
    return r.status | (r.truncated ? 256 : 0) | (r.points.length << 9);
});
// clang-format on

namespace {
// Ids start at 1 and are not reused, so two NavMesh objects never share an entry in the page's
// map.
int NextMeshId() {
    static int next = 0;  // names this process's meshes on the page's side
    return ++next;
}
}  // namespace

// The C++ half of a mesh. The polygons themselves live in the page's map under `id`; here are only
// the key, whether an entry exists, and the counts reported by the last successful build.
struct NavMesh::Impl {
    // Stays the same over rebuilds: a new mesh takes the place of the old one under the same key.
    int id = NextMeshId();
    bool built = false;
    int generation = 0;  // the handle: changes exactly when the mesh is rebuilt
    // Indexed by area id. The bridge writes it only when a build succeeds, so after a failed build
    // it keeps the zeros left by Clear.
    int areaCounts[16] = {};
};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
// The page's map would keep the mesh alive after this object is gone, so it has to be released
// explicitly.
NavMesh::~NavMesh() { Clear(); }

// Frees the page's mesh and zeroes the counts; without a mesh it returns at once, so repeated
// calls are harmless. The generation is left alone on purpose: resetting it would let the next
// build return a handle already given out for an older mesh.
void NavMesh::Clear() {
    if (!impl_->built) return;
    school_nav_free(impl_->id);
    impl_->built = false;
    for (int& c : impl_->areaCounts) c = 0;
}

bool NavMesh::empty() const { return !impl_->built; }

// The value is a number in pointer form, to be compared and never dereferenced. The first build
// gives 1, Clear gives nullptr, and the build after that gives 2.
const void* NavMesh::handle() const {
    return impl_->built ? reinterpret_cast<const void*>(static_cast<uintptr_t>(impl_->generation)) : nullptr;
}

// Sums the counts of all 16 areas, which gives 0 while there is no mesh.
int NavMesh::polygonCount() const {
    int n = 0;
    for (int c : impl_->areaCounts) n += c;
    return n;
}

// A negative area asks for the total, and an id of 16 or more gives 0 instead of reading past the
// array.
int NavMesh::polygonCountInArea(int area) const {
    if (area < 0) return polygonCount();
    return area < 16 ? impl_->areaCounts[area] : 0;
}

// Drops the old mesh first, so a failed build leaves the object empty and not with outdated
// polygons. `error` is written only on failure.
bool NavMesh::Build(const NavBuildInput& input, const NavBuildSettings& settings, std::string& error) {
    Clear();
    if (input.floors.empty()) {
        error = "no floor colliders";
        return false;
    }
    // The triangles come before the grid because NavBuildGrid takes them as input.
    const NavTriangles triangles = NavBuildTriangles(input);
    std::vector<float> areas;
    for (const NavAreaOutline& o : NavBuildAreaOutlines(input)) {
        // Flattens each outline to id, count, hmin, hmax and its corners, since the bridge can
        // only read plain numbers from the heap. An outline of 3 corners adds 4 + 9 = 13 floats.
        areas.insert(areas.end(), {static_cast<float>(o.id), static_cast<float>(o.count), o.hmin, o.hmax});
        for (int i = 0; i < o.count; ++i) {
            const Vec3& p = o.points[static_cast<size_t>(i)];
            areas.insert(areas.end(), {p.x, p.y, p.z});
        }
    }
    const NavGrid g = NavBuildGrid(settings, triangles);
    auto f = [](int v) { return static_cast<float>(v); };
    // The order is a contract with school_nav_build, which reads these by index: g.cs is f[0],
    // g.width is f[19] and settings.agentClimb is f[23]. A field inserted in the middle shifts all
    // that follow, and no type check would notice. Whole numbers travel as floats to fit in the
    // one array.
    const float grid[25] = {g.cs,
                            g.ch,
                            g.walkableSlopeAngle,
                            f(g.walkableHeight),
                            f(g.walkableClimb),
                            f(g.walkableRadius),
                            f(g.maxEdgeLen),
                            g.maxSimplificationError,
                            f(g.minRegionArea),
                            f(g.mergeRegionArea),
                            f(g.maxVertsPerPoly),
                            g.detailSampleDist,
                            g.detailSampleMaxError,
                            g.bmin.x,
                            g.bmin.y,
                            g.bmin.z,
                            g.bmax.x,
                            g.bmax.y,
                            g.bmax.z,
                            f(g.width),
                            f(g.height),
                            settings.agentHeight,
                            settings.agentRadius,
                            settings.agentClimb,
                            0};
    // The size must match the 256 that the bridge passes to stringToUTF8 as its limit, terminator
    // included.
    char reason[256] = {};
    if (!school_nav_build(impl_->id, triangles.verts.data(), static_cast<int>(triangles.verts.size()),
                          triangles.tris.data(), static_cast<int>(triangles.tris.size()), triangles.floorTris,
                          areas.data(), static_cast<int>(areas.size()), grid, impl_->areaCounts, reason)) {
        error = reason;
        return false;
    }
    // Reached only on success. The generation is raised from its initial 0 before anyone can ask
    // for the handle, so a built mesh never has a null one.
    impl_->built = true;
    ++impl_->generation;
    return true;
}

// Returns false without a mesh or when nothing is found, and leaves `out` untouched then. `io`
// serves both ways: the bridge overwrites its first three floats with the point found.
bool NavMesh::Nearest(Vec3 p, Vec3 extents, uint16_t includeFlags, Vec3& out) {
    if (!impl_->built) return false;
    float io[6] = {p.x, p.y, p.z, extents.x, extents.y, extents.z};
    if (!school_nav_nearest(impl_->id, io, includeFlags)) return false;
    out = Vec3(io[0], io[1], io[2]);
    return true;
}

// `points` must have room for `capacity` entries. Whenever the result is None, count is 0 and
// truncated is false.
NavPathStatus NavMesh::FindPath(Vec3 from, Vec3 to, Vec3 extents, uint16_t includeFlags, Vec3* points,
                                int capacity, int& count, bool& truncated) {
    count = 0;
    truncated = false;
    // This also keeps &points[0] below from being formed for an empty buffer, and the bridge from
    // looking up an id that has no mesh.
    if (!impl_->built || capacity <= 0) return NavPathStatus::None;
    static_assert(sizeof(Vec3) == 3 * sizeof(float), "the bridge writes Vec3 arrays as float triples");
    const float query[9] = {from.x, from.y, from.z, to.x, to.y, to.z, extents.x, extents.y, extents.z};
    // Everything but the points comes back in one int. A partial, truncated path of 5 points is 1
    // | 256 | 5 << 9 = 2817; below, 2817 & 0xff gives 1, the 256 bit is set, and 2817 >> 9 gives
    // 5.
    const int r = school_nav_path(impl_->id, query, includeFlags, &points[0].x, capacity, kMaxCorridor);
    const int status = r & 0xff;
    if (status == 2) return NavPathStatus::None;
    truncated = (r & 256) != 0;
    count = r >> 9;
    return status == 1 ? NavPathStatus::Partial : NavPathStatus::Full;
}
