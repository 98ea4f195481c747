/*
 * Drives the animator from two sides: StartMoveAnim takes the walking speed from the movement
 * code, while Tick picks an animation set from what the player carries. Both do without an
 * animator if none is set.
 */
#include "player/character_animations.h"

#include "platform/anim/animator.h"
#include "player/player_controller.h"
#include "player/stacker.h"

namespace {
constexpr float kStandingSpeed = 0.1f;  // below this the character stands
constexpr int kIdlePoses = 4;

int ItemCount(const Ref<Stacker>& stack) {
    const Stacker* s = stack.Get();
    // A missing stack or holder counts as 0 items, the same as empty hands.
    const Transform* holder = s ? s->collector.Get() : nullptr;
    return holder ? holder->childCount() : 0;
}
}  // namespace

void CharacterAnimations::StartMoveAnim(float speed, bool randomIdleAgain) {
    if (randomIdleAgain) randomIdleOnce = false;
    Animator* a = animator.Get();
    if (a) a->SetFloat("speed", speed);
    // Walking rearms the draw; at exactly 0.1 neither branch runs, so the pose and the flag stay
    // as they are.
    if (speed > kStandingSpeed) randomIdleOnce = false;
    if (speed < kStandingSpeed && !randomIdleOnce) {
        randomIdleOnce = true;
        const int pose = world().random().Range(0, kIdlePoses);
        if (a) a->SetFloat("IdleIndex", static_cast<float>(pose));
    }
}

void CharacterAnimations::GoIdle() {
    if (Animator* a = animator.Get()) a->SetTrigger("GoIdle");
}

void CharacterAnimations::Tick() {
    const PlayerController* player = PlayerController::instance;
    Animator* a = animator.Get();
    if (!player || !a) return;
    const bool broomShown = player->broom && player->broom->activeSelf();
    const int books = ItemCount(player->stacker);
    const int papers = ItemCount(player->stackerToiletPapers);
    const AnimationSet* wanted = nullptr;
    if (books >= 1 && !broomShown) wanted = &holdingController;
    if (books == 0 && papers == 0 && !broomShown) wanted = &defaultController;
    if (broomShown) wanted = &cleaningController;
    if (!wanted) return;
    // The pointer compare works because wanted points at a member of this component, whose address
    // stays the same between frames.
    if (wanted == applied_ && a->handle() == appliedTo_ && a->setChanges() == appliedChanges_) return;
    a->SetAnimationSet(*wanted);
    applied_ = wanted;
    appliedTo_ = a->handle();
    // Read after SetAnimationSet, so a change counted by that call is not taken for someone else's
    // next frame.
    appliedChanges_ = a->setChanges();
}
