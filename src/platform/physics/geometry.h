// World-space shapes (sphere, capsule, oriented box) and the exact tests between them: overlap,
// penetration of a capsule, ray hits, bounds.
// Cost: an overlap test is 10–150 ns (sphere–box is the cheapest, box–box SAT the dearest); nothing
// allocates.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/math.h"

/// An axis-aligned box in world space.
struct Aabb {
    Vec3 min{0};
    Vec3 max{0};
    bool Overlaps(const Aabb& o) const {
        // One branch instead of six: the broad phase runs this thousands of times per step.
        return (int(min.x <= o.max.x) & int(o.min.x <= max.x) & int(min.y <= o.max.y) &
                int(o.min.y <= max.y) & int(min.z <= o.max.z) & int(o.min.z <= max.z)) != 0;
    }
    Aabb Expanded(float by) const { return {min - Vec3(by), max + Vec3(by)}; }
    Aabb Union(const Aabb& o) const { return {glm::min(min, o.min), glm::max(max, o.max)}; }
};

enum class WorldShapeKind : uint8_t { Sphere, Capsule, Box };

/// A collider's shape placed in the world. A sphere is a capsule whose segment has no length.
struct WorldShape {
    WorldShapeKind kind = WorldShapeKind::Sphere;
    Vec3 center{0};         ///< Sphere and box centre; capsule midpoint. [m]
    float radius = 0;       ///< Sphere and capsule. [m] [Limit: >= 0]
    Vec3 axis{0, 1, 0};     ///< Capsule: unit direction of the segment.
    float halfLength = 0;   ///< Capsule: half the segment between the caps' centres. [m] [Limit: >= 0]
    glm::mat3 rotation{1};  ///< Box: columns are its unit axes.
    Vec3 halfExtents{0};    ///< Box. [m] [Limit: >= 0]

    static WorldShape Sphere(Vec3 center, float radius) {
        WorldShape s;
        s.kind = WorldShapeKind::Sphere;
        s.center = center;
        s.radius = radius;
        return s;
    }
    /// Capsule around the segment a–b.
    static WorldShape Capsule(Vec3 a, Vec3 b, float radius);
    static WorldShape Box(Vec3 center, const glm::mat3& rotation, Vec3 halfExtents) {
        WorldShape s;
        s.kind = WorldShapeKind::Box;
        s.center = center;
        s.rotation = rotation;
        s.halfExtents = halfExtents;
        return s;
    }

    bool round() const { return kind != WorldShapeKind::Box; }
    Vec3 segmentA() const { return center - axis * halfLength; }
    Vec3 segmentB() const { return center + axis * halfLength; }
    Aabb bounds() const {
        if (round()) {
            const Vec3 a = segmentA(), b = segmentB();
            return {glm::min(a, b) - Vec3(radius), glm::max(a, b) + Vec3(radius)};
        }
        Vec3 e(0);
        for (int j = 0; j < 3; ++j) e += glm::abs(rotation[j]) * halfExtents[j];
        return {center - e, center + e};
    }
};

/// True when the shapes touch or overlap (touching counts).
bool Overlaps(const WorldShape& a, const WorldShape& b);

/// How far the capsule a–b of radius r reaches into `other`: the unit `normal` points from `other`
/// towards the capsule, and moving the capsule by normal * depth separates them. False when apart.
bool CapsulePenetration(Vec3 a, Vec3 b, float r, const WorldShape& other, Vec3& normal, float& depth);

/// The first hit of the ray origin + t * dir (dir of unit length) for t in (0, maxDistance]. A ray that
/// starts inside the shape does not hit it.
bool RaycastShape(const WorldShape& s, Vec3 origin, Vec3 dir, float maxDistance, float& t, Vec3& normal);

/// Closest points of segments p1–q1 and p2–q2, as fractions s and t along each. Returns distance².
/// Inline, as the test of two round shapes: the physics step runs it for most of its pairs.
inline float ClosestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, float& s, float& t);
/// Overlaps() of two round shapes (spheres and capsules).
inline bool RoundsOverlap(const WorldShape& a, const WorldShape& b);
/// RoundsOverlap(a, b) where two upright round shapes settle it from their centres: 1 touching, 0 apart,
/// -1 unsettled (call RoundsOverlap). Never contradicts RoundsOverlap.
inline int UprightRoundsSettled(const WorldShape& a, const WorldShape& b);
/// True only where Overlaps(round, box) is true: the round shape's centre lies clearly inside a box
/// whose axes are the world's (people standing in a zone); false says nothing. The physics step
/// settles such pairs without the segment test.
inline bool RoundCentreInsideBox(const WorldShape& round, const WorldShape& box);
/// The fraction along segment a–b closest to the box, and the squared distance there.
float ClosestSegmentBox(Vec3 a, Vec3 b, const WorldShape& box, float& t);

namespace geometry_detail {
constexpr float kTiny = 1e-12f;
inline float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
}  // namespace geometry_detail

