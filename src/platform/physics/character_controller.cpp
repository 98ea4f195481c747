#include "platform/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "platform/physics/physics.h"

namespace {
constexpr float kWalkable = 0.7f;  // a contact normal with at least this much up is ground (~45°)
constexpr int kMaxSubsteps = 64;   // a longer move may pass through thin solids
constexpr int kDepenetrationPasses = 4;
constexpr float kSlop = 1e-5f;  // [m] overlaps below this are left alone
}  // namespace

void CharacterController::Move(Vec3 delta) {
    if (!isActiveAndEnabled()) return;
    Transform& t = transform();
    const WorldPose pose = WorldPoseOf(t);
    const WorldShape start = ShapeAt(pose);
    const Vec3 offset = start.center - pose.position;  // capsule middle from the object's origin
    const float r = start.radius;
    const Aabb before = start.bounds();
    const Aabb region = before.Union({before.min + delta, before.max + delta}).Expanded(skinWidth + 0.01f);
    Physics& physics = world().GetOrCreate<Physics>();
    physics.GatherSolids(region, collisionMask, *this, physics.solids_);

    // Substeps no longer than half the radius, each followed by pushing out of whatever it entered:
    // pushing out along a wall's normal leaves the motion along the wall, which is the slide.
    Vec3 position = pose.position;
    const float length = glm::length(delta);
    const int steps =
        std::clamp(static_cast<int>(std::ceil(length / std::max(0.5f * r, 0.01f))), 1, kMaxSubsteps);
    const Vec3 step = delta / static_cast<float>(steps);
    for (int i = 0; i < steps; ++i) {
        position += step;
        Depenetrate(physics.solids_, position, offset, start.halfLength, r);
    }

    grounded_ = false;
    const Vec3 probe = position + offset - kUp * skinWidth;
    const Vec3 half = kUp * start.halfLength;
    for (const WorldShape& s : physics.solids_) {
        Vec3 n;
        float depth;
        if (CapsulePenetration(probe - half, probe + half, r, s, n, depth) && depth > kSlop &&
            n.y >= kWalkable) {
            grounded_ = true;
            break;
        }
    }
    if (position != pose.position) {
        const uint64_t clock = world().poseClock();
        t.SetPosition(position);
        physics.MoverMoved(t, clock, position - pose.position);
    }
}

void CharacterController::Depenetrate(const std::vector<WorldShape>& solids, Vec3& position, Vec3 offset,
                                      float halfLength, float r) {
    const Vec3 half = kUp * halfLength;
    for (int pass = 0; pass < kDepenetrationPasses; ++pass) {
        bool moved = false;
        for (const WorldShape& s : solids) {
            const Vec3 c = position + offset;
            Vec3 n;
            float depth;
            if (!CapsulePenetration(c - half, c + half, r, s, n, depth) || depth <= kSlop) continue;
            // Ground lifts straight up, so standing on a slope does not slide down it.
            if (n.y >= kWalkable)
                position.y += depth / n.y;
            else
                position += n * depth;
            moved = true;
        }
        if (!moved) break;
    }
}
