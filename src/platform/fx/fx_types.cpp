/*
 * Gives ParticleEffect's settings and four of its calls their names in the type registry, with
 * numeric limits on the fields that need them. The simulation counts on these bounds: duration is
 * the divisor when a loop wraps and lifetime the divisor of the colour blend, so both must be
 * above zero.
 */
#include "platform/fx/fx_types.h"

#include "platform/fx/particle_effect.h"
#include "platform/serial/registry.h"

void RegisterFxTypes() {
    RegisterEnum<EmitShape>(
        "EmitShape", {{"Point", EmitShape::Point}, {"Sphere", EmitShape::Sphere}, {"Cone", EmitShape::Cone}});
    RegisterType<ParticleEffect>("ParticleEffect", [](TypeBuilder<ParticleEffect>& t) {
        t.Field("duration", &ParticleEffect::duration).Above(0);
        t.Field("looping", &ParticleEffect::looping);
        t.Field("emissionRate", &ParticleEffect::emissionRate).AtLeast(0);
        t.Field("burstCount", &ParticleEffect::burstCount).AtLeast(0);
        t.Field("lifetime", &ParticleEffect::lifetime).Above(0);
        t.Field("startSpeed", &ParticleEffect::startSpeed).AtLeast(0);
        t.Field("startSize", &ParticleEffect::startSize).AtLeast(0);
        // No lower bound here: a negative value makes particles rise.
        t.Field("gravity", &ParticleEffect::gravity);
        t.Field("startColor", &ParticleEffect::startColor);
        t.Field("endColor", &ParticleEffect::endColor);
        t.Field("shape", &ParticleEffect::shape);
        t.Field("radius", &ParticleEffect::radius).AtLeast(0);
        t.Field("coneAngle", &ParticleEffect::coneAngle).Range(0, 180);
        // The same bounds Prepare clamps to when it sizes the pool, so a value accepted here is
        // the pool size the effect gets.
        t.Field("maxParticles", &ParticleEffect::maxParticles).Range(1, 100000);
        t.Field("playOnEnable", &ParticleEffect::playOnEnable);
        t.Field("destroyWhenDone", &ParticleEffect::destroyWhenDone);
        t.Method("Play", &ParticleEffect::Play);
        t.Method("Stop", &ParticleEffect::Stop);
        t.Method("Clear", &ParticleEffect::Clear);
        t.Method("Burst", &ParticleEffect::Burst);
    });
}
