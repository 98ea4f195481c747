#include "player/char_animation_event_controller.h"

#include "platform/fx/particle_effect.h"

namespace {
constexpr float kFootstepSeconds = 0.4f;  // a footstep effect lives this long
}

void CharAnimationEventController::PlayParticle(int index) {
    if (!player) return;
    ParticleEffect* effect = nullptr;
    Transform* foot = nullptr;
    if (index == 1) {
        effect = leftLegParticle.Get();
        foot = leftLeg.Get();
    } else if (index == 2) {
        effect = rightLegParticle.Get();
        foot = rightLeg.Get();
    }
    if (!effect || !foot) return;
    // Made at the foot, then left behind in the world where it was made.
    GameObject* copy = world().Spawn(effect->gameObject(), foot);
    copy->transform().SetParent(nullptr, true);
    copy->SetActive(true);
    world().Destroy(copy, kFootstepSeconds);
}
