#include "platform/physics/collider.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"

void Collider::OnCreate() { world().GetOrCreate<Physics>().Register(*this); }

namespace {
Vec3 CenterOf(const WorldPose& pose, Vec3 center) {
    return pose.position + pose.rotation * (pose.scale * center);
}
}  // namespace

WorldShape BoxCollider::ShapeAt(const WorldPose& pose) const {
    return WorldShape::Box(CenterOf(pose, center), glm::mat3_cast(pose.rotation),
                           glm::abs(pose.scale * size) * 0.5f);
}

WorldShape SphereCollider::ShapeAt(const WorldPose& pose) const {
    const Vec3 s = glm::abs(pose.scale);
    return WorldShape::Sphere(CenterOf(pose, center), radius * std::max({s.x, s.y, s.z}));
}

WorldShape CapsuleCollider::ShapeAt(const WorldPose& pose) const {
    return CapsuleAround(pose, center, radius, height, pose.rotation * kUp);
}

WorldShape CapsuleAround(const WorldPose& pose, Vec3 center, float radius, float height, Vec3 axis) {
    const Vec3 s = glm::abs(pose.scale);
    WorldShape shape;
    shape.kind = WorldShapeKind::Capsule;
    shape.center = CenterOf(pose, center);
    shape.radius = radius * std::max(s.x, s.z);
    shape.axis = axis;
    shape.halfLength = std::max(0.0f, 0.5f * height * s.y - shape.radius);
    return shape;
}
