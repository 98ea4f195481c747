#include "platform/render/mesh_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace {

constexpr MeshKind kRoundKinds[] = {MeshKind::Sphere, MeshKind::Hemisphere, MeshKind::Cylinder};

// Bright and soft, as a toy: strong sky light, a gentle sun; tops show their colour as given.
constexpr Vec3 kSkyBelow{0.6f, 0.6f, 0.62f}, kSkyAbove{0.69f, 0.7f, 0.72f};
constexpr Vec3 kSun{0.36f, 0.35f, 0.32f};

Vec3 Column(const MeshInstance& i, int c) { return {i.row0[c], i.row1[c], i.row2[c]}; }

// [0..1] to 0..255 for v >= 0, clamped as an int: no branch to mispredict on bright colours.
uint32_t Byte(float v) {
    return static_cast<uint32_t>(std::min(static_cast<int32_t>(v * 255.0f + 0.5f), 255));
}

uint32_t PackLit(Vec3 lit) { return Byte(lit.x) | (Byte(lit.y) << 8) | (Byte(lit.z) << 16) | (255u << 24); }

Vec3 Rgb(RgbaF c) { return glm::clamp(Vec3(c.r, c.g, c.b), Vec3(0), Vec3(1)); }

// `s` with room for one more instance.
MeshStream& Grow(MeshStream& s) {
    const size_t need = s.vertexCount() + s.mesh.vertices.size();
    if (s.vertices.size() < need) s.vertices.resize(std::max(need, s.vertices.size() * 2));
    return s;
}

// Writes `count` unit-mesh vertices from `from` on to `out`, placed and lit as instance `i`.
void BakeVertices(const MeshVertex* from, size_t count, const MeshInstance& i, Vec3 towardsSun,
                  SolidVertex* out) {
    const Vec3 c0 = Column(i, 0), c1 = Column(i, 1), c2 = Column(i, 2);
    // Cofactor matrix: the inverse transpose up to scale, so scaled shapes keep true normals.
    Vec3 k0 = glm::cross(c1, c2), k1 = glm::cross(c2, c0), k2 = glm::cross(c0, c1);
    if (glm::dot(c0, k0) < 0) {
        k0 = -k0;
        k1 = -k1;
        k2 = -k2;
    }
    // LitColor, unrolled: colour × (sky at mid height + sky slope × n.y + sun × max(n · sun, 0)).
    const Vec3 color = Rgb(i.color);
    const Vec3 skyMid = color * (kSkyBelow + kSkyAbove) * 0.5f,
               skySlope = color * (kSkyAbove - kSkyBelow) * 0.5f;
    const Vec3 sun = color * kSun;
    Vec3 lastNormal(0);  // faces and caps share a normal across their corners: light it once
    uint32_t lastColor = 0;
    for (const MeshVertex* v = from; v != from + count; ++v, ++out) {
        const Vec3 p = v->position;
        out->position = {i.row0.x * p.x + i.row0.y * p.y + i.row0.z * p.z + i.row0.w,
                         i.row1.x * p.x + i.row1.y * p.y + i.row1.z * p.z + i.row1.w,
                         i.row2.x * p.x + i.row2.y * p.y + i.row2.z * p.z + i.row2.w};
        if (v->normal != lastNormal) {
            lastNormal = v->normal;
            const Vec3 n = k0 * v->normal.x + k1 * v->normal.y + k2 * v->normal.z;
            // A part flattened to nothing has no normal (n = 0); its triangles have no area either.
            const float inv = 1.0f / std::sqrt(std::max(glm::dot(n, n), 1e-24f));
            const float toSun = glm::dot(n, towardsSun) * inv;
            const float up = n.y * inv, facing = 0.5f * (toSun + std::fabs(toSun));  // max(toSun, 0)
            lastColor = PackLit(skyMid + skySlope * up + sun * facing);
        }
        out->color = lastColor;
    }
}

// Writes one instance of `s`'s mesh from vertex `first` on.
void BakeInstance(MeshStream& s, size_t first, const MeshInstance& i, Vec3 towardsSun) {
    BakeVertices(s.mesh.vertices.data(), s.mesh.vertices.size(), i, towardsSun, s.vertices.data() + first);
}

