// CleanerBroom: the broom in a cleaner's hands. Shown only while the cleaner's animator plays a sweeping
// pose, and turned with the body's strokes so the bristles sweep from side to side in front of it.
// Cost: per frame one pose read and, while sweeping, a few sines and one transform write; no allocation.
#pragma once

#include "platform/math.h"
#include "platform/scene/game_object.h"

class Animator;

class CleanerBroom : public Component {
public:
    Ref<Animator> animator;  ///< The cleaner's animator.
    Ref<Transform> broom;    ///< The broom model, a child of the cleaner, placed as held at rest.

protected:
    void FirstTick() override;
    void LateTick() override;

private:
    Vec3 heldPosition_{0};
    Quat heldRotation_{1, 0, 0, 0};
};
