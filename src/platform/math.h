// Vector, quaternion and colour types shared by the engine and the game.
#pragma once

#define GLM_FORCE_XYZW_ONLY
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
#include <cstring>

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

/// A colour of four bytes.
struct Rgba32 {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const Rgba32&) const = default;
};

/// A colour of four floats. [0..1] each
struct RgbaF {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const RgbaF&) const = default;
};

inline RgbaF ToRgbaF(Rgba32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
Rgba32 ToRgba32(RgbaF c);
RgbaF Lerp(RgbaF a, RgbaF b, float t);

/// Rotation from Euler angles in degrees, applied Z, then X, then Y (yaw last), as scene files give them.
Quat QuatFromEuler(Vec3 degrees);
/// Euler angles in degrees, each in [0, 360), inverse of QuatFromEuler.
Vec3 EulerFromQuat(Quat q);
/// Rotation that looks along `forward` (+Z) with `up` as the up direction.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));

/// A float's bits (the browser build's standard library has no std::bit_cast).
inline uint32_t BitsOf(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
/// Bitwise equality of two values made of floats (vectors, quaternions, matrices): unlike ==, it tells
/// -0 from 0 and finds a NaN equal to itself, as caches of exact results must.
template <class T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kRight{1, 0, 0};
constexpr Vec3 kUp{0, 1, 0};
