#include "platform/render/primitive_mesh.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kOutlineError = 0.5f;  // what a round outline may stray from a circle [px]

void AddFace(MeshData& m, Vec3 normal, Vec3 u, Vec3 v) {
    const auto base = static_cast<uint16_t>(m.vertices.size());
    const Vec3 c = normal * 0.5f;
    // u × v == normal, so corners in this order turn counter-clockwise seen from outside.
    m.vertices.push_back({c - u * 0.5f - v * 0.5f, normal});
    m.vertices.push_back({c + u * 0.5f - v * 0.5f, normal});
    m.vertices.push_back({c + u * 0.5f + v * 0.5f, normal});
    m.vertices.push_back({c - u * 0.5f + v * 0.5f, normal});
    for (int i : {0, 1, 2, 0, 2, 3}) m.indices.push_back(static_cast<uint16_t>(base + i));
}

void Triangle(MeshData& m, int a, int b, int c) {
    for (int i : {a, b, c}) m.indices.push_back(static_cast<uint16_t>(i));
}

MeshData Box() {
    MeshData m;
    AddFace(m, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    AddFace(m, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0});
    AddFace(m, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    AddFace(m, {0, -1, 0}, {1, 0, 0}, {0, 0, 1});
    AddFace(m, {0, 0, 1}, {1, 0, 0}, {0, 1, 0});
    AddFace(m, {0, 0, -1}, {0, 1, 0}, {1, 0, 0});
    return m;
}

// Direction at `polar` from +y and azimuth step `side` of `sides` (x towards z).
Vec3 OnSphere(float polar, int side, int sides) {
    const float az = 2 * std::numbers::pi_v<float> * static_cast<float>(side) / static_cast<float>(sides);
    return {std::sin(polar) * std::cos(az), std::cos(polar), std::sin(polar) * std::sin(az)};
}

// The north pole, then `rings` rings of `sides` vertices from the pole down to `lastPolar`; with
// `southPole`, the south pole closes it.
MeshData SphereBand(int sides, int rings, float lastPolar, bool southPole) {
    MeshData m;
    m.vertices.push_back({{0, 0.5f, 0}, {0, 1, 0}});
    for (int ring = 1; ring <= rings; ++ring) {
        const float polar = lastPolar * static_cast<float>(ring) / static_cast<float>(rings);
        for (int side = 0; side < sides; ++side) {
            const Vec3 n = OnSphere(polar, side, sides);
            m.vertices.push_back({n * 0.5f, n});
        }
    }
    auto at = [&](int ring, int side) { return 1 + (ring - 1) * sides + side % sides; };
    for (int side = 0; side < sides; ++side) Triangle(m, 0, at(1, side + 1), at(1, side));
    for (int ring = 1; ring < rings; ++ring)
        for (int side = 0; side < sides; ++side) {
            const int a = at(ring, side), b = at(ring + 1, side);
            Triangle(m, a, at(ring, side + 1), b);
            Triangle(m, at(ring, side + 1), at(ring + 1, side + 1), b);
        }
    if (southPole) {
        const int pole = static_cast<int>(m.vertices.size());
        m.vertices.push_back({{0, -0.5f, 0}, {0, -1, 0}});
        for (int side = 0; side < sides; ++side) Triangle(m, at(rings, side), at(rings, side + 1), pole);
    }
    return m;
}

MeshData Sphere(int sides) {
    const int rings = sides / 2;  // as many steps pole to pole as half way round
    const float pi = std::numbers::pi_v<float>;
    return SphereBand(sides, rings - 1, pi * static_cast<float>(rings - 1) / static_cast<float>(rings), true);
}

MeshData Hemisphere(int sides) { return SphereBand(sides, sides / 4, std::numbers::pi_v<float> / 2, false); }

MeshData Cylinder(int sides) {
    MeshData m;
    auto ring = [&](float y, Vec3 capNormal) {
        const int first = static_cast<int>(m.vertices.size());
        for (int s = 0; s < sides; ++s) {
            const Vec3 dir = OnSphere(std::numbers::pi_v<float> / 2, s, sides);
            m.vertices.push_back(
                {Vec3(dir.x * 0.5f, y, dir.z * 0.5f), capNormal == Vec3(0) ? dir : capNormal});
        }
        return first;
    };
    const int bottom = ring(-0.5f, Vec3(0)), top = ring(0.5f, Vec3(0));
    for (int s = 0; s < sides; ++s) {
        const int next = (s + 1) % sides;
        Triangle(m, bottom + s, top + s, bottom + next);
        Triangle(m, bottom + next, top + s, top + next);
    }
    for (float y : {0.5f, -0.5f}) {
        const Vec3 normal(0, y > 0 ? 1.0f : -1.0f, 0);
        const int first = ring(y, normal);
        // A fan from the first rim vertex: sides - 2 triangles, no centre vertex needed.
        for (int s = 1; s + 1 < sides; ++s) {
            if (y > 0)
                Triangle(m, first, first + s + 1, first + s);
            else
                Triangle(m, first, first + s, first + s + 1);
        }
    }
    return m;
}

MeshData Quad() {
    MeshData m;
    AddFace(m, {0, 1, 0}, {0, 0, 1}, {1, 0, 0});
    for (MeshVertex& v : m.vertices) v.position.y = 0;
    return m;
}

}  // namespace

int RoundDetailFor(float radiusPixels) {
    // A polygon of n sides through the circle stays inside it by r (1 - cos(pi / n)) mid-edge.
    for (int level = 0; level < kRoundDetailCount; ++level) {
        const float n = static_cast<float>(kRoundDetails[level]);
        if (radiusPixels * (1 - std::cos(std::numbers::pi_v<float> / n)) <= kOutlineError) return level;
    }
    return kRoundDetailCount - 1;
}

int RoundDetailForKind(MeshKind kind, float radiusPixels) {
    int level = RoundDetailFor(radiusPixels);
    if (kind == MeshKind::Sphere) return level;
    while (kRoundDetails[level] % 4 != 0) ++level;  // the finest level is a multiple of four
    return level;
}

MeshData BuildMesh(MeshKind kind, int sides) {
    switch (kind) {
        case MeshKind::Box:
            return Box();
        case MeshKind::Sphere:
            return Sphere(sides);
        case MeshKind::Hemisphere:
            return Hemisphere(sides);
        case MeshKind::Cylinder:
            return Cylinder(sides);
        case MeshKind::Quad:
            return Quad();
    }
    return {};
}