// Writes box `i`'s three faces that can face the eye from vertex `first` on: of each pair of opposite
// faces (`box` holds +x, -x, +y, -y, +z, -z) the one on the eye's side of the box's middle.
void BakeBox(MeshStream& s, size_t first, const MeshInstance& i, const BakeView& view, const MeshData& box) {
    const Vec3 toEye = view.eye - InstancePosition(i);
    const Vec3 c0 = Column(i, 0), c1 = Column(i, 1), c2 = Column(i, 2);
    const Vec3 k[] = {glm::cross(c1, c2), glm::cross(c2, c0), glm::cross(c0, c1)};  // the +faces' normals
    const float mirrored = glm::dot(c0, k[0]) < 0 ? -1.0f : 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        // The +face's plane lies half the axis out; the eye sees it when beyond that plane.
        const Vec3 half = Column(i, axis) * 0.5f;
        const bool plus = mirrored * glm::dot(k[axis], toEye - half) > 0;
        const size_t face = static_cast<size_t>(axis * 2 + (plus ? 0 : 1));
        BakeVertices(box.vertices.data() + face * 4, 4, i, view.towardsSun,
                     s.vertices.data() + first + axis * 4);
    }
}

void BakeShadow(const MeshData& quad, const MeshInstance& i, ShadowVertex* out) {
    const Vec2 size(glm::length(Column(i, 0)), glm::length(Column(i, 2)));
    const float blur = i.color.g;  // see render_list.h
    const Vec2 half = glm::max(size * 0.5f - blur, Vec2(0.001f));
    const Vec4 shape(half, i.color.r * std::min(half.x, half.y), blur);
    for (const MeshVertex& v : quad.vertices) {
        const Vec3 p = v.position;
        out->position = {i.row0.x * p.x + i.row0.z * p.z + i.row0.w,
                         i.row1.x * p.x + i.row1.z * p.z + i.row1.w,
                         i.row2.x * p.x + i.row2.z * p.z + i.row2.w};
        out->local = Vec2(p.x, p.z) * size;
        out->shape = shape;
        out->alpha = i.color.a;
        ++out;
    }
}

// Caps first, then the round kinds, boxes last.
size_t StreamIndex(MeshKind kind, int detail, bool facing = false) {
    if (kind == MeshKind::Box) return kMeshStreamCount - 1;
    const size_t round = facing ? 0 : kind == MeshKind::Sphere ? 1 : kind == MeshKind::Hemisphere ? 2 : 3;
    return round * kRoundDetailCount + static_cast<size_t>(detail);
}

// A round sphere's radius [m], or 0 when a parent's uneven scale squashed it.
float RoundRadius(const MeshInstance& i) {
    const Vec3 c0 = Column(i, 0), c1 = Column(i, 1), c2 = Column(i, 2);
    const float l0 = glm::length(c0), l1 = glm::length(c1), l2 = glm::length(c2);
    const float tolerance = 1e-3f * l0;
    if (std::fabs(l1 - l0) > tolerance || std::fabs(l2 - l0) > tolerance) return 0;
    if (std::fabs(glm::dot(c0, c1)) > tolerance * l0 || std::fabs(glm::dot(c1, c2)) > tolerance * l0 ||
        std::fabs(glm::dot(c0, c2)) > tolerance * l0)
        return 0;
    return 0.5f * l0;
}

// Writes the cap of sphere `i` (radius `radius`) facing `eye`; false when the eye is too close for one.
bool BakeCap(MeshStream& s, size_t first, const MeshInstance& i, float radius, const BakeView& view) {
    const Vec3 centre = InstancePosition(i);
    const Vec3 toEye = view.eye - centre;
    const float distance = glm::length(toEye);
    if (distance < radius * 1.05f) return false;
    const Vec3 axis = toEye / distance;
    const Vec3 helper = std::fabs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 u = glm::normalize(glm::cross(axis, helper)), w = glm::cross(u, axis);  // u, axis, w: x, y, z
    const float rim = std::acos(radius / distance);  // the silhouette's angle from the axis
    const Vec3 color = Rgb(i.color);
    SolidVertex* out = s.vertices.data() + first;
    const float halfRim = 0.5f * rim;
    const Vec2 mid(std::sin(halfRim), std::cos(halfRim)), edge(std::sin(rim), std::cos(rim));
    for (const Vec3& place : s.cap) {
        // The middle, the ring half way out or the rim (CapTriangles places no others).
        const Vec2 polar = place.x == 0 ? Vec2(0, 1) : place.x < 1 ? mid : edge;
        const Vec3 dir = (u * place.y + w * place.z) * polar.x + axis * polar.y;
        out->position = centre + dir * radius;
        out->color = PackLit(LitColor(color, dir, view.towardsSun));
        ++out;
    }
    return true;
}

