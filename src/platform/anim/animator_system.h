// Advances every enabled Animator once per frame, in the Tick phase after the components' Tick, so
// parameters set in Tick show in this frame's pose; values set later in the frame count next frame.
// Cost: one Advance per enabled animator per frame, the animators a few places ahead fetched into the
// cache meanwhile; enabling or disabling one is O(1); no allocation per frame once the list has grown
// to the number of animators.
#pragma once

#include <vector>

#include "platform/scene/world.h"

class Animator;

class AnimatorSystem : public Service {
public:
    explicit AnimatorSystem(World& world);
    void RunPhase(FramePhase phase) override;

    /// Advances every enabled animator by `dt` game seconds (RunPhase passes the frame's deltaTime).
    void Update(float dt);
    size_t count() const { return animators_.size() - holes_; }

private:
    friend class Animator;
    void Add(Animator& a);
    void Remove(Animator& a);
    void Compact();

    World& world_;
    std::vector<Animator*> animators_;  // enable order; null where one left during an update
    size_t holes_ = 0;
    bool updating_ = false;
};
