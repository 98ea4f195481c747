// CharacterController: an upright capsule that Move() walks through the scene, stopping at solid
// colliders and sliding along them. To triggers it is a capsule collider like any other.
// Cost: one Move gathers the solids near the path (O(colliders), ~10 ns each), then costs ~50 ns per
// nearby solid per substep (a substep is at most half the radius long); no allocation once warm.
#pragma once

#include <vector>

#include "platform/layer_mask.h"
#include "platform/physics/collider.h"

class CharacterController : public Collider {
public:
    float radius = 0.5f;  ///< [m] [Limit: > 0]
    float height = 2.0f;  ///< End to end, caps included. [m] [Limit: >= 2 * radius]
    Vec3 center{0};       ///< Capsule middle in the object's space. [m]
    float skinWidth =
        0.05f;  ///< Ground this close under the capsule counts as standing on it. [m] [Limit: > 0]
    LayerMask collisionMask{0xffffffffu};  ///< Layers whose solid colliders block it.

    /// Moves the object by `delta` (world space) [m], stopping at solid (non-trigger) colliders and
    /// sliding along them, then updates isGrounded. Gravity is the caller's business. Does nothing
    /// while the controller is not active and enabled.
    void Move(Vec3 delta);
    /// Ground (a surface facing up by less than ~45° from vertical) lay under it after the last Move.
    bool isGrounded() const { return grounded_; }

    WorldShape ShapeAt(const WorldPose& pose) const override;
    ShapeFields shapeFields() const override { return {center.x, center.y, center.z, radius, height}; }
    std::unique_ptr<Collider> Clone() const override { return std::make_unique<CharacterController>(*this); }

private:
    static void Depenetrate(const std::vector<WorldShape>& solids, Vec3& position, Vec3 offset,
                            float halfLength, float r);
    bool grounded_ = false;
};

inline WorldShape CharacterController::ShapeAt(const WorldPose& pose) const {
    return CapsuleAround(pose, center, radius, height, kUp);
}
