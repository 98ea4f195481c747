#include "presentation/panel_pose.h"

#include <algorithm>

#include "platform/anim/animator.h"
#include "platform/tween/easing.h"

namespace {
float ScaleOfKind(PoseKind kind, float phase) {
    switch (kind) {
        case PoseKind::PanelShow:
            return Evaluate(Ease::OutBack, phase);
        case PoseKind::PanelHide:
            return std::max(0.0f, 1 - Evaluate(Ease::InBack, phase));
        default:
            return 1;
    }
}
}  // namespace

float PanelPose::ScaleOf(const Pose& pose) {
    const float to = ScaleOfKind(pose.kind, pose.phase);
    if (pose.weight >= 1) return to;
    const float from = ScaleOfKind(pose.fromKind, pose.fromPhase);
    const float w = std::clamp(pose.weight, 0.0f, 1.0f);
    return from + (to - from) * w;
}

void PanelPose::LateTick() {
    Animator* a = animator.Get();
    if (!a) a = GetComponent<Animator>();
    if (!a) return;
    // Asking for the state settles an animator enabled this frame in its default state, so a panel
    // shown now starts from the first frame of its clip instead of the pose it had when it left.
    a->currentState();
    transform().SetLocalScale(Vec3(ScaleOf(a->pose())));
}
