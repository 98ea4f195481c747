/*
 * Emits particles into a fixed pool and ages them there. Play and Burst size the pool and call
 * Emit; Simulate then moves the live particles, drops the dead and turns the emission rate into
 * further Emit calls. The live ones fill the front of the pool, so Emit appends at the live count
 * and Clear just zeroes it, keeping the memory.
 */
#include "platform/fx/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "platform/fx/particle_simulation.h"

namespace {
constexpr float kTwoPi = 6.28318530718f;

// Uniform over the sphere: equal steps in height cover equal areas, so a uniform z and a uniform
// angle do not crowd the poles.
Vec3 RandomDirection(Random& r) {
    const float z = r.Range(-1.0f, 1.0f);
    const float a = r.Range(0.0f, kTwoPi);
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {s * std::cos(a), z, s * std::sin(a)};
}
}  // namespace

void ParticleEffect::OnEnable() {
    world().GetOrCreate<ParticleSimulation>().Add(*this);
    if (playOnEnable) Play();
}

void ParticleEffect::OnDisable() {
    world().GetOrCreate<ParticleSimulation>().Remove(*this);
    Stop();
    Clear();
}

// Marks the effect as played, which Prepare alone does not: an effect prepared ahead with
// destroyWhenDone must not be destroyed before it has played.
void ParticleEffect::EnsurePool() {
    rt_.played = true;
    Prepare();
}

void ParticleEffect::Prepare() {
    // Sized once; a later change of maxParticles has no effect on a pool that exists.
    if (rt_.pool.empty()) rt_.pool.resize(static_cast<size_t>(std::clamp(maxParticles, 1, 100000)));
}

void ParticleEffect::OnPooled() { Prepare(); }

void ParticleEffect::Play() {
    if (!isActiveAndEnabled()) return;
    EnsurePool();
    rt_.emitting = true;
    rt_.cycleTime = 0;
    rt_.carry = 0;
    Emit(burstCount);
}

void ParticleEffect::Stop() { rt_.emitting = false; }

void ParticleEffect::Clear() { rt_.live = 0; }

void ParticleEffect::Burst(int count) {
    if (!isActiveAndEnabled()) return;
    EnsurePool();
    Emit(count);
}

void ParticleEffect::Emit(int count) {
    const size_t room = rt_.pool.size() - rt_.live;
    const size_t n = std::min(room, static_cast<size_t>(std::max(0, count)));
    if (n == 0) return;
    Random& rnd = world().random();
    const Vec3 origin = transform().position();
    const Quat rotation = transform().rotation();
    const float cosMax = std::cos(glm::radians(std::clamp(coneAngle, 0.0f, 180.0f)));
    const float r = std::max(0.0f, radius);
    for (size_t i = 0; i < n; ++i) {
        Vec3 offset{0}, dir{0, 1, 0};
        switch (shape) {
            case EmitShape::Point:
                dir = RandomDirection(rnd);
                break;
            case EmitShape::Sphere:
                dir = RandomDirection(rnd);
                // The cube root fills the ball evenly: a draw of 0.125 gives half the radius,
                // which encloses an eighth of the volume.
                offset = dir * (r * std::cbrt(rnd.Value()));
                break;
            case EmitShape::Cone: {
                // Uniform in the cosine, so directions spread evenly over the cap; a coneAngle of
                // 60 draws c from 0.5 to 1.
                const float c = rnd.Range(cosMax, 1.0f);
                const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
                const float a = rnd.Range(0.0f, kTwoPi);
                dir = rotation * Vec3(s * std::cos(a), c, s * std::sin(a));
                // The square root does the same for the disc: a draw of 0.25 gives half the
                // radius, a quarter of the area.
                const float d = r * std::sqrt(rnd.Value());
                const float b = rnd.Range(0.0f, kTwoPi);
                offset = rotation * Vec3(d * std::cos(b), 0, d * std::sin(b));
                break;
            }
        }
        Particle& p = rt_.pool[rt_.live++];
        p.position = origin + offset;
        p.velocity = dir * std::max(0.0f, startSpeed);
        p.color = startColor;
        p.size = std::max(0.0f, startSize);
        p.age = 0;
        p.lifetime = std::max(1e-4f, lifetime);
    }
}

void ParticleEffect::Simulate(float dt) {
    const Vec3 fall{0, -gravity * dt, 0};
    size_t i = 0;
    while (i < rt_.live) {
        Particle& p = rt_.pool[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = rt_.pool[--rt_.live];  // swap-remove: order changes, the outcome stays repeatable
            // i stays put, because the particle just moved into this slot has not been stepped
            // yet.
            continue;
        }
        p.velocity += fall;
        p.position += p.velocity * dt;
        p.color = Lerp(startColor, endColor, p.age / p.lifetime);
        ++i;
    }
    if (!rt_.emitting) return;
    const float cycle = std::max(1e-4f, duration);
    float emitting = dt;
    rt_.cycleTime += dt;
    if (rt_.cycleTime >= cycle) {
        if (looping) {
            rt_.cycleTime = std::fmod(rt_.cycleTime, cycle);
        } else {
            // With duration 1, a step of 0.1 from 0.95 reaches 1.05, so 0.05 s still emits.
            emitting = dt - (rt_.cycleTime - cycle);  // only the part of the step inside the cycle
            rt_.emitting = false;
        }
    }
    // Whole particles leave and the fraction waits: at 10 per second and steps of 0.25 s, 2.5
    // emits 2 and keeps 0.5, and the next step makes 3.
    rt_.carry += std::max(0.0f, emissionRate) * emitting;
    const int n = static_cast<int>(rt_.carry);
    rt_.carry -= static_cast<float>(n);
    Emit(n);
}