// Cuts cylinder stream `s`'s mesh to its side and top cap, and keeps the side with the bottom cap as
// `otherCap`: a cylinder is baked with the cap facing the eye only (BakeCylinder). BuildMesh lays a
// cylinder out as two side rings, the top cap's ring, the bottom cap's ring.
void KeepOneCap(MeshStream& s) {
    const auto n = static_cast<size_t>(s.sides);
    std::vector<MeshVertex>& v = s.mesh.vertices;
    s.otherCap.assign(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(2 * n));
    // The bottom ring backwards: the top cap's fan over it then winds outwards on the bottom.
    for (size_t k = 0; k < n; ++k) s.otherCap.push_back(v[3 * n + (n - k) % n]);
    v.resize(3 * n);
    s.mesh.indices.resize(6 * n + 3 * (n - 2));  // the side, then the top fan
}

// Writes cylinder `i` with the cap on the eye's side of its middle from vertex `first` on.
void BakeCylinder(MeshStream& s, size_t first, const MeshInstance& i, const BakeView& view) {
    const Vec3 c0 = Column(i, 0), c1 = Column(i, 1), c2 = Column(i, 2);
    const float mirrored = glm::dot(c0, glm::cross(c1, c2)) < 0 ? -1.0f : 1.0f;
    const bool top = mirrored * glm::dot(glm::cross(c2, c0), view.eye - InstancePosition(i) - c1 * 0.5f) > 0;
    const std::vector<MeshVertex>& from = top ? s.mesh.vertices : s.otherCap;
    BakeVertices(from.data(), from.size(), i, view.towardsSun, s.vertices.data() + first);
}

}  // namespace

MeshBatch::MeshBatch() : quad_(BuildMesh(MeshKind::Quad)) {
    for (int d = 0; d < kRoundDetailCount; ++d) {
        MeshStream& s = solids_[StreamIndex(MeshKind::Sphere, d, true)];
        s.kind = MeshKind::Sphere;
        s.sides = kRoundDetails[d];
        s.facing = true;
        s.mesh = CapTriangles(s.sides, s.cap);
    }
    for (MeshKind kind : kRoundKinds)
        for (int d = 0; d < kRoundDetailCount; ++d) {
            MeshStream& s = solids_[StreamIndex(kind, d)];
            s.kind = kind;
            s.sides = kRoundDetails[d];
            // Levels hemispheres and cylinders skip stay empty.
            if (kind == MeshKind::Sphere || s.sides % 4 == 0) s.mesh = BuildMesh(kind, s.sides);
            if (kind == MeshKind::Cylinder && !s.mesh.vertices.empty()) KeepOneCap(s);
        }
    // A box is baked as three of its faces (BakeBox): its stream repeats the pattern of three faces.
    box_ = BuildMesh(MeshKind::Box);
    MeshStream& boxes = solids_.back();
    boxes.kind = MeshKind::Box;
    boxes.mesh.vertices.assign(box_.vertices.begin(), box_.vertices.begin() + 12);
    boxes.mesh.indices.assign(box_.indices.begin(), box_.indices.begin() + 18);
}

int MeshBatch::DetailFor(MeshKind kind, const MeshInstance& i, const BakeView& view) {
    float across = std::max(glm::length(Column(i, 0)), glm::length(Column(i, 2)));
    if (kind == MeshKind::Sphere) across = std::max(across, glm::length(Column(i, 1)));
    // Clip w is the distance in front of the camera (1 for an orthographic one).
    const Mat4& m = view.viewProjection;
    const Vec3 c = InstancePosition(i);
    const float w = m[0][3] * c.x + m[1][3] * c.y + m[2][3] * c.z + m[3][3];
    return RoundDetailForKind(kind, 0.5f * across * view.pixelsPerUnit / std::max(w, 1e-3f));
}

void MeshBatch::Bake(const RenderList& list, const BakeView& view) {
    for (MeshKind kind : kSolidDrawOrder) BakeSolids(list, kind, view);
    BakeShadows(list);
}

std::pair<size_t, size_t> MeshBatch::Streams(MeshKind kind) {
    if (kind == MeshKind::Box) return {kMeshStreamCount - 1, kMeshStreamCount};
    const size_t first = StreamIndex(kind, 0, kind == MeshKind::Sphere);
    return {first, StreamIndex(kind, kRoundDetailCount - 1) + 1};
}

