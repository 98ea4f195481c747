// Colliders: box, sphere and capsule shapes on scene objects, placed by the object's world pose.
// Cost: computing the world shape walks the parents once (a few ns per level); nothing allocates.
#pragma once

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

/// The capsule of a CapsuleCollider (or a character controller) with these fields, along the unit
/// world direction `axis`.
WorldShape CapsuleAround(const WorldPose& pose, Vec3 center, float radius, float height, Vec3 axis);
