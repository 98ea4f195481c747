// The unit meshes every shape is drawn with: box, sphere, cylinder and a ground quad.
// Cost: built once when the renderer starts (a few hundred vertices each); nothing per frame.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"

/// The meshes the renderer instances. A capsule is a cylinder with a sphere on each end.
enum class MeshKind : uint8_t { Box, Sphere, Cylinder, Quad };
constexpr int kSolidMeshCount = 3;  ///< Box, Sphere, Cylinder: the lit, opaque kinds
constexpr int kMeshKindCount = 4;

struct MeshVertex {
    Vec3 position{0};
    Vec3 normal{0, 1, 0};
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint16_t> indices;  ///< triangles, counter-clockwise seen from outside
};

/// Box: 1 m cube about the origin. Sphere: 1 m diameter. Cylinder: 1 m diameter, 1 m tall along y,
/// centred. Quad: 1 × 1 m in the xz plane facing +y.
MeshData BuildMesh(MeshKind kind);