void MeshBatch::BakeSolids(const RenderList& list, MeshKind kind, const BakeView& view) {
    const auto [first, end] = Streams(kind);
    for (size_t k = first; k < end; ++k) solids_[k].instances = 0;
    for (const MeshInstance& i : list.solid(kind)) {
        const int detail = kind == MeshKind::Box ? 0 : DetailFor(kind, i, view);
        if (kind == MeshKind::Sphere) {
            MeshStream& cap = solids_[StreamIndex(kind, detail, true)];
            const float radius = RoundRadius(i);
            if (radius > 0 && BakeCap(Grow(cap), cap.vertexCount(), i, radius, view)) {
                ++cap.instances;
                continue;
            }
        }
        MeshStream& s = solids_[StreamIndex(kind, detail)];
        if (kind == MeshKind::Box)
            BakeBox(Grow(s), s.vertexCount(), i, view, box_);
        else if (kind == MeshKind::Cylinder)
            BakeCylinder(Grow(s), s.vertexCount(), i, view);
        else
            BakeInstance(Grow(s), s.vertexCount(), i, view.towardsSun);
        ++s.instances;
    }
}

void MeshBatch::BakeShadows(const RenderList& list) {
    shadowCount_ = list.shadows.size();
    const size_t corners = quad_.vertices.size();
    if (shadows_.size() < shadowCount_ * corners) shadows_.resize(shadowCount_ * corners);
    for (size_t n = 0; n < shadowCount_; ++n)
        BakeShadow(quad_, list.shadows[n], shadows_.data() + n * corners);
}

size_t MeshBatch::triangles() const {
    size_t n = shadowCount_ * quad_.indices.size() / 3;
    for (const MeshStream& s : solids_) n += s.indexCount() / 3;
    return n;
}

Vec3 LitColor(Vec3 color, Vec3 normal, Vec3 towardsSun) {
    const float sun = std::max(glm::dot(normal, towardsSun), 0.0f);
    const Vec3 sky = glm::mix(kSkyBelow, kSkyAbove, 0.5f + 0.5f * normal.y);
    return glm::min(color * (sky + kSun * sun), Vec3(1));
}

MeshData CapTriangles(int sides, std::vector<Vec3>& places) {
    MeshData m;
    places.clear();
    auto ring = [&](float share, int count) {
        const int first = static_cast<int>(places.size());
        for (int k = 0; k < count; ++k) {
            const float az =
                2 * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(count);
            places.push_back({share, std::cos(az), std::sin(az)});
        }
        return first;
    };
    auto triangle = [&](int a, int b, int c) {
        for (int v : {a, b, c}) m.indices.push_back(static_cast<uint16_t>(v));
    };
    places.push_back({0, 1, 0});  // the middle, facing the eye
    // Seen from the eye, (a, next, previous) around the middle winds counter-clockwise. A ring half way
    // out keeps the shading round: as many points as the rim from 12 sides on (about 10 px across and
    // more, where fewer show as facets), half as many below, none on tiny caps.
    const int inner = sides >= 12 ? sides : sides >= 8 ? sides / 2 : 0;
    const int innerFirst = ring(0.5f, inner), rimFirst = ring(1, sides);
    auto rimAt = [&](int k) { return rimFirst + k % sides; };
    if (inner == 0) {
        for (int k = 0; k < sides; ++k) triangle(0, rimAt(k + 1), rimAt(k));
    } else {
        auto innerAt = [&](int k) { return innerFirst + k % inner; };
        const int step = sides / inner;  // rim points per inner point: 1 or 2
        for (int k = 0; k < inner; ++k) {
            triangle(0, innerAt(k + 1), innerAt(k));
            for (int r = 0; r < step; ++r) triangle(innerAt(k), rimAt(step * k + r + 1), rimAt(step * k + r));
            triangle(innerAt(k), innerAt(k + 1), rimAt(step * (k + 1)));
        }
    }
    m.vertices.resize(places.size());  // placed per instance; only the count matters here
    return m;
}

void RepeatIndices(const MeshData& mesh, size_t copies, std::vector<uint32_t>& out) {
    out.resize(copies * mesh.indices.size());
    const auto stride = static_cast<uint32_t>(mesh.vertices.size());
    uint32_t* o = out.data();
    for (size_t c = 0; c < copies; ++c)
        for (uint16_t i : mesh.indices) *o++ = static_cast<uint32_t>(c) * stride + i;
}
