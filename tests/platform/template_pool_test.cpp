// The template pool: World::Spawn reuses copies given back by Destroy, and a reused copy is as fresh as
// a new one to everything outside (handles, fields, callbacks, routines, tweens).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fx/fx_types.h"
#include "platform/fx/particle_effect.h"
#include "platform/routine/routine.h"
#include "platform/routine/waits.h"
#include "platform/scene/scene.h"
#include "platform/serial/registry.h"
#include "platform/serial/scene_loader.h"
#include "platform/tween/tween_manager.h"

namespace {

// A pooled part: a counter field, a reference into its own copy, a journal of its callbacks.
struct Piece : Component {
    // The default differs from the 7 that the fixture sets on the source, so a copy that missed
    // the source's value would be noticed.
    int value = 1;
    Ref<Transform> inner;
    // Not registered as a field, yet the tests read lines written by copies, so copying has to
    // carry this pointer over from the source. It is null on a Piece that a test adds itself,
    // which then records nothing.
    std::vector<std::string>* journal = nullptr;
    int routineSteps = 0;
    void Note(const char* what) {
        if (journal) journal->push_back(what);
    }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void FirstTick() override { Note("first"); }
    void OnDestroy() override { Note("destroy"); }
    // Has no end of its own, so routineSteps stops growing only when something else drops the
    // routine.
    Routine CountFrames() {
        while (true) {
            ++routineSteps;
            co_await NextFrame();
        }
    }
};

struct PoolTest : ::testing::Test {
    PoolTest() {
        RegisterType<Piece>("PoolPiece", [](TypeBuilder<Piece>& t) {
            t.Field("value", &Piece::value);
            t.Field("inner", &Piece::inner);
        });
        RegisterFxTypes();
        // The source lives under the template store, which keeps it out of the scene: World::Find
        // doesn't return it and it gets no first tick, so the journal holds lines from copies
        // alone.
        source = world.CreateObject("Coin", &world.templateStore());
        source->tag = "Money";
        GameObject* band = world.CreateObject("Band", &source->transform());
        band->transform().SetLocalPosition({0, 0.5f, 0});
        piece = source->AddComponent<Piece>();
        piece->value = 7;
        piece->inner = &band->transform();
        piece->journal = &journal;
        coin = Template{Ref<GameObject>(source)};
    }
    void Frame() { world.Frame(0.1f, 0.1f); }
    // Hands over the lines so far and leaves the journal empty, so each check sees only what
    // happened since the one before.
    std::vector<std::string> Take() { return std::exchange(journal, {}); }

