// Colliders: box, sphere and capsule shapes on scene objects, placed by the object's world pose.
// Cost: computing the world shape walks the parents once (a few ns per level); nothing allocates. A
// capsule turned about Y alone skips both quaternion products (the whole school's 62 capsule reshapes
// a frame: Physics::Reshape 16.9k -> 14.8k instructions, callgrind; 13.4k with each type reading its
// own pose in Reshape, everything inlined).
#pragma once

#include <algorithm>
#include <array>
#include <memory>

#include "platform/physics/geometry.h"
#include "platform/scene/scene.h"

class Physics;

/// World position, rotation and lossy scale of a transform, composed level by level.
struct WorldPose {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    Vec3 scale{1};
};
inline WorldPose WorldPoseOf(const Transform& t) {
    // Apply each parent's local pose to the pose so far: the same point as Transform::position(),
    // without building matrices.
    WorldPose p{t.localPosition(), t.localRotation(), t.localScale()};
    for (const Transform* up = t.parent(); up; up = up->parent()) {
        const Quat q = up->localRotation();
        const Vec3 s = up->localScale();
        p.position = up->localPosition() + q * (s * p.position);
        p.rotation = q * p.rotation;
        p.scale = s * p.scale;
    }
    t.NotePoseRead();
    return p;
}

/// A point given in an object's space, placed by its world pose.
inline Vec3 PlacedAt(const WorldPose& pose, Vec3 local) {
    return pose.position + pose.rotation * (pose.scale * local);
}

/// Base of every shape the physics service knows. Switch it off with SetEnabled(false); its tag and
/// layer are its object's (gameObject().tag, gameObject().layer).
class Collider : public Component {
public:
    bool isTrigger = false;  ///< Reports contacts and blocks nothing.

    /// The shape where it stands now (the object's pose is read at the call).
    WorldShape worldShape() const { return ShapeAt(WorldPoseOf(transform())); }
    Aabb bounds() const { return worldShape().bounds(); }
    virtual WorldShape ShapeAt(const WorldPose& pose) const = 0;
    /// Every field ShapeAt reads besides the pose (unused places 0): a collider whose pose and fields
    /// are unchanged since the last step keeps its shape.
    using ShapeFields = std::array<float, 10>;
    virtual ShapeFields shapeFields() const = 0;
    /// A copy of the same type and fields, not yet on any object.
    virtual std::unique_ptr<Collider> Clone() const = 0;

protected:
    void OnCreate() final;

private:
    friend class Physics;
    // Engine state, never copied: a copy registers on its own.
    struct Link {
        Link() = default;
        Link(const Link&) {}
        Link& operator=(const Link&) { return *this; }
        Physics* physics = nullptr;
        int slot = -1;
    };
    Link link_;
};

/// A box, turned with its object.
class BoxCollider : public Collider {
public:
    Vec3 center{0};  ///< In the object's space. [m]
    Vec3 size{1};    ///< Full edge lengths, before the object's scale. [m] [Limit: >= 0 each]

    WorldShape ShapeAt(const WorldPose& pose) const override;
    ShapeFields shapeFields() const override {
        return {center.x, center.y, center.z, size.x, size.y, size.z};
    }
    std::unique_ptr<Collider> Clone() const override { return std::make_unique<BoxCollider>(*this); }
};

class SphereCollider : public Collider {
public:
    Vec3 center{0};       ///< In the object's space. [m]
    float radius = 0.5f;  ///< Scaled by the object's largest scale. [m] [Limit: >= 0]

    WorldShape ShapeAt(const WorldPose& pose) const override;
    ShapeFields shapeFields() const override { return {center.x, center.y, center.z, radius}; }
    std::unique_ptr<Collider> Clone() const override { return std::make_unique<SphereCollider>(*this); }
};

