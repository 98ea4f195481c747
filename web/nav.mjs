// The page's half of the navigation bridge: Recast builds the walkable mesh and Detour answers path
// queries, from the same library the desktop links, shipped prebuilt as wasm. The game's C++ calls these
// through thin EM_JS functions (src/platform/nav/nav_mesh_web.cpp), which also own the geometry and the
// settings, so both targets build the same mesh. Areas behind build sites get their own area id and the
// polygon flag 1 << area; a query passes the flags of the open areas.
import * as Recast from '@recast-navigation/core';

const DT_PARTIAL_RESULT = 1 << 6;
const DT_BUFFER_TOO_SMALL = 1 << 4;

export const PathStatus = { Full: 0, Partial: 1, None: 2 };

function vec(x, y, z) { return { x, y, z }; }

/// Builds a mesh. `geometry`: { verts: Float32Array, tris: Int32Array, floorTris, areas: [{ id, hmin,
/// hmax, poly: Float32Array }] }; `config`: Recast's numbers, already in voxels where Recast wants them.
/// Returns { mesh, areaCounts } or { error }.
export function buildNavMesh(geometry, config) {
  const ctx = new Recast.RecastBuildContext();
  const owned = [];
  const free = () => { for (const f of owned.reverse()) f(); ctx.destroy(); };
  const fail = (step) => {
    const log = ctx.logs.filter((l) => l.category === 3).map((l) => l.msg).pop();
    free();
    return { error: step + ' failed' + (log ? ': ' + log : '') };
  };
  const verts = new Recast.VerticesArray();
  verts.copy(geometry.verts);
  const tris = new Recast.TrianglesArray();
  tris.copy(geometry.tris);
  const areas = new Recast.TriangleAreasArray();
  owned.push(() => verts.destroy(), () => tris.destroy(), () => areas.destroy());
  const nv = geometry.verts.length / 3;
  const nt = geometry.tris.length / 3;
  areas.copy(new Uint8Array(nt));
  Recast.markWalkableTriangles(ctx, config.walkableSlopeAngle, verts, nv, tris, geometry.floorTris, areas);

  const solid = Recast.allocHeightfield();
  owned.push(() => Recast.freeHeightfield(solid));
  if (!Recast.createHeightfield(ctx, solid, config.width, config.height, config.bmin, config.bmax, config.cs,
                                config.ch))
    return fail('heightfield');
  if (!Recast.rasterizeTriangles(ctx, verts, nv, tris, areas, nt, solid, config.walkableClimb))
    return fail('rasterizing');
  Recast.filterLowHangingWalkableObstacles(ctx, config.walkableClimb, solid);
  Recast.filterLedgeSpans(ctx, config.walkableHeight, config.walkableClimb, solid);
  Recast.filterWalkableLowHeightSpans(ctx, config.walkableHeight, solid);

  const chf = Recast.allocCompactHeightfield();
  owned.push(() => Recast.freeCompactHeightfield(chf));
  if (!Recast.buildCompactHeightfield(ctx, config.walkableHeight, config.walkableClimb, solid, chf))
    return fail('compact heightfield');
  if (config.walkableRadius > 0 && !Recast.erodeWalkableArea(ctx, config.walkableRadius, chf))
    return fail('erosion');
  // Closed areas get their own id before regions form, so no polygon straddles an area's edge.
  for (const a of geometry.areas) {
    const poly = new Recast.FloatArray();
    poly.copy(a.poly);
    Recast.markConvexPolyArea(ctx, poly, a.poly.length / 3, a.hmin, a.hmax, a.id, chf);
    poly.destroy();
  }
  if (!Recast.buildDistanceField(ctx, chf)) return fail('distance field');
  if (!Recast.buildRegions(ctx, chf, 0, config.minRegionArea, config.mergeRegionArea)) return fail('regions');
  const contours = Recast.allocContourSet();
  owned.push(() => Recast.freeContourSet(contours));
  if (!Recast.buildContours(ctx, chf, config.maxSimplificationError, config.maxEdgeLen, contours,
                            Recast.Recast.RC_CONTOUR_TESS_WALL_EDGES))
    return fail('contours');
  const pmesh = Recast.allocPolyMesh();
  owned.push(() => Recast.freePolyMesh(pmesh));
  if (!Recast.buildPolyMesh(ctx, contours, config.maxVertsPerPoly, pmesh)) return fail('polygon mesh');
  const dmesh = Recast.allocPolyMeshDetail();
  owned.push(() => Recast.freePolyMeshDetail(dmesh));
  if (!Recast.buildPolyMeshDetail(ctx, pmesh, chf, config.detailSampleDist, config.detailSampleMaxError, dmesh))
    return fail('detail mesh');
  if (pmesh.npolys() === 0) {
    free();
    return { error: 'nothing walkable' };
  }
  // Recast leaves flags at 0, which every filter rejects: flag each polygon with its area's bit.
  const areaCounts = new Array(16).fill(0);
  for (let i = 0; i < pmesh.npolys(); i++) {
    const area = pmesh.areas(i) === Recast.Recast.RC_WALKABLE_AREA ? 0 : pmesh.areas(i);
    pmesh.setAreas(i, area);
    pmesh.setFlags(i, 1 << area);
    areaCounts[area] += 1;
  }
  const params = new Recast.NavMeshCreateParams();
  params.setPolyMeshCreateParams(pmesh);
  params.setPolyMeshDetailCreateParams(dmesh);
  params.setWalkableHeight(config.agentHeight);
  params.setWalkableRadius(config.agentRadius);
  params.setWalkableClimb(config.agentClimb);
  params.setCellSize(config.cs);
  params.setCellHeight(config.ch);
  params.setBuildBvTree(true);
  const data = Recast.createNavMeshData(params);
  params.destroy();
  free();
  if (!data.success) return { error: 'Detour mesh data failed (too many vertices?)' };
  const navMesh = new Recast.NavMesh();
  if (!navMesh.initSolo(data.navMeshData)) {
    navMesh.destroy();
    return { error: 'Detour mesh init failed' };
  }
  const query = new Recast.NavMeshQuery(navMesh, { maxNodes: 2048 });
  const filter = new Recast.QueryFilter();
  const anyFilter = new Recast.QueryFilter();
  anyFilter.includeFlags = 0xffff;
  return { mesh: { navMesh, query, filter, anyFilter }, areaCounts };
}

