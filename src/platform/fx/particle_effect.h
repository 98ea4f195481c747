// Particle effect: emits short-lived world-space particles from its object (bursts, streams, loops).
// Cost: a fixed pool of maxParticles per effect, allocated at Prepare or the first Play or Burst; each frame
// O(live particles) with no allocation. Random draws come from the world's Random, so runs repeat.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/math.h"
#include "platform/scene/scene.h"

/// Where particles start and which way they fly.
enum class EmitShape {
    Point,   ///< from the object's position, in every direction
    Sphere,  ///< from inside a ball of `radius`, outwards
    Cone,    ///< from a disc of `radius`, within `coneAngle` of the object's up axis
};

/// One live particle, in world space, as a renderer draws it.
struct Particle {
    Vec3 position{0};    ///< [m]
    Vec3 velocity{0};    ///< [m/s]
    RgbaF color;         ///< start colour blended to the end colour over its life
    float size = 0;      ///< diameter [m]
    float age = 0;       ///< [s]
    float lifetime = 1;  ///< [s]
};

class ParticleEffect : public Component {
public:
    float duration = 1;       ///< One emission cycle. [s] [Limit: > 0]
    bool looping = false;     ///< Cycles repeat until Stop.
    float emissionRate = 10;  ///< Particles per second while a cycle runs. [1/s] [Limit: >= 0]
    int burstCount = 0;       ///< Particles emitted at once by Play. [Limit: >= 0]
    float lifetime = 1;       ///< [s] [Limit: > 0]
    float startSpeed = 2;     ///< [m/s] [Limit: >= 0]
    float startSize = 0.1f;   ///< Diameter. [m] [Limit: >= 0]
    float gravity = 0;        ///< Downward acceleration; negative floats up. [m/s²]
    RgbaF startColor{1, 1, 1, 1};
    RgbaF endColor{1, 1, 1, 0};
    EmitShape shape = EmitShape::Cone;
    float radius = 0;        ///< Sphere radius or cone base radius. [m] [Limit: >= 0]
    float coneAngle = 25;    ///< Half-angle of the cone around the object's up axis. [deg] [Limit: 0..180]
    int maxParticles = 100;  ///< Pool size, fixed at Prepare or the first Play or Burst. [Limit: 1..100000]
    bool playOnEnable = true;
    /// Once it has played and its last particle is gone, its object is destroyed (one-shot effects
    /// spawned per pick-up clean up after themselves).
    bool destroyWhenDone = false;

    /// Starts a cycle from its beginning (also while playing) and emits burstCount particles.
    /// Does nothing while the component is not active and enabled.
    void Play();
    /// Ends emission; live particles finish their lives.
    void Stop();
    /// Removes every live particle at once.
    void Clear();
    /// Emits `count` particles now (fewer when the pool is full), playing or not.
    void Burst(int count);
    /// Sizes the pool now, to maxParticles, as the first Play or Burst would: an effect first played in
    /// the middle of play then allocates nothing.
    void Prepare();
    /// Emitting, or particles still alive.
    bool IsPlaying() const { return rt_.emitting || rt_.live > 0; }
    bool IsEmitting() const { return rt_.emitting; }

    std::span<const Particle> particles() const { return {rt_.pool.data(), rt_.live}; }
    /// Pool size: 0 before Prepare or the first Play or Burst (or before a template pool keeps it idle),
    /// then maxParticles at that time.
    size_t capacity() const { return rt_.pool.size(); }

    /// Ages, moves and emits. The ParticleSimulation calls it every frame.
    void Simulate(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnPooled() override;

private:
    friend class ParticleSimulation;
    void EnsurePool();
    void Emit(int count);

    // Run-time state; a copy of the component (instantiate) starts without it.
    struct Runtime {
        Runtime() = default;
        Runtime(const Runtime&) : Runtime() {}
        Runtime& operator=(const Runtime&) { return *this; }
        std::vector<Particle> pool;
        size_t live = 0;  // pool[0, live) are alive
        bool emitting = false;
        float cycleTime = 0;  // seconds into the current cycle
        float carry = 0;      // fraction of a particle owed by the emission rate
        bool played = false;  // Play or Burst ran at least once
        size_t systemSlot = SIZE_MAX;
    };
    Runtime rt_;
};

// A particle dies in the first step where its age reaches its lifetime. Particles emitted in a step are
// placed at the emitter and move from the next step. The burst happens at Play only, not every loop.
// Disabling the component (or its object) stops it and clears its particles.
