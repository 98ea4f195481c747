/*
 * Stores the broom's local placement on the first tick, then in each late tick shows it only
 * during the Sweep pose and turns it by the body's twist.
 */
#include "rooms/cleaner_broom.h"

#include "platform/anim/animator.h"
#include "platform/render/character_rig.h"

void CleanerBroom::FirstTick() {
    if (const Transform* b = broom.Get()) {
        heldPosition_ = b->localPosition();
        heldRotation_ = b->localRotation();
    }
}

void CleanerBroom::LateTick() {
    const Animator* a = animator.Get();
    Transform* b = broom.Get();
    if (!a || !b) return;
    const Pose& pose = a->pose();
    const bool sweeping = pose.kind == PoseKind::Sweep;
    GameObject& model = b->gameObject();
    if (model.activeSelf() != sweeping) model.SetActive(sweeping);
    if (!sweeping) return;
    // The hands turn with the body about the up axis; the broom turns with them.
    const Quat turn = glm::angleAxis(PoseAngles(pose).twist, Vec3(0, 1, 0));
    // Computed from the stored rest placement, not the current one, so turns never add up over
    // frames.
    b->SetLocalPosition(turn * heldPosition_);
    b->SetLocalRotation(turn * heldRotation_);
}
