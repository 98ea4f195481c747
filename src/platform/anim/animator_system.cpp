#include "platform/anim/animator_system.h"

#include <cstdint>

#include "platform/anim/animator.h"

namespace {
constexpr size_t kPrefetchAhead = 4;
}  // namespace

AnimatorSystem::AnimatorSystem(World& world) : world_(world) {
    animators_.reserve(256);
    world_.AddPhaseHook(FramePhase::Tick, this);
}

void AnimatorSystem::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Tick) Update(world_.clock().deltaTime);
}

void AnimatorSystem::Add(Animator& a) {
    if (a.systemSlot_ != SIZE_MAX) return;
    a.systemSlot_ = animators_.size();
    animators_.push_back(&a);
}

void AnimatorSystem::Remove(Animator& a) {
    const size_t slot = a.systemSlot_;
    if (slot == SIZE_MAX || slot >= animators_.size() || animators_[slot] != &a) return;
    a.systemSlot_ = SIZE_MAX;
    if (updating_) {  // keep the order of the ones still to run; fill the hole afterwards
        animators_[slot] = nullptr;
        ++holes_;
        return;
    }
    // The last one moves into the hole; when it is the one leaving, that would hand it its slot back
    // and it could never be added again.
    if (slot + 1 != animators_.size()) {
        animators_[slot] = animators_.back();
        animators_[slot]->systemSlot_ = slot;
    }
    animators_.pop_back();
}

void AnimatorSystem::Update(float dt) {
    updating_ = true;
    // Animators enabled by an event handler during this pass start next frame.
    const size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i) {
        // The animators lie all over the heap and a frame's other work pushes them out of the cache:
        // fetch the ones a few steps ahead while this one runs.
        if (i + kPrefetchAhead < n)
            if (const Animator* ahead = animators_[i + kPrefetchAhead]) ahead->Prefetch();
        if (Animator* a = animators_[i]) a->Advance(dt);
    }
    updating_ = false;
    if (holes_) Compact();
}

void AnimatorSystem::Compact() {
    size_t n = 0;
    for (Animator* a : animators_)
        if (a) {
            // Writing never overtakes reading, so compacting in place works: [A, null, B] becomes
            // [A, B] and B gets slot 1.
            a->systemSlot_ = n;
            animators_[n++] = a;
        }
    animators_.resize(n);
    holes_ = 0;
}
