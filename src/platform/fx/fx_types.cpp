/*
 * Describes ParticleEffect to the type registry: its emission, look and lifetime settings as named
 * fields, and its playback controls as named methods.
 */
#include "platform/fx/fx_types.h"

#include "platform/fx/particle_effect.h"
#include "platform/serial/registry.h"

void RegisterFxTypes() {
    // Names are paired with values by hand, so a shape added to EmitShape has no registered name
    // until it gets a pair here.
    RegisterEnum<EmitShape>(
        "EmitShape", {{"Point", EmitShape::Point}, {"Sphere", EmitShape::Sphere}, {"Cone", EmitShape::Cone}});
    // Each string stands apart from the member it points to: renaming a C++ member leaves the
    // registered name unchanged unless the string is edited too.
    RegisterType<ParticleEffect>("ParticleEffect", [](TypeBuilder<ParticleEffect>& t) {
        t.Field("duration", &ParticleEffect::duration);
        t.Field("looping", &ParticleEffect::looping);
        t.Field("emissionRate", &ParticleEffect::emissionRate);
        t.Field("burstCount", &ParticleEffect::burstCount);
        t.Field("lifetime", &ParticleEffect::lifetime);
        t.Field("startSpeed", &ParticleEffect::startSpeed);
        t.Field("startSize", &ParticleEffect::startSize);
        t.Field("gravity", &ParticleEffect::gravity);
        t.Field("startColor", &ParticleEffect::startColor);
        t.Field("endColor", &ParticleEffect::endColor);
        t.Field("shape", &ParticleEffect::shape);
        t.Field("radius", &ParticleEffect::radius);
        t.Field("coneAngle", &ParticleEffect::coneAngle);
        t.Field("maxParticles", &ParticleEffect::maxParticles);
        t.Field("playOnEnable", &ParticleEffect::playOnEnable);
        t.Field("destroyWhenDone", &ParticleEffect::destroyWhenDone);
        t.Method("Play", &ParticleEffect::Play);
        t.Method("Stop", &ParticleEffect::Stop);
        t.Method("Clear", &ParticleEffect::Clear);
        t.Method("Burst", &ParticleEffect::Burst);
    });
}