/// A capsule along the object's Y axis.
class CapsuleCollider : public Collider {
public:
    Vec3 center{0};       ///< In the object's space. [m]
    float radius = 0.5f;  ///< Scaled by the larger of the object's X and Z scales. [m] [Limit: >= 0]
    float height = 2.0f;  ///< End to end, caps included; scaled by Y. [m] [Limit: >= 2 * radius]

    WorldShape ShapeAt(const WorldPose& pose) const override;
    ShapeFields shapeFields() const override { return {center.x, center.y, center.z, radius, height}; }
    std::unique_ptr<Collider> Clone() const override { return std::make_unique<CapsuleCollider>(*this); }
};

namespace collider_detail {
// 1 or 0, to be combined with & without branches: the outcomes come in any mix.
inline int Zero(float v) { return int((BitsOf(v) & 0x7fffffffu) == 0); }  // either sign
inline int Finite(float v) { return int((BitsOf(v) & 0x7f800000u) != 0x7f800000u); }
/// x and z zeros of either sign, w and y finite: a turn about Y alone. Every cross term of the
/// quaternion-vector product of such a turn and a vector lying along Y (zeros across, finite) is a zero.
inline bool TurnsAboutYOnly(Quat q) { return (Zero(q.x) & Zero(q.z) & Finite(q.y) & Finite(q.w)) != 0; }
}  // namespace collider_detail

/// pose.rotation * kUp to the bit: a turn about Y alone leaves up at (+0, 1, +0), as the product's
/// zero terms add to the +0s and the 1 of up (students and most people turn only so).
inline Vec3 TurnedUp(Quat q) { return collider_detail::TurnsAboutYOnly(q) ? kUp : q * kUp; }

/// PlacedAt(pose, local) to the bit, without the product where a turn about Y alone meets a local
/// point on the object's Y axis and a position clear of 0 across: the turned point is then its own
/// Y with zeros of some sign across, which leave the position's x and z as they are.
inline Vec3 PlacedOnYAxis(const WorldPose& pose, Vec3 local) {
    using namespace collider_detail;
    const Vec3 v = pose.scale * local;
    const Vec3 p = pose.position;
    const bool plain = (int(TurnsAboutYOnly(pose.rotation)) & Zero(v.x) & Zero(v.z) & (1 - Zero(v.y)) &
                        Finite(v.y) & (1 - Zero(p.x)) & Finite(p.x) & (1 - Zero(p.z)) & Finite(p.z)) != 0;
    if (plain) return {p.x, p.y + v.y, p.z};
    return p + pose.rotation * v;
}

/// The capsule of a CapsuleCollider (or a character controller) with these fields, along the unit
/// world direction `axis`.
inline WorldShape CapsuleAround(const WorldPose& pose, Vec3 center, float radius, float height, Vec3 axis) {
    const Vec3 s = glm::abs(pose.scale);
    WorldShape shape;
    shape.kind = WorldShapeKind::Capsule;
    shape.center = PlacedOnYAxis(pose, center);
    shape.radius = radius * std::max(s.x, s.z);
    shape.axis = axis;
    shape.halfLength = std::max(0.0f, 0.5f * height * s.y - shape.radius);
    return shape;
}

// Inline, so the physics step, which knows the exact type, builds the shape without a virtual call or a
// trip through memory.
inline WorldShape BoxCollider::ShapeAt(const WorldPose& pose) const {
    return WorldShape::Box(PlacedAt(pose, center), glm::mat3_cast(pose.rotation),
                           glm::abs(pose.scale * size) * 0.5f);
}

inline WorldShape SphereCollider::ShapeAt(const WorldPose& pose) const {
    const Vec3 s = glm::abs(pose.scale);
    return WorldShape::Sphere(PlacedAt(pose, center), radius * std::max({s.x, s.y, s.z}));
}

inline WorldShape CapsuleCollider::ShapeAt(const WorldPose& pose) const {
    return CapsuleAround(pose, center, radius, height, TurnedUp(pose.rotation));
}