    // Declared before world because members are destroyed in reverse order: pieces that still
    // write to the journal while the world is torn down then find it alive.
    std::vector<std::string> journal;
    World world;
    GameObject* source = nullptr;
    Piece* piece = nullptr;
    Template coin;
};

using Lines = std::vector<std::string>;

TEST_F(PoolTest, AGivenBackCopyComesBackFreshUnderNewHandles) {
    GameObject* first = world.Spawn(coin, Vec3(1, 0, 0), Quat(1, 0, 0, 0));
    ASSERT_NE(first, nullptr);
    Piece* p = first->GetComponent<Piece>();
    Transform* band = first->transform().GetChild(0);
    EXPECT_EQ(p->inner.Get(), band) << "a reference into the source points into the copy";
    EXPECT_EQ(first->transform().position(), Vec3(1, 0, 0));
    // The game changes the copy every way it can.
    p->value = 99;
    first->name = "Spent";
    first->tag = "Untagged";
    band->SetLocalPosition({5, 5, 5});
    band->SetParent(nullptr, true);
    GameObject* sticker = world.CreateObject("Sticker", &first->transform());
    // Refs to the root, a component, a moved part and an added object are taken before the
    // destroy, to show that the end of this life reaches every one of them.
    const Ref<GameObject> oldRoot(first);
    const Ref<Piece> oldPiece(p);
    const Ref<Transform> oldBand(band);
    const Ref<GameObject> oldSticker(sticker);

    // Destroy only marks the copy; the frame that follows carries it out and gives the copy back
    // to the pool.
    world.Destroy(first);
    Frame();
    EXPECT_FALSE(oldRoot) << "old Refs read null once it is given back";
    EXPECT_FALSE(oldPiece);
    EXPECT_FALSE(oldBand);
    EXPECT_FALSE(oldSticker) << "what the game added to the copy is destroyed";
    EXPECT_EQ(world.Find("Band"), nullptr) << "the part moved out goes back with its copy";
    EXPECT_EQ(world.pool().stats(*source).inUse, 0);

    GameObject* again = world.Spawn(coin, Vec3(0, 0, 2), Quat(1, 0, 0, 0));
    ASSERT_EQ(again, first) << "the same copy is reused";
    EXPECT_FALSE(oldRoot) << "and old Refs still read null";
    // The old and the new Ref mean the same address, yet only the new one resolves, so a Ref must
    // tell one life of an object from the next.
    EXPECT_EQ(Ref<GameObject>(again).Get(), again);
    EXPECT_EQ(again->name, "Coin");
    EXPECT_EQ(again->tag, "Money");
    EXPECT_EQ(again->transform().childCount(), 1);
    EXPECT_EQ(again->transform().position(), Vec3(0, 0, 2));
    Transform* bandAgain = again->transform().GetChild(0);
    EXPECT_EQ(bandAgain->localPosition(), Vec3(0, 0.5f, 0));
    // 7 is the source's value, neither the 99 written in the earlier life nor the default 1 of the
    // class.
    EXPECT_EQ(again->GetComponent<Piece>()->value, 7);
    EXPECT_EQ(again->GetComponent<Piece>()->inner.Get(), bandAgain);
    const TemplatePool::Stats s = world.pool().stats(*source);
    EXPECT_EQ(s.copies, 1);
    EXPECT_EQ(s.inUse, 1);
    EXPECT_EQ(s.grown, 1) << "nothing was reserved: the first spawn grew the pool";
}

TEST_F(PoolTest, AReusedCopyRunsItsLifecycleAgain) {
    GameObject* c = world.Spawn(coin);
    // Create and enable run inside Spawn itself, while the first tick waits for the next frame; a
    // reused copy has to keep this order.
    EXPECT_EQ(Take(), (Lines{"create", "enable"}));
    Frame();
    EXPECT_EQ(Take(), (Lines{"first"}));
    world.DestroyImmediate(c);
    EXPECT_EQ(Take(), (Lines{"disable", "destroy"}));
    ASSERT_EQ(world.Spawn(coin), c);
    EXPECT_EQ(Take(), (Lines{"create", "enable"}));
    Frame();
    EXPECT_EQ(Take(), (Lines{"first"}));
}

TEST_F(PoolTest, RoutinesTweensAndPendingDestroysOfAGivenBackCopyAreGone) {
    GameObject* c = world.Spawn(coin);
    Piece* p = c->GetComponent<Piece>();
    p->StartRoutine(p->CountFrames());
    Tweens(world).Move(c->transform(), Vec3(10, 0, 0), 1.0f);
    world.Destroy(c, 0.5f);  // a delayed destroy still pending when it is given back
    // One frame of 0.1 s gets the routine and the tween going, and the destroy due at 0.5 s is
    // still waiting when the copy is given back.
    Frame();
    world.DestroyImmediate(c);

    ASSERT_EQ(world.Spawn(coin), c);
    // Read after the new spawn, so the check holds whether or not reuse resets the counter; what
    // matters is that it stops growing.
    const int steps = p->routineSteps;
    // Ten frames of 0.1 s make 1 s, past the 0.5 s of the old destroy and the whole length of the
    // old tween, so a leftover of either would show.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(p->routineSteps, steps) << "the routine of its earlier life is gone";
    EXPECT_EQ(c->transform().position(), Vec3(0)) << "so is its tween";
    EXPECT_TRUE(c->activeInHierarchy()) << "and the earlier delayed destroy";
    EXPECT_EQ(world.pool().stats(*source).inUse, 1);
}

TEST_F(PoolTest, ReservedCopiesServeSpawnsAndADryPoolGrowsAndCountsIt) {
    world.pool().Reserve(*source, 2);
    EXPECT_EQ(world.pool().stats(*source).copies, 2);
    EXPECT_TRUE(Take().empty()) << "idle copies run no callback";
    EXPECT_EQ(world.Find("Coin"), nullptr) << "nor are they in the scene";
    std::vector<GameObject*> spawned;
    // The first two spawns use up the reserve and the third makes a new copy: copies goes from 2
    // to 3, while grown counts just that one.
    for (int i = 0; i < 3; ++i) spawned.push_back(world.Spawn(coin));
    EXPECT_NE(spawned[0], spawned[1]);
    EXPECT_NE(spawned[1], spawned[2]);
    // Without an argument, stats covers the whole pool; the coin is the one template in use here,
    // so the totals are its own.
    TemplatePool::Stats s = world.pool().stats();
    EXPECT_EQ(s.copies, 3);
    EXPECT_EQ(s.inUse, 3);
    EXPECT_EQ(s.grown, 1) << "never a dropped spawn: the third copy is new and counted";
    for (GameObject* o : spawned) world.Destroy(o);
    Frame();
    EXPECT_EQ(world.pool().stats().inUse, 0);
}

TEST_F(PoolTest, DestroyingWhatHoldsACopyGivesTheCopyBack) {
    GameObject* shelf = world.CreateObject("Shelf");
    GameObject* c = world.Spawn(coin, &shelf->transform());
    EXPECT_EQ(c->transform().parent(), &shelf->transform());
    // The shelf is an ordinary object and the copy is merely its child, so destroying it must
    // return the copy to the pool instead of destroying it too.
    world.DestroyImmediate(shelf);
    EXPECT_EQ(world.pool().stats(*source).inUse, 0);
    EXPECT_EQ(world.Spawn(coin), c);
    // The earlier parent no longer exists, so the reused copy must come back without it.
    EXPECT_EQ(c->transform().parent(), nullptr);
}

// A copy can be reset only while it has the components and parts of its source. Each case changes
// that set, gives the copy back and checks that the next spawn has the right shape again.
TEST_F(PoolTest, ACopyThatLostItsShapeIsRemadeNotReused) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas can't capture anything and get the world as an
        // argument.
        void (*change)(World&, GameObject& copy);
    };
    const Case cases[] = {
        {"a component added", [](World&, GameObject& c) { c.AddComponent<Piece>(); }},
        {"a component removed", [](World& w, GameObject& c) { w.Destroy(c.GetComponent<Piece>()); }},
        {"a part destroyed",
         [](World& w, GameObject& c) { w.Destroy(&c.transform().GetChild(0)->gameObject()); }},
    };
    for (const Case& k : cases) {
        GameObject* c = world.Spawn(coin);
        k.change(world, *c);
        // Lets a deferred destroy of the component or the part finish first, so that the copy is
        // already out of shape when it is given back.
        Frame();
        world.Destroy(c);
        Frame();
        GameObject* next = world.Spawn(coin);
        ASSERT_NE(next, nullptr) << k.name;
        EXPECT_EQ(next->transform().childCount(), 1) << k.name;
        ASSERT_NE(next->GetComponent<Piece>(), nullptr) << k.name;
        // The Piece is the one component counted here, the Transform not being part of the list,
        // so a leftover second Piece would give 2.
        EXPECT_EQ(next->components().size(), 1u) << k.name;
        EXPECT_EQ(next->GetComponent<Piece>()->inner.Get(), next->transform().GetChild(0)) << k.name;
        world.Destroy(next);
        Frame();
    }
    EXPECT_EQ(world.pool().stats(*source).inUse, 0);
}

