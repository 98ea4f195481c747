/*
 * Plays particle effects in a live World and checks how many particles exist, where they are, and
 * when an effect or its object ends. The fixture builds an object with one effect and steps the
 * world, usually in quarter-second frames, so counts and ages can be worked out by hand. Settings
 * go in before the object is enabled; then Play, Burst or play-on-enable emits, and Frame ages,
 * moves and retires the particles. The expected numbers rest on one order: a particle emitted
 * during a frame starts to age in the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/fx/fx_types.h"
#include "platform/fx/particle_effect.h"
#include "platform/scene/scene.h"
#include "platform/serial/registry.h"

namespace {

constexpr float kDt = 0.25f;  // exact in binary: ages reach lifetimes exactly

// gtest constructs a new fixture for each test, so no test sees another's world. The type
// registration runs again each time and must therefore tolerate repeated calls within one process.
struct FxTest : ::testing::Test {
    FxTest() { RegisterFxTypes(); }
    // Built the way the scene loader builds: fields are set before the effect is enabled.
    ParticleEffect* Make(const std::function<void(ParticleEffect&)>& settings,
                         GameObject** object = nullptr) {
        world.BeginBuild();
        GameObject* o = world.CreateObject("Sparkles");
        auto fx = std::make_unique<ParticleEffect>();
        // Both are switched off before the test's settings run, so an effect stays silent unless
        // the test asks for emission, and a settings callback can still turn either back on.
        fx->playOnEnable = false;
        fx->emissionRate = 0;
        settings(*fx);
        // The object takes ownership here and fx is left empty, so later access goes through the
        // returned pointer, which is valid only until the object is destroyed.
        auto* raw = static_cast<ParticleEffect*>(o->AddComponent(std::move(fx)));
        // Enabling happens in this call, so with playOnEnable set the burst has already been
        // emitted when Make returns.
        world.EndBuild({o});
        if (object) *object = o;
        return raw;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt, kDt);
    }
    World world;
};

TEST_F(FxTest, PlayEmitsTheBurstAndBurstAddsUpToThePoolSize) {
    ParticleEffect* fx = Make([](ParticleEffect& e) {
        e.burstCount = 5;
        e.maxParticles = 12;
    });
    EXPECT_EQ(fx->particles().size(), 0u);
    EXPECT_EQ(fx->capacity(), 0u);  // nothing allocated before it is needed
    fx->Play();
    EXPECT_EQ(fx->particles().size(), 5u);
    fx->Burst(3);
    EXPECT_EQ(fx->particles().size(), 8u);
    // The pool of 12 already holds 8, so only 4 of the 100 requested particles fit.
    fx->Burst(100);
    EXPECT_EQ(fx->particles().size(), 12u);
    EXPECT_EQ(fx->capacity(), 12u);
}

TEST_F(FxTest, PlayOnEnableFiresWhenTheObjectAppears) {
    GameObject* o = nullptr;
    ParticleEffect* fx = Make(
        [](ParticleEffect& e) {
            e.playOnEnable = true;
            e.burstCount = 4;
        },
        &o);
    EXPECT_EQ(fx->particles().size(), 4u);
    o->SetActive(false);  // hiding clears it
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_EQ(fx->particles().size(), 0u);
    fx->Burst(3);  // inactive: nothing
    EXPECT_EQ(fx->particles().size(), 0u);
    o->SetActive(true);
    // Exactly 4 again: enabling repeats the burst, and the 3 requested while inactive were not
    // kept for later.
    EXPECT_EQ(fx->particles().size(), 4u);
}

TEST_F(FxTest, ParticlesDieWhenTheirLifetimeIsUp) {
    struct Case {
        float lifetime;
        int framesAlive;
    };
    // A particle dies in the frame where its age reaches its lifetime, not the one after. Lifetime
    // 0.5 survives one frame (age 0.25) and dies in the second; 1.1 is still alive at 1.0 after
    // four frames and dies at 1.25.
    for (Case c : {Case{0.25f, 0}, Case{0.5f, 1}, Case{1.0f, 3}, Case{1.1f, 4}}) {
        ParticleEffect* fx = Make([&](ParticleEffect& e) { e.lifetime = c.lifetime; });
        fx->Burst(3);
        Frames(c.framesAlive);
        EXPECT_EQ(fx->particles().size(), 3u) << c.lifetime;
        Frames(1);
        EXPECT_EQ(fx->particles().size(), 0u) << c.lifetime;
        EXPECT_FALSE(fx->IsPlaying()) << c.lifetime;
        world.DestroyImmediate(&fx->gameObject());
    }
}

TEST_F(FxTest, OneShotEffectEmitsRateTimesDuration) {
    struct Case {
        float rate, duration;
        size_t emitted;
    };
    // Fractions of a particle carry over between frames: rate 3 adds 0.75 per frame and gives 3
    // after four. The frame in which the duration ends counts only in part: 6 per second for 0.3 s
    // is 1.8, so 1 particle, where two full frames would have given 3.
    for (Case c : {Case{4, 1, 4}, Case{3, 1, 3}, Case{10, 0.5f, 5}, Case{6, 0.3f, 1}}) {
        ParticleEffect* fx = Make([&](ParticleEffect& e) {
            e.duration = c.duration;
            e.emissionRate = c.rate;
            // Far longer than the 2 s simulated, so the live count equals the number emitted.
            e.lifetime = 100;
        });
        fx->Play();
        Frames(8);
        EXPECT_EQ(fx->particles().size(), c.emitted) << c.rate << " for " << c.duration;
        EXPECT_FALSE(fx->IsEmitting());
        world.DestroyImmediate(&fx->gameObject());
    }
}

TEST_F(FxTest, OneShotEffectStopsPlayingWhenItsLastParticleDies) {
    ParticleEffect* fx = Make([](ParticleEffect& e) {
        e.duration = 1;
        e.emissionRate = 4;  // one per frame, the last in frame 4
        e.lifetime = 0.5f;
    });
    fx->Play();
    EXPECT_TRUE(fx->IsPlaying());
    Frames(4);
    EXPECT_FALSE(fx->IsEmitting());
    EXPECT_TRUE(fx->IsPlaying());
    // The particle born in frame 4 is 0.25 old after this frame and reaches its 0.5 lifetime in
    // the next, which ends the effect.
    Frames(1);
    EXPECT_TRUE(fx->IsPlaying());
    Frames(1);
    EXPECT_FALSE(fx->IsPlaying());
    EXPECT_EQ(fx->particles().size(), 0u);
    fx->Play();  // plays again
    EXPECT_TRUE(fx->IsPlaying());
}

TEST_F(FxTest, DestroyWhenDoneRemovesTheObjectAfterItsLastParticleOnly) {
    GameObject* unplayed = nullptr;
    Make([](ParticleEffect& e) { e.destroyWhenDone = true; }, &unplayed);
    GameObject* object = nullptr;
    ParticleEffect* fx = Make(
        [](ParticleEffect& e) {
            e.destroyWhenDone = true;
            e.burstCount = 3;
            e.lifetime = 0.5f;
        },
        &object);
    // A Ref turns false once its object is destroyed, whereas the raw pointers would dangle after
    // the frames below.
    Ref<GameObject> played(object), idle(unplayed);
    fx->Play();
    Frames(2);
    EXPECT_TRUE(played);  // particles still alive
    Frames(6);
    EXPECT_FALSE(played);
    EXPECT_TRUE(idle);  // never played: it waits for its Play
}

TEST_F(FxTest, LoopingEffectRunsUntilStopped) {
    ParticleEffect* fx = Make([](ParticleEffect& e) {
        e.duration = 0.5f;
        e.looping = true;
        e.emissionRate = 8;
        e.lifetime = 0.5f;
    });
    fx->Play();
    Frames(20);
    EXPECT_TRUE(fx->IsEmitting());
    EXPECT_EQ(fx->particles().size(), 4u);  // two per frame, each lives two frames
    fx->Stop();
    Frames(1);
    EXPECT_TRUE(fx->IsPlaying());
    Frames(1);
    EXPECT_FALSE(fx->IsPlaying());
}

TEST_F(FxTest, PoolNeverGrows) {
    ParticleEffect* fx = Make([](ParticleEffect& e) {
        e.looping = true;
        e.emissionRate = 1000;
        e.lifetime = 3;
        e.maxParticles = 50;
        e.burstCount = 80;
    });
    fx->Play();
    // Taken after Play, because the pool is not allocated until first needed. The same address at
    // the end shows that the storage was never reallocated.
    const Particle* storage = fx->particles().data();
    for (int i = 0; i < 40; ++i) {
        Frames(1);
        fx->Burst(30);
        ASSERT_LE(fx->particles().size(), 50u);
    }
    EXPECT_EQ(fx->capacity(), 50u);
    EXPECT_EQ(fx->particles().data(), storage);
    fx->maxParticles = 500;  // read once, at the first play
    fx->Play();
    EXPECT_EQ(fx->capacity(), 50u);
}

TEST_F(FxTest, ParticlesFlyAlongTheObjectsUpAxisAndFade) {
    struct Case {
        Vec3 euler;
        Vec3 direction;
    };
    // A quarter turn about Z carries the up axis (0, 1, 0) to (-1, 0, 0). With a cone angle of 0
    // the direction has no spread, so the position can be predicted.
    for (Case c : {Case{{0, 0, 0}, {0, 1, 0}}, Case{{0, 0, 90}, {-1, 0, 0}}}) {
        GameObject* o = nullptr;
        ParticleEffect* fx = Make(
            [](ParticleEffect& e) {
                e.shape = EmitShape::Cone;
                e.coneAngle = 0;
                e.startSpeed = 2;
                e.lifetime = 1;
                e.startColor = {1, 0, 0, 1};
                e.endColor = {0, 0, 1, 0};
            },
            &o);
        o->transform().SetPosition({3, 1, 0});
        o->transform().SetEulerAngles(c.euler);
        fx->Burst(1);
        Frames(2);  // 0.5 s at 2 m/s
        const Particle& p = fx->particles()[0];
        const Vec3 expected = Vec3(3, 1, 0) + c.direction;
        EXPECT_NEAR(p.position.x, expected.x, 1e-4);
        EXPECT_NEAR(p.position.y, expected.y, 1e-4);
        EXPECT_NEAR(p.position.z, expected.z, 1e-4);
        // Age 0.5 of lifetime 1 is halfway between the colours: red goes from 1 to 0 and alpha
        // from 1 to 0, so both read 0.5.
        EXPECT_NEAR(p.color.r, 0.5f, 1e-5);
        EXPECT_NEAR(p.color.a, 0.5f, 1e-5);
        world.DestroyImmediate(o);
    }
    // Gravity bends them down: v = 2 - 4 * 0.25 after one step.
    ParticleEffect* fx = Make([](ParticleEffect& e) {
        e.coneAngle = 0;
        e.startSpeed = 2;
        e.gravity = 4;
    });
    fx->Burst(1);
    Frames(1);
    // Velocity is updated before position, so the step covers 1 * 0.25 = 0.25; moving with the old
    // velocity would give 0.5.
    EXPECT_NEAR(fx->particles()[0].position.y, 0.25f, 1e-5);
}

TEST_F(FxTest, SameSeedGivesTheSameParticles) {
    auto run = [](uint64_t seed) {
        World w;
        // Seeded before the build, since enabling the effect in EndBuild already emits particles.
        // Nothing here calls Play, so the run depends on playOnEnable being on by default.
        w.random().Seed(seed);
        w.BeginBuild();
        GameObject* o = w.CreateObject("Fountain");
        auto* fx = static_cast<ParticleEffect*>(o->AddComponent(std::make_unique<ParticleEffect>()));
        fx->shape = EmitShape::Sphere;
        fx->radius = 0.5f;
        fx->looping = true;
        fx->emissionRate = 30;
        fx->burstCount = 10;
        fx->gravity = 9.81f;
        w.EndBuild({o});
        for (int i = 0; i < 30; ++i) w.Frame(1 / 60.0f, 1 / 60.0f);
        std::vector<Vec3> out;
        for (const Particle& p : fx->particles()) out.push_back(p.position);
        return out;
    };
    const std::vector<Vec3> a = run(7), b = run(7), c = run(8);
    // Two empty runs would compare equal and prove nothing.
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
}

TEST_F(FxTest, InstantiatedCopyHasItsOwnPool) {
    GameObject* o = nullptr;
    ParticleEffect* fx = Make(
        [](ParticleEffect& e) {
            e.playOnEnable = true;
            e.burstCount = 6;
            e.lifetime = 0.5f;
        },
        &o);
    fx->Burst(2);
    GameObject* copy = world.Instantiate(*o);
    auto* twin = copy->GetComponent<ParticleEffect>();
    ASSERT_NE(twin, nullptr);
    EXPECT_EQ(twin->particles().size(), 6u);  // its own play-on-enable burst, not the original's 8
    EXPECT_NE(twin->particles().data(), fx->particles().data());
    world.DestroyImmediate(o);
    Frames(1);
    // Exactly one step: the copy is neither skipped nor advanced twice in the frame after the
    // original is removed. Its lifetime of 0.5 keeps the particle alive to be read.
    EXPECT_EQ(twin->particles()[0].age, kDt);  // still simulated after the original left
}

TEST(FxRegistry, ParticleEffectIsRegistered) {
    RegisterFxTypes();
    const TypeDesc* t = Registry::Get().Find("ParticleEffect");
    // The fatal ASSERT forms guard pointers that are dereferenced further down; plain EXPECT
    // checks let the remaining names be reported too.
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->create, nullptr);
    for (const char* f :
         {"duration", "looping", "emissionRate", "burstCount", "lifetime", "startSpeed", "startSize",
          "gravity", "startColor", "endColor", "shape", "maxParticles", "playOnEnable"})
        EXPECT_NE(t->FindField(f), nullptr) << f;
    EXPECT_EQ(t->FindField("startColor")->kind, FieldKind::Color);
    ASSERT_NE(t->FindField("shape")->enumDesc, nullptr);
    const MethodDesc* burst = t->FindMethod("Burst");
    ASSERT_NE(burst, nullptr);
    EXPECT_EQ(burst->arg, MethodDesc::Arg::Int);
    EXPECT_NE(t->FindMethod("Play"), nullptr);
    EXPECT_NE(t->FindMethod("Stop"), nullptr);
}

}  // namespace
namespace {

// One-shot effects spawned now and then from a template, as pick-ups make them: each one goes when
// its particles are gone, also a copy reused after it left the simulation's list as its last entry.
TEST_F(FxTest, EverySpawnedOneShotCopyGoesWhenDone) {
    GameObject* prototype = nullptr;
    Make(
        [](ParticleEffect& e) {
            e.destroyWhenDone = true;
            e.playOnEnable = true;
            e.burstCount = 10;
            e.lifetime = 0.35f;
            e.duration = 0.2f;
        },
        &prototype);
    // Enabling has already fired the prototype's own burst, and it is set to destroy itself when
    // done, so it moves to the template store before any frame runs.
    prototype->transform().SetParent(&world.templateStore(), false);
    const Template pickup{Ref<GameObject>(prototype)};
    std::vector<Ref<GameObject>> copies;
    for (int frame = 0; frame < 600; ++frame) {
        // Five copies at frame 0, then one every 7 frames up to frame 399, 62 in all. A particle
        // lives about 21 frames, so several copies overlap while older ones finish, and the last
        // still has some 200 frames in which to disappear.
        const int atOnce = frame == 0                      ? 5
                           : frame % 7 == 0 && frame < 400 ? 1
                                                           : 0;  // a handful, then one by one
        for (int i = 0; i < atOnce; ++i) copies.emplace_back(world.Spawn(pickup, Vec3(0), Quat(1, 0, 0, 0)));
        world.Frame(1 / 60.0f, 1 / 60.0f);
    }
    for (size_t i = 0; i < copies.size(); ++i) EXPECT_FALSE(copies[i]) << "copy " << i << " is still there";
}

}  // namespace
