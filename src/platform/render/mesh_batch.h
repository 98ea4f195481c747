// MeshBatch: bakes a frame's lit instances and blob shadows into world-space vertex streams, one per
// mesh (kind × level of detail), so the GL draws each mesh with one plain indexed call. It lights the
// solids' vertices on the way (one sun, soft sky light), so the GPU only interpolates a colour, and cuts
// each round part as coarsely as its size on screen allows.
// Why: llvmpipe runs its whole vertex pipeline once per instance of an instanced draw (~1.5 µs each
// here) and spends ~0.3 µs of CPU on every small triangle (setup on the calling thread, then
// rasterizing), far more than its pixels cost, more so for every value the vertex stage hands on;
// baking and lighting a vertex on the CPU costs ~15 ns.
// Cost: per frame O(vertices), ~1 ms for 2,000 shapes and 60 characters (BM_BakeBatch); no
// allocation once the streams have grown.
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/math.h"
#include "platform/render/primitive_mesh.h"
#include "platform/render/render_list.h"

/// A lit vertex in the world.
struct SolidVertex {
    Vec3 position{0};    ///< [m]
    uint32_t color = 0;  ///< lit colour as RGBA8, r in the low byte
};

/// A blob-shadow corner in the world.
struct ShadowVertex {
    Vec3 position{0};  ///< [m]
    Vec2 local{0};     ///< from the patch centre along its own axes [m]
    Vec4 shape{0};     ///< half footprint along x and z, corner radius, blur width [m]
    float alpha = 0;   ///< darkness in the middle [0..1]
};

/// One mesh and this frame's copies of it: `instances` × the mesh's vertices at the front of `vertices`.
struct MeshStream {
    MeshKind kind = MeshKind::Box;
    int sides = 0;        ///< round kinds: segments around
    bool facing = false;  ///< a sphere's cap facing the eye (see the end); `mesh` holds its triangles
    MeshData mesh;
    std::vector<Vec3> cap;              ///< facing: per vertex its place (see CapTriangles)
    std::vector<MeshVertex> otherCap;   ///< cylinders: `mesh`'s vertices with the bottom cap for the top
    std::vector<SolidVertex> vertices;  ///< grown to the most ever used; only the front is this frame's
    size_t instances = 0;

    size_t vertexCount() const { return instances * mesh.vertices.size(); }
    size_t indexCount() const { return instances * mesh.indices.size(); }
};

constexpr int kMeshStreamCount = 1 + kSolidMeshCount * kRoundDetailCount;  // caps, 3 round kinds, boxes
/// The order solids are drawn in: boxes last, as they hold the floors and walls, which then only fill
/// what the smaller shapes left open.
constexpr MeshKind kSolidDrawOrder[] = {MeshKind::Sphere, MeshKind::Hemisphere, MeshKind::Cylinder,
                                        MeshKind::Box};

/// How the frame is seen and lit, for lighting, levels of detail and the sphere caps.
struct BakeView {
    Mat4 viewProjection{1};
    Vec3 eye{0};                ///< camera position [m]
    float pixelsPerUnit = 500;  ///< projection[1][1] × half the image height [px]
    Vec3 towardsSun{0, 1, 0};   ///< unit
};

class MeshBatch {
public:
    MeshBatch();

    /// Replaces the streams with `list`'s solids and shadows as seen by `view`.
    void Bake(const RenderList& list, const BakeView& view);
    /// Bake, one part at a time, so a renderer can draw each part while baking the next: the streams
    /// of `kind` (Streams), then the shadows.
    void BakeSolids(const RenderList& list, MeshKind kind, const BakeView& view);
    void BakeShadows(const RenderList& list);
    /// The range [first, end) of solids() that holds `kind` (a sphere's caps included).
    static std::pair<size_t, size_t> Streams(MeshKind kind);

    /// Every solid mesh, in kSolidDrawOrder.
    const std::array<MeshStream, kMeshStreamCount>& solids() const { return solids_; }
    /// The shadow patches: four corners each, in the order of quad()'s vertices.
    const std::vector<ShadowVertex>& shadows() const { return shadows_; }
    size_t shadowCount() const { return shadowCount_; }
    const MeshData& quad() const { return quad_; }
    size_t triangles() const;

    /// The level of detail (index into kRoundDetails) `instance` of a round `kind` is drawn at: by its
    /// radius on screen, measured across its round axis (so a capsule's three parts agree).
    static int DetailFor(MeshKind kind, const MeshInstance& instance, const BakeView& view);

private:
    std::array<MeshStream, kMeshStreamCount> solids_;
    std::vector<ShadowVertex> shadows_;
    size_t shadowCount_ = 0;
    MeshData quad_, box_;
};

/// The lit colour of a surface of `color` facing `normal` (unit) under the sun `towardsSun` (unit).
Vec3 LitColor(Vec3 color, Vec3 normal, Vec3 towardsSun);

/// The triangles of a sphere's cap facing the eye with `sides` around its rim, and per vertex its
/// place: (share of the rim's angle from the middle, cos and sin of the angle around).
MeshData CapTriangles(int sides, std::vector<Vec3>& places);

/// `copies` back-to-back copies of `mesh`'s triangles, the n-th offset by n × its vertex count.
void RepeatIndices(const MeshData& mesh, size_t copies, std::vector<uint32_t>& out);

// Boxes: of each pair of opposite faces at most one faces the eye, so a box is baked as three faces,
// which halves what llvmpipe would set up only to cull; a cylinder likewise keeps one cap.
// Caps: of a sphere only the cap facing the eye can show, bounded by the silhouette circle. A round
// sphere (not squashed by a parent's scale, eye outside) is drawn as that cap alone: its rim follows
// the silhouette as closely as a whole sphere of the same level would, while its inside, which only
// carries shading, gets a single ring half way out. No back faces are sent: at 10 sides the cap has 20
// triangles where the whole sphere has 80, 40 of them facing the eye.