TEST_F(PoolTest, AnIdleEffectHasItsParticlesBeforeItsFirstPlay) {
    GameObject* proto = world.CreateObject("Dust", &world.templateStore());
    auto* fx = proto->AddComponent<ParticleEffect>();
    fx->maxParticles = 6;
    fx->burstCount = 6;
    world.pool().Reserve(*proto, 1);
    GameObject* dust = world.Spawn(*proto);
    ASSERT_NE(dust, nullptr);
    // Checked before any frame has run, so the room for particles must come from the reserve or
    // the spawn and not from the first play.
    EXPECT_EQ(dust->GetComponent<ParticleEffect>()->capacity(), 6u);
    EXPECT_EQ(fx->capacity(), 0u) << "the source itself never plays";
}

TEST_F(PoolTest, AScenePoolIsReservedAtLoadAndBadEntriesNameTheField) {
    std::string error;
    ASSERT_TRUE(LoadSceneText(world, R"({"objects": [{"name": "Fx"}],
                                         "pools": [{"object": "Fx", "count": 3}]})",
                              "fx.json", error))
        << error;
    EXPECT_EQ(world.pool().stats(*world.Find("Fx")).copies, 3);
    // Copies reserved by the scene's "pools" list are not growth; grown counts spawns that found
    // no idle copy.
    EXPECT_EQ(world.pool().stats().grown, 0);

    struct Case {
        const char* pools;
        const char* message;
    };
    // The case with "Nope" puts a valid entry first, so its message must carry index 1 and not 0.
    const Case cases[] = {
        {R"(3)", R"(field "pools": expected a list)"},
        {R"([{"count": 2}])", R"(field "pools[0]": give exactly one of "template" and "object")"},
        {R"([{"object": "A", "template": "a", "count": 2}])", R"(field "pools[0]": give exactly one)"},
        {R"([{"object": "A"}])", R"(field "pools[0].count": missing)"},
        {R"([{"object": "A", "count": 0}])", R"(field "pools[0].count": expected a whole number)"},
        {R"([{"object": "A", "count": 1.5}])", R"(field "pools[0].count": expected a whole number)"},
        {R"([{"object": "A", "count": 1}, {"object": "Nope", "count": 1}])",
         R"(field "pools[1].object": no object at "Nope")"},
        {R"([{"template": "nope", "count": 1}])", R"(field "pools[0].template": unknown template)"},
        {R"([{"object": "A", "count": 1, "size": 2}])", R"(field "pools[0].size": unknown key)"},
    };
    for (const Case& c : cases) {
        // Each bad list is joined to a scene with an object A, which gives valid entries something
        // to refer to and lets the last check show that A does not outlive the failed load.
        const std::string text = std::string(R"({"objects": [{"name": "A"}], "pools": )") + c.pools + "}";
        EXPECT_FALSE(LoadSceneText(world, text, "bad.json", error)) << c.pools;
        EXPECT_EQ(error.rfind("bad.json: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.message << "\n  in: " << error;
        EXPECT_EQ(world.Find("A"), nullptr) << "a failed load leaves nothing: " << c.pools;
    }
}

}  // namespace
