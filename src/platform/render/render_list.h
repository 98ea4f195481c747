// RenderList: what one frame draws in the world, as flat instance arrays: one per lit mesh kind, the
// shadows and the particles. The renderer bakes the first two into vertex streams (mesh_batch.h).
// Cost: plain data; Clear keeps the capacity, so a steady frame allocates nothing.
#pragma once

#include <array>
#include <vector>

#include "platform/math.h"
#include "platform/render/primitive_mesh.h"

/// One instance: the rows of an affine 3 × 4 matrix (unit mesh to world) and a colour.
/// Shadows and particles reuse the layout; see the notes at the end.
struct MeshInstance {
    Vec4 row0{1, 0, 0, 0};
    Vec4 row1{0, 1, 0, 0};
    Vec4 row2{0, 0, 1, 0};
    RgbaF color;
};

/// Rows of `m`'s upper 3 × 4 part.
inline MeshInstance MakeInstance(const Mat4& m, RgbaF color) {
    return {Vec4(m[0][0], m[1][0], m[2][0], m[3][0]), Vec4(m[0][1], m[1][1], m[2][1], m[3][1]),
            Vec4(m[0][2], m[1][2], m[2][2], m[3][2]), color};
}
inline Vec3 InstancePosition(const MeshInstance& i) { return {i.row0.w, i.row1.w, i.row2.w}; }

struct RenderList;
/// A capsule `diameter` wide and `height` [m] tall along `centre`'s y: a cylinder and a hemisphere on
/// each end (the bottom one turned over, not mirrored, so its faces still wind outwards).
void AddCapsule(RenderList& out, const Mat4& centre, float diameter, float height, RgbaF color);

struct RenderList {
    std::array<std::vector<MeshInstance>, kSolidMeshCount> solids;  ///< by MeshKind, Box to Cylinder
    std::vector<MeshInstance> shadows;                              ///< ground quads
    std::vector<MeshInstance> particles;                            ///< camera-facing quads
    int characters = 0;     ///< characters drawn from animators this frame
    bool joystick = false;  ///< the scene has an enabled Joystick: draw it

    void Clear() {
        for (auto& s : solids) s.clear();
        shadows.clear();
        particles.clear();
        characters = 0;
        joystick = false;
    }
    size_t solidCount() const {
        size_t n = 0;
        for (const auto& s : solids) n += s.size();
        return n;
    }
    std::vector<MeshInstance>& solid(MeshKind k) { return solids[static_cast<size_t>(k)]; }
    const std::vector<MeshInstance>& solid(MeshKind k) const { return solids[static_cast<size_t>(k)]; }
};

// Shadows: the quad's matrix maps the unit quad onto the blurred footprint on the ground; color.r is
// the corner roundness (0 a rectangle, 1 an ellipse), color.g the blur width [m], color.a the darkness.
// Particles: row0.x is the diameter [m] and the w column the centre; the shader turns the quad to face
// the camera.
