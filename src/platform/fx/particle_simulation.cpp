/*
 * Keeps a list of enabled effects and steps it once per LateTick. Effects add and remove
 * themselves when enabled and disabled, and each stores its own index in the list, so removal
 * needs no search.
 */
#include "platform/fx/particle_simulation.h"

#include <cstdint>

#include "platform/fx/particle_effect.h"

ParticleSimulation::ParticleSimulation(World& world) : world_(world) {
    effects_.reserve(64);
    world_.AddPhaseHook(FramePhase::LateTick, this);
}

void ParticleSimulation::RunPhase(FramePhase phase) {
    if (phase == FramePhase::LateTick) Update(world_.clock().deltaTime);
}

void ParticleSimulation::Add(ParticleEffect& e) {
    if (e.rt_.systemSlot != SIZE_MAX) return;
    e.rt_.systemSlot = effects_.size();
    effects_.push_back(&e);
}

void ParticleSimulation::Remove(ParticleEffect& e) {
    const size_t slot = e.rt_.systemSlot;
    if (slot == SIZE_MAX || slot >= effects_.size() || effects_[slot] != &e) return;
    // Removing A from A, B, C leaves C, B, and C's slot becomes 0.
    effects_[slot] = effects_.back();
    effects_[slot]->rt_.systemSlot = slot;
    effects_.pop_back();
    e.rt_.systemSlot = SIZE_MAX;  // after the move: the last one moves onto itself
}

void ParticleSimulation::Update(float dt) {
    for (ParticleEffect* e : effects_) {
        // An effect that finishes in this step is destroyed on the next Update, when it no longer
        // counts as playing.
        if (e->IsPlaying())
            e->Simulate(dt);
        else if (e->destroyWhenDone && e->rt_.played)
            e->world().Destroy(&e->gameObject());  // deferred: the list is not touched here
    }
}
