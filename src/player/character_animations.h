// CharacterAnimations: feeds the player's animator: walking speed, one random idle pose per standstill,
// and which animation set is active (empty hands, carrying, cleaning).
// Cost: per frame a few child counts; a set is compared with the animator's only when the rule picks
// another one than last frame or something else changed the animator's set since; no allocation.
#pragma once

#include "platform/anim/animation_set.h"
#include "platform/scene/scene.h"

class Animator;

class CharacterAnimations : public Component {
public:
    Ref<Animator> animator;           ///< The character's animator.
    AnimationSet defaultController;   ///< Empty hands.
    AnimationSet holdingController;   ///< Carrying a stack.
    AnimationSet cleaningController;  ///< Cleaning with the broom.

    /// Sets "speed"; on coming to a stop draws one idle pose ("IdleIndex", 0 to 3) until the next walk.
    void StartMoveAnim(float speed, bool randomIdleAgain);
    /// Sets the trigger "GoIdle" (after tidying).
    void GoIdle();

protected:
    void Tick() override;

private:
    bool randomIdleOnce = false;
    // The set last handed to the animator (by its handle) and the animator's setChanges() right after.
    // While all three stand, handing the same set again would change nothing. The controllers are
    // scene data: edited in place during play, they take effect at the next change of rule.
    const AnimationSet* applied_ = nullptr;
    Object::Handle appliedTo_;
    uint32_t appliedChanges_ = 0;
};

// Set rules, every frame, reading PlayerController::instance: books on the stack and no broom ->
// holding; both stacks empty and no broom -> default; broom shown -> cleaning (applied last, wins).
// Carrying only toilet paper with the broom hidden matches no rule, so the set stays as it was.
