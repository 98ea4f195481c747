// The unit meshes every shape is drawn with: box, sphere, hemisphere, cylinder and a ground quad; the
// round ones at several levels of detail, picked by their size on screen.
// Cost: built once when the renderer starts (at most a few hundred vertices each); nothing per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

/// The meshes the renderer draws. A capsule is a cylinder with a hemisphere on each end.
enum class MeshKind : uint8_t { Box, Sphere, Hemisphere, Cylinder, Quad };
constexpr int kSolidMeshCount = 4;  ///< Box, Sphere, Hemisphere, Cylinder: the lit, opaque kinds
constexpr int kMeshKindCount = 5;

/// Segments around a round mesh at each level of detail, coarse to fine. Spheres take any level;
/// hemispheres and cylinders the multiples of four (RoundDetailForKind), so a hemisphere ends on a ring
/// and meets a cylinder of the same level edge to edge.
constexpr int kRoundDetails[] = {4, 6, 8, 10, 12, 16, 20, 24, 32};
constexpr int kRoundDetailCount = 9;

struct MeshVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  ///< triangles, counter-clockwise seen from outside
};

/// Box: 1 m cube about the origin. Sphere: 1 m diameter. Hemisphere: the sphere's upper half, open at
/// its base (y = 0), a capsule's end. Cylinder: 1 m diameter, 1 m tall along y, centred. Quad: 1 × 1 m in
/// the xz plane facing +y. Round kinds have `sides` segments around (even, >= 4; a multiple of 4 for
/// hemispheres) and half as many from pole to pole.
MeshData BuildMesh(MeshKind kind, int sides = 12);

/// The coarsest level in kRoundDetails whose outline strays less than half a pixel from the circle of a
/// round part whose radius on screen is `radiusPixels` [px] (the finest level beyond that).
int RoundDetailFor(float radiusPixels);
/// RoundDetailFor for `kind`: the next level of a multiple of four sides for hemispheres and cylinders.
int RoundDetailForKind(MeshKind kind, float radiusPixels);

// Poles are triangle fans and caps fans from a rim vertex, so no triangle is degenerate. Tiny parts
// come out as octahedra and square prisms, which is all a 3 px eye needs.
