#include "platform/nav/nav_build_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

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
void AppendBox(const NavBox& b, NavTriangles& out) {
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
    const int base = static_cast<int>(out.verts.size() / 3);
    for (const Vec3& v : c) out.verts.insert(out.verts.end(), {v.x, v.y, v.z});
    for (const Face& f : kFaces) {
        const Vec3 outward = b.rotation[f.axis] * f.sign;
        const int quad[2][3] = {{f.a, f.b, f.c}, {f.a, f.c, f.d}};
        for (const auto& t : quad) {
            const Vec3 n = glm::cross(c[t[1]] - c[t[0]], c[t[2]] - c[t[0]]);
            const bool flip = glm::dot(n, outward) < 0;
            out.tris.insert(out.tris.end(),
                            {base + t[0], base + (flip ? t[2] : t[1]), base + (flip ? t[1] : t[2])});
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

NavTriangles NavBuildTriangles(const NavBuildInput& input) {
    NavTriangles out;
    const size_t boxes = input.floors.size() + input.walls.size();
    out.verts.reserve(boxes * 24);
    out.tris.reserve(boxes * 36);
    for (const NavBox& b : input.floors) AppendBox(b, out);
    out.floorTris = static_cast<int>(out.tris.size() / 3);
    for (const NavBox& b : input.walls) AppendBox(b, out);
    return out;
}

std::vector<NavAreaOutline> NavBuildAreaOutlines(const NavBuildInput& input) {
    std::vector<NavAreaOutline> out;
    for (const NavBuildInput::Area& a : input.areas) {
        const auto corners = Corners(a.box);
        std::array<Vec2, 16> hull;
        const int n = Footprint(corners, hull);
        if (n < 3) continue;
        NavAreaOutline o;
        o.id = a.id;
        o.count = n;
        o.hmin = o.hmax = corners[0].y;
        for (const Vec3& c : corners) o.hmin = std::min(o.hmin, c.y), o.hmax = std::max(o.hmax, c.y);
        for (int i = 0; i < n; ++i) o.points[static_cast<size_t>(i)] = Vec3(hull[i].x, o.hmin, hull[i].y);
        out.push_back(o);
    }
    return out;
}

NavGrid NavBuildGrid(const NavBuildSettings& s, const NavTriangles& triangles) {
    NavGrid g;
    g.cs = s.cellSize;
    g.ch = s.cellHeight;
    g.walkableSlopeAngle = s.maxSlope;
    // Recast counts in voxels: round clearances up and the climb down, so no agent is promised more
    // (with a little slack, so 0.3 / 0.1 stays 3 whichever way the division rounds).
    constexpr float kSlack = 1e-3f;
    g.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / g.ch - kSlack)));
    g.walkableClimb = static_cast<int>(std::floor(s.agentClimb / g.ch + kSlack));
    g.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / g.cs - kSlack));
    g.maxEdgeLen = static_cast<int>(12.0f / g.cs);
    g.maxSimplificationError = 1.3f;
    g.minRegionArea = 8 * 8;
    g.mergeRegionArea = 20 * 20;
    g.maxVertsPerPoly = 6;  // Detour's DT_VERTS_PER_POLYGON
    g.detailSampleDist = 6.0f * g.cs;
    g.detailSampleMaxError = g.ch;
    const std::vector<float>& v = triangles.verts;
    if (v.size() >= 3) {
        g.bmin = g.bmax = Vec3(v[0], v[1], v[2]);
        for (size_t i = 3; i + 2 < v.size(); i += 3) {
            g.bmin = glm::min(g.bmin, Vec3(v[i], v[i + 1], v[i + 2]));
            g.bmax = glm::max(g.bmax, Vec3(v[i], v[i + 1], v[i + 2]));
        }
    }
    // Recast rounds a surface up to the next voxel boundary, so a floor lying exactly on one would float
    // a whole cell high. A whole-metre base nudged up by a hair puts such floors (y = 0 above all) just
    // under a boundary: the mesh then lies on them.
    g.bmin.y = std::floor(g.bmin.y) - 1.0f + 0.01f * g.ch;
    g.bmax.y += 1.0f;
    // As rcCalcGridSize.
    g.width = static_cast<int>((g.bmax.x - g.bmin.x) / g.cs + 0.5f);
    g.height = static_cast<int>((g.bmax.z - g.bmin.z) / g.cs + 0.5f);
    return g;
}
