#include "platform/render/primitive_mesh.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int kRoundSides = 16;  // around spheres and cylinders: round enough from the play camera
constexpr int kSphereRings = 10;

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

MeshData Sphere() {
    MeshData m;
    const float pi = std::numbers::pi_v<float>;
    for (int ring = 0; ring <= kSphereRings; ++ring) {
        const float polar = pi * static_cast<float>(ring) / kSphereRings;
        for (int side = 0; side <= kRoundSides; ++side) {
            const float az = 2 * pi * static_cast<float>(side) / kRoundSides;
            const Vec3 n(std::sin(polar) * std::cos(az), std::cos(polar), std::sin(polar) * std::sin(az));
            m.vertices.push_back({n * 0.5f, n});
        }
    }
    const int row = kRoundSides + 1;
    for (int ring = 0; ring < kSphereRings; ++ring)
        for (int side = 0; side < kRoundSides; ++side) {
            const int a = ring * row + side, b = a + row;
            for (int i : {a, a + 1, b, a + 1, b + 1, b}) m.indices.push_back(static_cast<uint16_t>(i));
        }
    return m;
}

MeshData Cylinder() {
    MeshData m;
    const float pi = std::numbers::pi_v<float>;
    auto ring = [&](float y, bool side) {
        for (int s = 0; s <= kRoundSides; ++s) {
            const float az = 2 * pi * static_cast<float>(s) / kRoundSides;
            const Vec3 dir(std::cos(az), 0, std::sin(az));
            m.vertices.push_back({dir * 0.5f + Vec3(0, y, 0), side ? dir : Vec3(0, y > 0 ? 1.0f : -1.0f, 0)});
        }
    };
    const int row = kRoundSides + 1;
    ring(-0.5f, true);
    ring(0.5f, true);
    for (int s = 0; s < kRoundSides; ++s) {
        const int a = s, b = s + row;
        for (int i : {a, b, a + 1, a + 1, b, b + 1}) m.indices.push_back(static_cast<uint16_t>(i));
    }
    for (float y : {0.5f, -0.5f}) {
        const auto centre = static_cast<uint16_t>(m.vertices.size());
        m.vertices.push_back({{0, y, 0}, {0, y > 0 ? 1.0f : -1.0f, 0}});
        const int first = static_cast<int>(m.vertices.size());
        ring(y, false);
        for (int s = 0; s < kRoundSides; ++s) {
            const int a = first + s, b = a + 1;
            if (y > 0) {
                for (int i : {static_cast<int>(centre), b, a}) m.indices.push_back(static_cast<uint16_t>(i));
            } else {
                for (int i : {static_cast<int>(centre), a, b}) m.indices.push_back(static_cast<uint16_t>(i));
            }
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

MeshData BuildMesh(MeshKind kind) {
    switch (kind) {
        case MeshKind::Box:
            return Box();
        case MeshKind::Sphere:
            return Sphere();
        case MeshKind::Cylinder:
            return Cylinder();
        case MeshKind::Quad:
            return Quad();
    }
    return {};
}