export function destroyNavMesh(mesh) {
  mesh.query.destroy();
  mesh.navMesh.destroy();
}

/// The mesh point nearest to `p` within `p ± extents` on polygons passing `flags`, or null.
export function nearest(mesh, p, extents, flags) {
  mesh.filter.includeFlags = flags;
  const r = mesh.query.findNearestPoly(p, { filter: mesh.filter, halfExtents: extents });
  return r.success && r.nearestRef ? r.nearestPoint : null;
}

/// { status, points: [{x, y, z}], truncated }: the start snaps to an open polygon, the destination to a
/// polygon of any area, so a destination inside a closed area gives Partial.
export function findPath(mesh, from, to, extents, flags, capacity, maxCorridor) {
  const none = { status: PathStatus.None, points: [], truncated: false };
  mesh.filter.includeFlags = flags;
  const start = mesh.query.findNearestPoly(from, { filter: mesh.filter, halfExtents: extents });
  if (!start.success || !start.nearestRef) return none;
  const end = mesh.query.findNearestPoly(to, { filter: mesh.anyFilter, halfExtents: extents });
  if (!end.success || !end.nearestRef) return none;
  const corridor = mesh.query.findPath(start.nearestRef, end.nearestRef, start.nearestPoint, end.nearestPoint,
                                       { filter: mesh.filter, maxPathPolys: maxCorridor });
  const polys = corridor.polys.size;
  if (!corridor.success || polys === 0) {
    corridor.polys.destroy();
    return none;
  }
  const last = corridor.polys.get(polys - 1);
  // An unreachable goal still "succeeds" with a corridor to the nearest reachable polygon.
  const partial = (corridor.status & DT_PARTIAL_RESULT) !== 0 || last !== end.nearestRef;
  let goal = end.nearestPoint;
  if (partial) {
    const c = mesh.query.closestPointOnPoly(last, goal);
    if (c.success) goal = c.closestPoint;
  }
  const straight = mesh.query.findStraightPath(start.nearestPoint, goal, corridor.polys,
                                               { maxStraightPathPoints: capacity });
  corridor.polys.destroy();
  const points = [];
  if (straight.success) {
    const view = straight.straightPath.getHeapView();
    for (let i = 0; i < straight.straightPathCount; i++) points.push(vec(view[i * 3], view[i * 3 + 1], view[i * 3 + 2]));
  }
  straight.straightPath.destroy();
  straight.straightPathFlags.destroy();
  straight.straightPathRefs.destroy();
  if (points.length === 0) return none;
  return {
    status: partial ? PathStatus.Partial : PathStatus.Full,
    points,
    truncated: (straight.status & DT_BUFFER_TOO_SMALL) !== 0,
  };
}

/// Loads the wasm (`wasmBinary`: its bytes, where fetching beside the module cannot work, as under node).
export async function initNavigation(wasmBinary) {
  if (wasmBinary) {
    const RecastWasm = (await import('@recast-navigation/wasm')).default;
    await Recast.init(() => RecastWasm({ wasmBinary }));
  } else {
    await Recast.init();
  }
  return { buildNavMesh, destroyNavMesh, nearest, findPath };
}