inline float ClosestSegmentSegment(Vec3 p1, Vec3 q1, Vec3 p2, Vec3 q2, float& s, float& t) {
    const Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
    const float a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    if (a <= geometry_detail::kTiny && e <= geometry_detail::kTiny) {
        s = t = 0;
        return glm::dot(r, r);
    }
    if (a <= geometry_detail::kTiny) {
        s = 0;
        t = geometry_detail::Clamp01(f / e);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= geometry_detail::kTiny) {
            t = 0;
            s = geometry_detail::Clamp01(-c / a);
        } else {
            const float b = glm::dot(d1, d2);
            const float denom = a * e - b * b;
            s = denom > geometry_detail::kTiny ? geometry_detail::Clamp01((b * f - c * e) / denom) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = geometry_detail::Clamp01(-c / a);
            } else if (t > 1) {
                t = 1;
                s = geometry_detail::Clamp01((b - c) / a);
            }
        }
    }
    const Vec3 diff = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(diff, diff);
}

inline bool RoundsOverlap(const WorldShape& a, const WorldShape& b) {
    float s, t;
    const float rr = a.radius + b.radius;
    return ClosestSegmentSegment(a.segmentA(), a.segmentB(), b.segmentA(), b.segmentB(), s, t) <= rr * rr;
}

inline int UprightRoundsSettled(const WorldShape& a, const WorldShape& b) {
    // An axis exactly 0 across keeps every point of the segment at its centre's x and z to the bit, so
    // the squared distance RoundsOverlap sums (x² + y² + z², in that order) differs from dx² + dz² by
    // its y² alone. Never below it, as rounding is monotone: past the reach, apart. And when the two
    // segments share a stretch of height, its closest points lie level up to rounding (a few
    // hundredths of a millimetre at most within these sizes, where 1 mm is allowed): clearly inside the
    // reach, touching. NaNs fail every test and stay unsettled.
    // On the bits, without the NaN checks of a float compare: x != 0 (NaN included) exactly when some
    // bit besides the sign is set, and y == 1 exactly when the bits are those of 1.
    const uint32_t across0 = BitsOf(a.axis.x) | BitsOf(a.axis.z) | BitsOf(b.axis.x) | BitsOf(b.axis.z);
    if ((across0 & 0x7fffffffu) != 0) return -1;
    const float dx = a.center.x - b.center.x, dz = a.center.z - b.center.z;
    const float rr = a.radius + b.radius;
    const float across = dx * dx + dz * dz;
    if (across > rr * rr) return 0;
    constexpr float kFar = 500;         // [m] coordinates past this are left to the full test
    constexpr float kShortest = 0.01f;  // [m] segments shorter or longer (half) are left to it too
    constexpr float kLongest = 10;
    constexpr float kLevel = 1e-3f;  // [m] how far level the closest points may be
    const bool clear =
        (int(BitsOf(a.axis.y) == 0x3f800000u) & int(BitsOf(b.axis.y) == 0x3f800000u) &
         int(a.halfLength >= kShortest) & int(b.halfLength >= kShortest) & int(a.halfLength <= kLongest) &
         int(b.halfLength <= kLongest) & int(std::abs(a.center.x) <= kFar) &
         int(std::abs(a.center.y) <= kFar) & int(std::abs(a.center.z) <= kFar) &
         int(std::abs(b.center.x) <= kFar) & int(std::abs(b.center.y) <= kFar) &
         int(std::abs(b.center.z) <= kFar) & int(rr <= kFar) &
         int(std::abs(a.center.y - b.center.y) <= a.halfLength + b.halfLength - kLevel) &
         int(across + 10 * kLevel * kLevel + 1e-4f * rr * rr <= rr * rr)) != 0;
    return clear ? 1 : -1;
}

[[gnu::always_inline]] inline bool RoundCentreInsideBox(const WorldShape& round, const WorldShape& box) {
    // With the world's axes (1 on the diagonal, zeros of either sign elsewhere) the box's local frame
    // is an exact shift, so the segment test finds the centre's piece of segment inside every slab and
    // returns a distance of rounding size (below 1e-7 m² within these sizes) where the radius is at
    // least 1 mm. The margin keeps the centre's piece clear of the slab planes despite rounding.
    const glm::mat3& m = box.rotation;
    const uint32_t off = BitsOf(m[0][1]) | BitsOf(m[0][2]) | BitsOf(m[1][0]) | BitsOf(m[1][2]) |
                         BitsOf(m[2][0]) | BitsOf(m[2][1]);
    constexpr float kMargin = 1e-3f;  // [m]
    constexpr float kFar = 500;       // [m] coordinates and sizes past this are left to the full test
    constexpr float kLongest = 10;    // [m] half segments longer too
    const Vec3 d = round.center - box.center;
    const Vec3& h = box.halfExtents;
    return (int(BitsOf(m[0][0]) == 0x3f800000u) & int(BitsOf(m[1][1]) == 0x3f800000u) &
            int(BitsOf(m[2][2]) == 0x3f800000u) & int((off & 0x7fffffffu) == 0) &
            int(std::abs(d.x) <= h.x - kMargin) & int(std::abs(d.y) <= h.y - kMargin) &
            int(std::abs(d.z) <= h.z - kMargin) & int(h.x <= kFar) & int(h.y <= kFar) & int(h.z <= kFar) &
            int(std::abs(round.center.x) <= kFar) & int(std::abs(round.center.y) <= kFar) &
            int(std::abs(round.center.z) <= kFar) & int(std::abs(box.center.x) <= kFar) &
            int(std::abs(box.center.y) <= kFar) & int(std::abs(box.center.z) <= kFar) &
            int(round.radius >= kMargin) & int(round.halfLength <= kLongest)) != 0;
}
