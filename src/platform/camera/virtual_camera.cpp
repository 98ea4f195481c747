#include "platform/camera/virtual_camera.h"

#include <algorithm>

#include "platform/camera/camera_noise.h"
#include "platform/camera/camera_system.h"
#include "platform/scene/game_object.h"
#include "platform/scene/world.h"

void VirtualCamera::SetPriority(int value) {
    priority = value;
    sequence_ = world().GetOrCreate<CameraSystem>().NextSequence();
}

bool VirtualCamera::IsLive() const { return world().GetOrCreate<CameraSystem>().IsLive(*this); }

void VirtualCamera::SetNoise(CameraNoise* noise) { noise_ = noise; }

void VirtualCamera::OnEnable() {
    CameraSystem& system = world().GetOrCreate<CameraSystem>();
    // Enabling counts as setting the priority: a camera just switched on wins a tie.
    sequence_ = system.NextSequence();
    snap_ = true;
    // A copy made by Instantiate carries the original's noise handle; look again.
    CameraNoise* noise = GetComponent<CameraNoise>();
    noise_ = noise && noise->isActiveAndEnabled() ? noise : nullptr;
    system.Add(*this);
    UpdateState(0);  // state() reads a real pose before the first LateTick
    snap_ = true;    // and the first LateTick snaps again, after this frame's ticks placed the targets
}

void VirtualCamera::OnDisable() { world().GetOrCreate<CameraSystem>().Remove(*this); }

CameraState VirtualCamera::state() const {
    CameraState s = state_;
    if (const CameraNoise* noise = noise_.Get()) noise->AddTo(s);
    return s;
}

const DampedStep& VirtualCamera::Step(int axis, float damping, float dt) {
    // Frame times and damping rarely change, so the exp behind each step is mostly reused.
    StepCache& c = steps_[axis];
    if (c.damping != damping || c.dt != dt) c = {damping, dt, DampedStep(damping, dt)};
    return c.step;
}

const Quat& VirtualCamera::LookAlong(Vec3 direction) {
    if (!lookKnown_ || !SameBits(direction, lookDirection_)) {
        lookAlong_ = LookRotation(direction, kUp);
        lookDirection_ = direction;
        lookKnown_ = true;
    }
    return lookAlong_;
}

void VirtualCamera::TurnTo(Transform& t, Quat world) {
    // A camera that stands keeps its transform's worked-out pose (and stamps no change) this way.
    const Transform* parent = t.parent();
    const Quat parentRotation = parent ? parent->rotation() : Quat(1, 0, 0, 0);
    const Turn& last = turned_;
    if (last.valid && last.hasParent == (parent != nullptr) && SameBits(last.world, world) &&
        SameBits(last.parent, parentRotation) && SameBits(last.local, t.localRotation()))
        return;
    t.SetRotation(world);
    turned_ = {world, parentRotation, t.localRotation(), parent != nullptr, true};
}

void VirtualCamera::UpdateState(float dt) {
    Transform& t = transform();
    Vec3 position = t.position();
    Quat rotation = t.rotation();
    if (Transform* target = follow.Get()) {
        const Quat frame = followSpace == FollowSpace::Target ? target->rotation() : Quat(1, 0, 0, 0);
        const Vec3 desired = target->position() + frame * followOffset;
        if (snap_ || followDamping == Vec3(0)) {
            position = desired;
        } else {
            // Per axis of the offset's frame, the gap to the desired point decays exponentially while the
            // desired point moves in a straight line across the frame. Solving that exactly (rather than
            // jumping the point, then decaying) keeps a camera chasing a steady target at the same
            // distance at any frame rate.
            const Quat toFrame = glm::conjugate(frame);
            const Vec3 gap = toFrame * (position - desiredLast_);
            const Vec3 move = toFrame * (desired - desiredLast_);
            const DampedStep& x = Step(0, followDamping.x, dt);
            const DampedStep& y = Step(1, followDamping.y, dt);
            const DampedStep& z = Step(2, followDamping.z, dt);
            position = desired + frame * Vec3(x(gap.x, move.x), y(gap.y, move.y), z(gap.z, move.z));
        }
        desiredLast_ = desired;
        t.SetPosition(position);
    }
    if (Transform* aim = lookAt.Get()) {
        const Vec3 direction = aim->position() + lookAtOffset - position;
        if (glm::dot(direction, direction) > 1e-10f) {
            const Quat desired = LookAlong(direction);
            if (snap_ || lookAtDamping <= 0) {
                rotation = desired;
            } else {
                // The same chase as for position, on the rotation as seen from the desired one.
                const Vec3 gap = RotationVector(glm::conjugate(lookLast_) * rotation);
                const Vec3 move = RotationVector(glm::conjugate(lookLast_) * desired);
                const DampedStep& d = Step(3, lookAtDamping, dt);
                rotation = desired * FromRotationVector(gap * d.keep - move * d.lag);
            }
            lookLast_ = desired;
            TurnTo(t, rotation);
            rotation = t.rotation();
        }
    }
    snap_ = false;
    state_.position = position;
    state_.rotation = rotation;
    state_.fieldOfView = fieldOfView;
    if (CameraNoise* noise = noise_.Get()) noise->Advance(dt);
}
