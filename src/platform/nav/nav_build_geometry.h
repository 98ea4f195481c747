// What a navigation mesh build hands to Recast, worked out from the scene's boxes without Recast itself:
// the triangle soup (every box wound outward, floors first), the footprints of the closed areas and the
// voxel grid settings. The web build passes these to the wasm Recast; the numbers match the desktop's.
// Cost: O(boxes) with a few vectors allocated per build; nothing per frame.
#pragma once

#include <array>
#include <vector>

#include "platform/nav/nav_types.h"

struct NavTriangles {
    std::vector<float> verts;  ///< x, y, z per vertex
    std::vector<int> tris;     ///< three vertex indices per triangle
    int floorTris = 0;         ///< the first floorTris triangles are floors (walkable by slope); then walls
};

/// A closed area's outline seen from above, at the height range it covers.
struct NavAreaOutline {
    int id = 1;
    float hmin = 0, hmax = 0;  ///< [m]
    int count = 0;             ///< corners used in `points`
    std::array<Vec3, 16> points{};
};

/// Recast's settings in its own units (voxel counts where Recast counts voxels).
struct NavGrid {
    float cs = 0, ch = 0, walkableSlopeAngle = 0;
    int walkableHeight = 0, walkableClimb = 0, walkableRadius = 0, maxEdgeLen = 0;
    float maxSimplificationError = 0;
    int minRegionArea = 0, mergeRegionArea = 0, maxVertsPerPoly = 6;
    float detailSampleDist = 0, detailSampleMaxError = 0;
    Vec3 bmin{0}, bmax{0};
    int width = 0, height = 0;
};

NavTriangles NavBuildTriangles(const NavBuildInput& input);
/// Outlines of the input's areas (boxes whose footprint is degenerate are left out).
std::vector<NavAreaOutline> NavBuildAreaOutlines(const NavBuildInput& input);
/// The grid over the triangles' bounds, from the settings in metres.
NavGrid NavBuildGrid(const NavBuildSettings& settings, const NavTriangles& triangles);
