// CharAnimationEventController: makes a short footstep effect at a foot when a walk animation reports a
// footstep (animation events "FootstepLeft" and "FootstepRight" on the animator's object).
// Cost: one pooled copy per footstep (given back 0.4 s later; no allocation once the pool has its size);
// nothing per frame.
#pragma once

#include "platform/scene/scene.h"

class ParticleEffect;

class CharAnimationEventController : public Component {
public:
    Ref<ParticleEffect> leftLegParticle;   ///< Footstep effect copied at the left foot.
    Ref<Transform> leftLeg;                ///< The left foot.
    Ref<ParticleEffect> rightLegParticle;  ///< Footstep effect copied at the right foot.
    Ref<Transform> rightLeg;               ///< The right foot.
    bool player = false;                   ///< Effects are made only on the player's model.

    /// 1: left foot, 2: right foot; any other index does nothing.
    void PlayParticle(int index);
    /// Animation events take no argument: these are the footstep events' targets.
    void FootstepLeft() { PlayParticle(1); }
    void FootstepRight() { PlayParticle(2); }
};
