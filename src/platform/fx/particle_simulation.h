// Steps every enabled ParticleEffect once per frame, in the LateTick phase (after the components'
// LateTick), so particles start from where objects ended up after tweens, physics and navigation.
// Cost: O(live particles) per frame; no allocation once the list has grown to the number of effects.
#pragma once

#include <vector>

#include "platform/scene/world.h"

class ParticleEffect;

class ParticleSimulation : public Service {
public:
    explicit ParticleSimulation(World& world);
    void RunPhase(FramePhase phase) override;

    /// Steps every enabled effect by `dt` game seconds (RunPhase passes the frame's deltaTime).
    void Update(float dt);
    size_t count() const { return effects_.size(); }

private:
    friend class ParticleEffect;
    void Add(ParticleEffect& e);
    void Remove(ParticleEffect& e);

    World& world_;
    std::vector<ParticleEffect*> effects_;  // no callbacks run while stepping, so removal is a swap
};
