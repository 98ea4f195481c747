#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/physics.h"

namespace {

// The bits, but one for every NaN: which NaN a sum of two comes out as depends on the order the
// compiler put its operands in, which differs between two places the same code is inlined.
uint32_t Bits(float f) {
    if (std::isnan(f)) return 0x7fc00000u;
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// The capsule as the full products place it, with no shortcut: what the shortcuts must give to the bit.
WorldShape FullCapsule(const WorldPose& pose, Vec3 center, float radius, float height, Vec3 axis) {
    const Vec3 s = glm::abs(pose.scale);
    WorldShape shape;
    shape.kind = WorldShapeKind::Capsule;
    shape.center = pose.position + pose.rotation * (pose.scale * center);
    shape.radius = radius * std::max(s.x, s.z);
    shape.axis = axis;
    shape.halfLength = std::max(0.0f, 0.5f * height * s.y - shape.radius);
    return shape;
}

std::string Describe(const WorldPose& p, Vec3 c) {
    auto v = [](Vec3 x) {
        return "(" + std::to_string(x.x) + " " + std::to_string(x.y) + " " + std::to_string(x.z) + ")";
    };
    return "pos " + v(p.position) + " rot (" + std::to_string(p.rotation.w) + " " +
           std::to_string(p.rotation.x) + " " + std::to_string(p.rotation.y) + " " +
           std::to_string(p.rotation.z) + ") scale " + v(p.scale) + " center " + v(c) + " signs " +
           std::to_string(std::signbit(p.rotation.x)) + std::to_string(std::signbit(p.rotation.z)) +
           std::to_string(std::signbit(p.position.x)) + std::to_string(std::signbit(c.x));
}

bool SameBits(const WorldShape& got, const WorldShape& want) {
    const float g[] = {got.center.x, got.center.y, got.center.z, got.axis.x,
                       got.axis.y,   got.axis.z,   got.radius,   got.halfLength};
    const float w[] = {want.center.x, want.center.y, want.center.z, want.axis.x,
                       want.axis.y,   want.axis.z,   want.radius,   want.halfLength};
    for (int i = 0; i < 8; ++i)
        if (Bits(g[i]) != Bits(w[i])) return false;
    const Aabb gb = got.bounds(), wb = want.bounds();
    for (int k = 0; k < 3; ++k)
        if (Bits(gb.min[k]) != Bits(wb.min[k]) || Bits(gb.max[k]) != Bits(wb.max[k])) return false;
    return true;
}

// Capsules (students, the player's controller) take shortcuts past the quaternion products when
// turned about Y alone: every pose, plain or not, must place them to the bit as the products do.
TEST(CapsuleShape, ShortcutsPlaceCapsulesAsTheFullProductsDo) {
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const float kNaN = std::numeric_limits<float>::quiet_NaN();
    const float edges[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-30f, -1e-38f, 1e30f, 3.5f, kInf, -kInf, kNaN};
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> any(-20, 20);
    std::uniform_int_distribution<int> pick(0, 10), coin(0, 3);
    auto value = [&] { return coin(rng) == 0 ? edges[pick(rng)] : any(rng); };
    auto zeroOr =
        [&](float other) {  // mostly a zero of either sign, as a turn about Y or a centred capsule has
            const int c = coin(rng);
            return c == 0 ? 0.0f : c == 1 ? -0.0f : c == 2 ? (coin(rng) == 0 ? 1e-7f : -0.0f) : other;
        };
    int plainTurns = 0;
    for (int n = 0; n < 200000; ++n) {
        WorldPose pose;
        const float angle = any(rng);
        const bool yaw = coin(rng) != 0;
        pose.rotation = yaw ? Quat(std::cos(angle), zeroOr(any(rng)), std::sin(angle), zeroOr(any(rng)))
                            : glm::normalize(Quat(any(rng), any(rng), any(rng), any(rng)));
        if (coin(rng) == 0) pose.rotation[pick(rng) % 4] = value();  // unnormalised and odd parts too
        pose.position = {coin(rng) == 0 ? zeroOr(value()) : value(), value(),
                         coin(rng) == 0 ? zeroOr(value()) : value()};
        pose.scale = coin(rng) == 0 ? Vec3(1) : Vec3(value(), value(), value());
        if (coin(rng) == 0) pose.scale.x = zeroOr(pose.scale.x);
        const Vec3 center{zeroOr(value()), coin(rng) == 0 ? value() : 0.9f, zeroOr(value())};
        const float radius = coin(rng) == 0 ? value() : 0.3f;
        const float height = coin(rng) == 0 ? value() : 1.8f;
        plainTurns += collider_detail::TurnsAboutYOnly(pose.rotation);

        CapsuleCollider capsule;
        capsule.center = center;
        capsule.radius = radius;
        capsule.height = height;
        CharacterController controller;
        controller.center = center;
        controller.radius = radius;
        controller.height = height;
        ASSERT_TRUE(SameBits(capsule.CapsuleCollider::ShapeAt(pose),
                             FullCapsule(pose, center, radius, height, pose.rotation * kUp)))
            << "capsule " << Describe(pose, center);
        ASSERT_TRUE(SameBits(controller.CharacterController::ShapeAt(pose),
                             FullCapsule(pose, center, radius, height, kUp)))
            << "controller " << Describe(pose, center);
    }
    EXPECT_GT(plainTurns, 50000);  // the shortcuts were taken often enough to be tested
}

}  // namespace
