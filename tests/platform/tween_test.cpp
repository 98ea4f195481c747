/*
 * Runs tweens through whole `World` frames of a fixed step and compares the tweened values with
 * hand-worked ones. One table covers the tween kinds under a turned parent and another the
 * easings; the other tests cover delays, completion actions, kills, destroyed targets, overlapping
 * tweens and pool reuse. A tween belongs to a target pointer, either a transform or a component.
 * It reads its start value when its delay is over, and writes its end value before its action
 * runs, by which time its handle is no longer active. The world's frames advance the manager, so
 * the tests never update it themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/scene.h"
#include "platform/tween/tween_manager.h"

namespace {

// Durations and sample times in these tests are multiples of this step, so they fall on whole
// frames: 0.35 s is 7 frames. Another step would move the hand-worked midway values.
constexpr float kDt = 0.05f;  // 20 frames per game second

// Holds the values the UI kinds tween.
struct Probe : Component {
    // The table below counts on these start values: fill runs 0 to 1, and alpha runs from 1 down
    // to 0.
    float fill = 0;
    RgbaF colour{0, 0, 0, 1};
};

// GoogleTest builds a new fixture for each test, so no tween or pool slot carries over from one
// test to the next.
struct TweenTest : ::testing::Test {
    World world;
    // Must stay below `world`: members are initialised in order of declaration, and this reference
    // is obtained from the world.
    TweenManager& tweens = Tweens(world);
    // `Run` rounds seconds to the nearest frame before it comes here. A quotient such as 0.3f /
    // 0.05f may fall just under 6, and a plain cast would then lose a frame.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt, kDt);
    }
    // Game seconds, as whole frames.
    void Run(float seconds) { Frames(static_cast<int>(std::lround(seconds / kDt))); }
};

void ExpectVec(Vec3 got, Vec3 want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// A quaternion and its negative are the same rotation, so the sign of the dot product is dropped.
// For unit quaternions the result is 1 when both turn alike.
void ExpectRotation(Quat got, Quat want, const std::string& what) {
    EXPECT_NEAR(std::fabs(glm::dot(got, want)), 1.0f, 1e-5f) << what;
}

// --- each kind follows its curve and lands on its end value at its duration --------------------------

// A child under a parent at (10,0,0) turned 90° about Y, so world and local values differ.
struct KindScene {
    // The child sits at the parent's origin with no local turn, so it starts at world (10, 0, 0)
    // with a world yaw of 90° but a local yaw of 0°. A kind that mixed up the two spaces would
    // miss its midway value.
    explicit KindScene(World& w) {
        parent = w.CreateObject("Parent");
        parent->transform().SetLocalPosition({10, 0, 0});
        parent->transform().SetLocalEulerAngles({0, 90, 0});
        child = w.CreateObject("Child", &parent->transform());
        probe = child->AddComponent<Probe>();
    }
    // The world owns the objects and these are plain pointers into it, so the scene must not be
    // used after its world is gone.
    GameObject* parent;
    GameObject* child;
    Probe* probe;
    Transform& t() { return child->transform(); }
};

// One row: `start` launches a tween in a fresh `KindScene`, `read` samples it midway and again at
// the end. The test runs the frames. `at` times 20 should be a whole number of frames, as 0.25 is
// frame 5 and 0.75 is frame 15.
struct KindCase {
    const char* name;
    std::function<TweenHandle(TweenManager&, KindScene&)> start;  // 1 s, linear unless said
    float at;                                                     // progress to sample [0..1]
    // What the kind tweens, as four numbers (xyz for vectors, xyzw for rotations, rgba for colours).
    std::function<Vec4(KindScene&)> read;
    Vec4 mid, end;
    // Marks the four numbers as a quaternion, to be compared up to sign instead of one by one.
    bool rotation = false;
};

// Packs x, y, z, w in that order, while the `Quat` constructor takes w first. The test swaps them
// back when it unpacks, so both places must change together.
Vec4 Q(Vec3 euler) {
    Quat q = QuatFromEuler(euler);
    return {q.x, q.y, q.z, q.w};
}
// The fourth number is 0 in both the expected and the sampled vector, so one loop over four
// numbers serves vectors and colours alike.
Vec4 V(Vec3 v) { return Vec4(v, 0); }

const KindCase kKinds[] = {
    {"Move",
     [](TweenManager& tw, KindScene& s) {
         // World x runs from 10 to 14, so midway is 12. Read as a local target, the child would
         // end up elsewhere because of the turned parent.
         return tw.Move(s.t(), {14, 0, 0}, 1);
     },
     0.5f, [](KindScene& s) { return V(s.t().position()); }, V({12, 0, 0}), V({14, 0, 0})},
    {"LocalMove",
     [](TweenManager& tw, KindScene& s) {
         return tw.LocalMove(s.t(), {0, 4, 0}, 1);
     },
     0.5f, [](KindScene& s) { return V(s.t().localPosition()); }, V({0, 2, 0}), V({0, 4, 0})},
    {"Jump one hop: at the top midway",
     [](TweenManager& tw, KindScene& s) {
         // The arguments after the end point are height, hops and seconds. Half way through a
         // single hop the full height of 2 is reached, with x at 12.
         return tw.Jump(s.t(), {14, 0, 0}, 2, 1, 1);
     },
     0.5f, [](KindScene& s) { return V(s.t().position()); }, V({12, 2, 0}), V({14, 0, 0})},
    {"Jump two hops: on the ground midway",
     [](TweenManager& tw, KindScene& s) {
         // Two hops take half a second each, so at 0.5 s the first has just landed: y is 0 while x
         // is half way.
         return tw.Jump(s.t(), {14, 0, 0}, 2, 2, 1);
     },
     0.5f, [](KindScene& s) { return V(s.t().position()); }, V({12, 0, 0}), V({14, 0, 0})},
    {"Jump two hops: top of the first",
     [](TweenManager& tw, KindScene& s) {
         // A quarter of the way is the middle of the first hop: x = 10 + 4 × 0.25 = 11, at the
         // full height of 2.
         return tw.Jump(s.t(), {14, 0, 0}, 2, 2, 1);
     },
     0.25f, [](KindScene& s) { return V(s.t().position()); }, V({11, 2, 0}), V({14, 0, 0})},
    {"Scale",
     [](TweenManager& tw, KindScene& s) {
         // Starts from scale 1, so x passes 2 on its way to 3 and z passes 1.5 on its way to 2,
         // while y stays put.
         return tw.Scale(s.t(), {3, 1, 2}, 1);
     },
     0.5f, [](KindScene& s) { return V(s.t().localScale()); }, V({2, 1, 1.5f}), V({3, 1, 2})},
    {"PunchScale outward peak",
     [](TweenManager& tw, KindScene& s) {
         // The swing fades as time runs: at 0.25 it has 1 − 0.25 = 0.75 of the punch left, which
         // gives x = 1 + 1 × 0.75 and y = 1 + 2 × 0.75.
         return tw.PunchScale(s.t(), {1, 2, 0}, 1, 1, 0.5f);
     },
     0.25f, [](KindScene& s) { return V(s.t().localScale()); }, V({1.75f, 2.5f, 1}), V({1, 1, 1})},
    {"PunchScale swings back by elasticity",
     [](TweenManager& tw, KindScene& s) {
         // At 0.75 the swing points inward, scaled by the elasticity of 0.5 and by the remaining
         // 0.25: x = 1 − 1 × 0.125 = 0.875 and y = 1 − 2 × 0.125 = 0.75.
         return tw.PunchScale(s.t(), {1, 2, 0}, 1, 1, 0.5f);
     },
     0.75f, [](KindScene& s) { return V(s.t().localScale()); }, V({0.875f, 0.75f, 1}), V({1, 1, 1})},
    {"Rotate (world, from the parent's 90° to 180°)",
     [](TweenManager& tw, KindScene& s) {
         return tw.Rotate(s.t(), Vec3{0, 180, 0}, 1);
     },
     0.5f,
     [](KindScene& s) {
         Quat q = s.t().rotation();
         return Vec4(q.x, q.y, q.z, q.w);
     },
     Q({0, 135, 0}), Q({0, 180, 0}), true},
    {"LocalRotate",
     [](TweenManager& tw, KindScene& s) {
         // The local yaw starts at 0°, not at the parent's 90°, so midway is 45°.
         return tw.LocalRotate(s.t(), Vec3{0, 90, 0}, 1);
     },
     0.5f,
     [](KindScene& s) {
         Quat q = s.t().localRotation();
         return Vec4(q.x, q.y, q.z, q.w);
     },
     Q({0, 45, 0}), Q({0, 90, 0}), true},
    {"LookAt (facing +X, turns to face -Z)",
     [](TweenManager& tw, KindScene& s) {
         // The point lies 5 units along -Z from the child at (10, 0, 0), which is a yaw of 180°.
         // From the starting 90° the midway yaw is 135°.
         return tw.LookAt(s.t(), {10, 0, -5}, 1);
     },
     0.5f,
     [](KindScene& s) {
         Quat q = s.t().rotation();
         return Vec4(q.x, q.y, q.z, q.w);
     },
     Q({0, 135, 0}), Q({0, 180, 0}), true},
    {"Fill", [](TweenManager& tw, KindScene& s) { return tw.Fill(*s.probe, &s.probe->fill, 1, 1); }, 0.5f,
     [](KindScene& s) { return Vec4(s.probe->fill, 0, 0, 0); }, Vec4(0.5f, 0, 0, 0), Vec4(1, 0, 0, 0)},
    {"Colour",
     [](TweenManager& tw, KindScene& s) {
         // Alpha runs along with the colour channels: 1 to 0 passes 0.5 just as green, on its way
         // from 0 to 0.5, passes 0.25.
         return tw.Colour(*s.probe, &s.probe->colour, RgbaF{1, 0.5f, 0, 0}, 1);
     },
     0.5f,
     [](KindScene& s) {
         RgbaF c = s.probe->colour;
         return Vec4(c.r, c.g, c.b, c.a);
     },
     Vec4(0.5f, 0.25f, 0, 0.5f), Vec4(1, 0.5f, 0, 0)},
};

TEST(TweenKinds, EachFollowsItsCurveAndEndsExactlyAtItsDuration) {
    for (const KindCase& c : kKinds) {
        World w;
        KindScene scene(w);
        // The ease is set through the handle before the first frame, so it holds for the whole
        // run. Linear makes the progress equal to the elapsed fraction of the second.
        TweenHandle h = c.start(Tweens(w), scene).SetEase(Ease::Linear);
        const int frames = 20;  // one second
        const int midFrames = static_cast<int>(std::lround(c.at * frames));
        for (int i = 0; i < midFrames; ++i) w.Frame(kDt, kDt);
        const Vec4 mid = c.read(scene);
        const std::string label = std::string(c.name);
        if (c.rotation) {
            // The sampled numbers are x, y, z, w, but the constructor wants w first.
            ExpectRotation(Quat(mid.w, mid.x, mid.y, mid.z), Quat(c.mid.w, c.mid.x, c.mid.y, c.mid.z),
                           label + " mid");
        } else {
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(mid[k], c.mid[k], 1e-4f) << label << " mid [" << k << "]";
        }
        // Stops one frame short of the duration, so the two checks around the next frame pin the
        // end to exactly frame 20.
        for (int i = midFrames; i < frames - 1; ++i) w.Frame(kDt, kDt);
        EXPECT_TRUE(h.active()) << label << ": ended a frame early";
        w.Frame(kDt, kDt);
        EXPECT_FALSE(h.active()) << label << ": still running at its duration";
        const Vec4 end = c.read(scene);
        if (c.rotation) {
            ExpectRotation(Quat(end.w, end.x, end.y, end.z), Quat(c.end.w, c.end.x, c.end.y, c.end.z),
                           label + " end");
        } else {
            // Ten times tighter than midway, because the end is written as the target value and
            // not left to accumulated time.
            for (int k = 0; k < 4; ++k) EXPECT_NEAR(end[k], c.end[k], 1e-5f) << label << " end [" << k << "]";
        }
    }
}

TEST_F(TweenTest, JumpEasesItsTravelButHopsOnTime) {
    GameObject* o = world.CreateObject("O");
    tweens.Jump(o->transform(), {4, 0, 0}, 1, 1, 1);  // default out-quad travel
    // Out-quad at 0.5 gives 1 − 0.5² = 0.75, so x is 3. The height of 1 is reached only if the hop
    // follows plain time; at an eased 0.75 it would already be coming down.
    Run(0.5f);
    ExpectVec(o->transform().position(), {3, 1, 0}, "out-quad travel, top of the hop");
}

TEST_F(TweenTest, EndValueIsExactForLocalKinds) {
    GameObject* o = world.CreateObject("O");
    Transform& t = o->transform();
    t.SetLocalPosition({0.1f, 0.2f, 0.3f});
    // Both curves overshoot their target on the way, so an exact match at the end shows that the
    // end value itself is stored, not a blend that happens to come close.
    tweens.LocalMove(t, {1.7f, -3.3f, 0.9f}, 0.35f).SetEase(Ease::OutElastic);
    tweens.Scale(t, {0.3f, 0.7f, 1.1f}, 0.35f).SetEase(Ease::InOutBack);
    // One frame more than the 0.35 s duration, so rounding in the summed steps can't leave a tween
    // unfinished.
    Run(0.4f);
    EXPECT_EQ(t.localPosition(), Vec3(1.7f, -3.3f, 0.9f));
    EXPECT_EQ(t.localScale(), Vec3(0.3f, 0.7f, 1.1f));
}

// --- easings -------------------------------------------------------------------------------------

struct EaseCase {
    // An easing with its expected value half way through, which is where the curve families differ
    // clearly.
    Ease ease;
    float half;  // value at t = 0.5
};
// Worked values: in-sine is 1 − cos 45° = 0.2929, in-quart 0.5⁴ = 0.0625, in-expo 2⁻⁵ = 0.03125.
// Each Out row is 1 minus its In row, and the InOut rows all cross at 0.5.
constexpr EaseCase kEases[] = {
    {Ease::Linear, 0.5f},       {Ease::InSine, 0.2928932f},    {Ease::OutSine, 0.7071068f},
    {Ease::InOutSine, 0.5f},    {Ease::InQuad, 0.25f},         {Ease::OutQuad, 0.75f},
    {Ease::InOutQuad, 0.5f},    {Ease::InCubic, 0.125f},       {Ease::OutCubic, 0.875f},
    {Ease::InOutCubic, 0.5f},   {Ease::InQuart, 0.0625f},      {Ease::OutQuart, 0.9375f},
    {Ease::InOutQuart, 0.5f},   {Ease::InExpo, 0.03125f},      {Ease::OutExpo, 0.96875f},
    {Ease::InOutExpo, 0.5f},    {Ease::InBack, -0.0876975f},   {Ease::OutBack, 1.0876975f},
    {Ease::InOutBack, 0.5f},    {Ease::InElastic, -0.015625f}, {Ease::OutElastic, 1.015625f},
    {Ease::InOutElastic, 0.5f}, {Ease::InBounce, 0.234375f},   {Ease::OutBounce, 0.765625f},
    {Ease::InOutBounce, 0.5f},
};
static_assert(sizeof(kEases) / sizeof(kEases[0]) == kEaseCount, "every easing has a row");

TEST(Easing, StartsAtZeroEndsAtOneAndMatchesTableMidway) {
    for (const EaseCase& c : kEases) {
        // Exact on purpose. The usual exponential curve gives 2⁻¹⁰, about 0.001, at 0, so the ends
        // have to be pinned and not just computed.
        EXPECT_EQ(Evaluate(c.ease, 0), 0.0f) << EaseName(c.ease);
        EXPECT_EQ(Evaluate(c.ease, 1), 1.0f) << EaseName(c.ease);
        EXPECT_NEAR(Evaluate(c.ease, 0.5f), c.half, 1e-5f) << EaseName(c.ease);
        // Continuous at both ends: no jump between the clamp and the curve.
        EXPECT_NEAR(Evaluate(c.ease, 1e-4f), 0.0f, 2e-3f) << EaseName(c.ease);
        // The margin of 2e-3 covers that 0.001 step of the exponential curves, and slopes of up to
        // about 20 over a distance of 1e-4.
        EXPECT_NEAR(Evaluate(c.ease, 1 - 1e-4f), 1.0f, 2e-3f) << EaseName(c.ease);
    }
}

TEST_F(TweenTest, DefaultEaseIsOutQuad) {
    GameObject* o = world.CreateObject("O");
    tweens.LocalMove(o->transform(), {4, 0, 0}, 1);
    Run(0.5f);
    // 4 × 0.75 = 3, where a linear default would give 2.
    EXPECT_NEAR(o->transform().localPosition().x, 3.0f, 1e-4f);
}

// --- timing: delay, duration 0, first update -----------------------------------------------------

TEST_F(TweenTest, DelayedTweenReadsItsStartValueWhenTheDelayEnds) {
    GameObject* o = world.CreateObject("O");
    Transform& t = o->transform();
    // The timeline: waiting until 0.5 s, moving until 1.5 s. The runs below stop at 0.3, 0.4, 1.0
    // and 1.5 s.
    tweens.LocalMove(t, {10, 0, 0}, 1).SetEase(Ease::Linear).SetDelay(0.5f);
    Run(0.3f);
    t.SetLocalPosition({2, 0, 0});  // moved by someone else during the delay
    Run(0.1f);
    EXPECT_EQ(t.localPosition(), Vec3(2, 0, 0)) << "nothing written during the delay";
    // Now at 1.0 s, half way through the move: 2 + (10 − 2) × 0.5 = 6. A start value read at
    // creation would give 5.
    Run(0.6f);
    ExpectVec(t.localPosition(), {6, 0, 0}, "half way from where it was when the delay ended");
    Run(0.5f);
    EXPECT_EQ(t.localPosition(), Vec3(10, 0, 0));
    EXPECT_FALSE(tweens.IsTweening(&t));
}

TEST_F(TweenTest, ZeroDurationCompletesOnItsFirstUpdate) {
    GameObject* o = world.CreateObject("O");
    Probe* p = o->AddComponent<Probe>();
    int done = 0;
    tweens.Fill(*p, &p->fill, 0.8f, 0).OnComplete([&] { ++done; });
    // A delay still holds back a tween without duration. The later checks fall at 0.15 s, before
    // it ends, and at 0.25 s, one frame past it.
    tweens.LocalMove(o->transform(), {3, 0, 0}, 0).SetDelay(0.2f);
    EXPECT_EQ(p->fill, 0.0f) << "nothing happens before the first update";
    Frames(1);
    EXPECT_EQ(p->fill, 0.8f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(tweens.IsTweening(p));
    EXPECT_TRUE(tweens.IsTweening(&o->transform())) << "still in its delay";
    Run(0.1f);
    EXPECT_EQ(o->transform().localPosition(), Vec3(0, 0, 0));
    Run(0.1f);
    EXPECT_EQ(o->transform().localPosition(), Vec3(3, 0, 0));
    // Further frames show that the finished tween's action isn't run again.
    Frames(3);
    EXPECT_EQ(done, 1);
}

// Starts a tween from its first tick, as game components do.
struct StartsInTick : Component {
    Vec3 to;
    // Runs inside the world's frame and not between frames as in the other tests. It reads `to`
    // only then, so the test may set it after adding the component.
    void FirstTick() override { Tweens(world()).LocalMove(transform(), to, 2 * kDt).SetEase(Ease::Linear); }
};

TEST_F(TweenTest, TweenStartedInTickGetsItsFirstUpdateThatFrameAtZeroProgress) {
    GameObject* o = world.CreateObject("O");
    o->AddComponent<StartsInTick>()->to = {2, 0, 0};
    // The frame that starts the tween counts as progress 0, so a tween of two frames needs three:
    // x is 0, then 1, then 2. A tween started between frames moves a full step in its next frame.
    Frames(1);
    EXPECT_TRUE(tweens.IsTweening(&o->transform()));
    EXPECT_EQ(o->transform().localPosition(), Vec3(0, 0, 0));
    Frames(1);
    ExpectVec(o->transform().localPosition(), {1, 0, 0}, "one frame of two");
    Frames(1);
    EXPECT_EQ(o->transform().localPosition(), Vec3(2, 0, 0));
    EXPECT_FALSE(tweens.IsTweening(&o->transform()));
}

// --- completion ------------------------------------------------------------------------------------

TEST_F(TweenTest, CompletionRunsOnceAfterTheTweenStoppedCounting) {
    GameObject* o = world.CreateObject("O");
    Transform& t = o->transform();
    GameObject* other = world.CreateObject("Other");
    // The flags and the position start as the opposite of what is expected, so a field the action
    // failed to set would fail its check.
    struct Seen {
        int calls = 0;
        bool tweening = true, active = true, otherTweening = false;
        Vec3 position{0};
    } seen;
    // Declared before the tween because the action captures it by reference. It is assigned by the
    // time the action runs, which is in a later frame.
    TweenHandle h;
    h = tweens.LocalMove(t, {1, 0, 0}, 0.5f).OnComplete([&] {
        ++seen.calls;
        seen.tweening = tweens.IsTweening(&t);
        seen.active = h.active();
        seen.otherTweening = tweens.IsTweening(&other->transform());
        seen.position = t.localPosition();
    });
    // Lasts 5 s, so it is still running when the move ends at 0.5 s.
    tweens.Scale(other->transform(), {2, 2, 2}, 5);
    // Well past the end of the move, so a second call would be counted.
    Run(2);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_FALSE(seen.tweening);
    EXPECT_FALSE(seen.active);
    EXPECT_TRUE(seen.otherTweening);
    EXPECT_EQ(seen.position, Vec3(1, 0, 0)) << "the end value is in place when the action runs";
}

TEST_F(TweenTest, InsideItsActionAnotherTweenOnTheSameTargetStillCounts) {
    GameObject* o = world.CreateObject("O");
    Transform& t = o->transform();
    bool tweening = false;
    tweens.LocalMove(t, {1, 0, 0}, 0.2f).OnComplete([&] { tweening = tweens.IsTweening(&t); });
    // Outlives the move, which ends at 0.2 s. Thus the target still counts as tweening inside the
    // action, unlike in the test above, where the finished tween was its last.
    tweens.Scale(t, {2, 2, 2}, 1);
    Run(0.5f);
    EXPECT_TRUE(tweening);
}

TEST_F(TweenTest, ActionsMayStartAndKillTweensWhileTheyUpdate) {
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    GameObject* many = world.CreateObject("Many");
    int bDone = 0, chainedDone = 0;
    TweenHandle chained;
    // A's action (A is first in start order) kills B's tween (later in order), starts a chained tween on
    // A and enough others to make the pool grow in the middle of the update.
    tweens.LocalMove(a->transform(), {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
        // Without the second argument a kill doesn't complete the tween, so B's action stays
        // silent and B stays where it was.
        tweens.Kill(&b->transform());
        // Starts from (1, 0, 0), the end value already in place, and covers 5 units in ten frames,
        // hence y = 0.5 after its first.
        chained = tweens.LocalMove(a->transform(), {1, 5, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] {
            ++chainedDone;
        });
        // If the pool's storage moves as it grows, a reference held across this action would
        // dangle, so the update has to look its tweens up again afterwards.
        for (int i = 0; i < 2000; ++i) tweens.Scale(many->transform(), {2, 2, 2}, 10);
    });
    tweens.LocalMove(b->transform(), {0, 0, 1}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++bDone; });
    // Nine frames, one short of the point where both A and B would end.
    Run(0.45f);
    const Vec3 bBefore = b->transform().localPosition();
    Frames(1);  // A completes here
    EXPECT_EQ(a->transform().localPosition(), Vec3(1, 0, 0)) << "the chained tween waits for the next frame";
    EXPECT_EQ(b->transform().localPosition(), bBefore) << "killed before its update this frame";
    EXPECT_EQ(bDone, 0);
    EXPECT_TRUE(chained.active());
    Frames(1);
    ExpectVec(a->transform().localPosition(), {1, 0.5f, 0}, "chained tween, first frame");
    Run(0.45f);
    EXPECT_EQ(a->transform().localPosition(), Vec3(1, 5, 0));
    EXPECT_EQ(chainedDone, 1);
    EXPECT_TRUE(tweens.IsTweening(&many->transform()));
}

// The update slides live tweens down over ended ones while it runs; an action later in the same pass
// must see each moved tween once.
TEST_F(TweenTest, ActionSeesTweensMovedEarlierInTheSamePassOnce) {
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    GameObject* c = world.CreateObject("C");
    tweens.Scale(a->transform(), {2, 2, 2}, 0.1f);  // ends first, so B's tween moves down
    tweens.Scale(b->transform(), {2, 2, 2}, 10);
    int killed = -1;
    bool stillTweening = true;
    // Ends in the same pass as A's tween, after B's has been moved. The kill must count B's tween
    // once; a leftover copy at its old place would make it 2.
    tweens.Scale(c->transform(), {2, 2, 2}, 0.1f).OnComplete([&] {
        killed = tweens.Kill(&b->transform());
        stillTweening = tweens.IsTweening(&b->transform());
    });
    Run(0.1f);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(stillTweening);
    // The pool is intact: two new tweens get slots of their own.
    TweenHandle h1 = tweens.Scale(a->transform(), {3, 3, 3}, 1);
    TweenHandle h2 = tweens.Scale(b->transform(), {4, 4, 4}, 1);
    // Had B's slot been released twice, both new tweens would share it and killing the first would
    // end the second too.
    tweens.Kill(h1);
    EXPECT_TRUE(h2.active());
    EXPECT_TRUE(tweens.IsTweening(&b->transform()));
}

TEST_F(TweenTest, KillInsideActionIsSafeForItselfAndItsTarget) {
    GameObject* o = world.CreateObject("O");
    Transform& t = o->transform();
    TweenHandle self;
    int calls = 0;
    // `self` is captured by reference and assigned before the first frame, so the action sees its
    // own handle.
    self = tweens.LocalMove(t, {1, 0, 0}, 0.1f).OnComplete([&] {
        ++calls;
        // The tween has already ended when its action runs, so completing it from here must not
        // call the action again. `calls` would go past 1 otherwise.
        tweens.Kill(self, true);
        tweens.Kill(&t, true);  // completes the scale below; its action runs inside this one
    });
    bool scaleDone = false;
    // Would take 5 s by itself, so `scaleDone` can only come from the completing kill within the
    // 0.2 s below.
    tweens.Scale(t, {3, 3, 3}, 5).OnComplete([&] { scaleDone = true; });
    Run(0.2f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(scaleDone);
    EXPECT_EQ(t.localScale(), Vec3(3, 3, 3));
    EXPECT_EQ(tweens.activeCount(), 0u);
}

// --- kill and is-tweening by target ---------------------------------------------------------------

TEST(TweenKill, ByTargetStopsOnlyThatObjectsTweens) {
    // Runs the same script with and without completion, so the counts and the target rules are
    // shown to be alike and only the values and actions differ.
    for (bool complete : {false, true}) {
        World w;
        TweenManager& tw = Tweens(w);
        GameObject* o = w.CreateObject("O");
        Transform& t = o->transform();
        Probe* p = o->AddComponent<Probe>();
        std::vector<std::string> order;
        tw.LocalMove(t, {4, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { order.push_back("move"); });
        // Still in its 5 s delay when the kill comes, yet it counts: the kill returns 2.
        tw.Scale(t, {2, 2, 2}, 1).SetDelay(5).OnComplete([&] { order.push_back("scale"); });  // not started
        tw.Fill(*p, &p->fill, 1, 1).SetEase(Ease::Linear).OnComplete([&] { order.push_back("fill"); });
        for (int i = 0; i < 10; ++i) w.Frame(kDt, kDt);
        EXPECT_TRUE(tw.IsTweening(&t));
        EXPECT_TRUE(tw.IsTweening(p));
        EXPECT_FALSE(tw.IsTweening(o)) << "the object itself is a different target from its transform";

        EXPECT_EQ(tw.Kill(&t, complete), 2);
        EXPECT_FALSE(tw.IsTweening(&t));
        EXPECT_TRUE(tw.IsTweening(p)) << "a component on the same object is a different target";
        if (complete) {
            EXPECT_EQ(t.localPosition(), Vec3(4, 0, 0));
            EXPECT_EQ(t.localScale(), Vec3(2, 2, 2));
            // The completed actions run in the order in which the tweens were started.
            EXPECT_EQ(order, (std::vector<std::string>{"move", "scale"}));
        } else {
            ExpectVec(t.localPosition(), {2, 0, 0}, "left where it was");
            EXPECT_EQ(t.localScale(), Vec3(1, 1, 1));
            EXPECT_TRUE(order.empty());
        }
        EXPECT_EQ(tw.Kill(&t, complete), 0) << "nothing left to kill";
        const Vec3 stopped = t.localPosition();
        // Twenty frames take the fill past its end and would also have ended the killed move. The
        // fill's action is then the last entry, which also keeps `back()` off an empty list in the
        // run without completion.
        for (int i = 0; i < 20; ++i) w.Frame(kDt, kDt);
        EXPECT_EQ(t.localPosition(), stopped);
        EXPECT_EQ(p->fill, 1.0f);
        EXPECT_EQ(order.back(), "fill");
    }
}

TEST_F(TweenTest, KillCompletingStartsTheTweenFirstWhenStillInItsDelay) {
    GameObject* o = world.CreateObject("O");
    Transform& t = o->transform();
    // Differs from the default scale of 1, so a punch completed without reading its start value
    // would be noticed.
    t.SetLocalScale({2, 2, 2});
    TweenHandle punch = tweens.PunchScale(t, {1, 1, 1}, 1).SetDelay(1);
    // From the origin the point lies along +X, a yaw of 90°. That can only be worked out from the
    // transform's position, so the kill has to start the tween before ending it.
    TweenHandle look = tweens.LookAt(t, {5, 0, 0}, 1).SetDelay(1);
    tweens.Kill(punch, true);
    tweens.Kill(look, true);
    EXPECT_EQ(t.localScale(), Vec3(2, 2, 2)) << "a punch ends where it started";
    ExpectRotation(t.rotation(), QuatFromEuler({0, 90, 0}), "faces the point");
}

TEST_F(TweenTest, StaleHandleDoesNothingAfterItsSlotIsReused) {
    GameObject* o = world.CreateObject("O");
    Transform& t = o->transform();
    TweenHandle old = tweens.LocalMove(t, {1, 0, 0}, 0.1f);
    Run(0.2f);
    EXPECT_FALSE(old.active());
    int calls = 0;
    TweenHandle fresh = tweens.LocalMove(t, {5, 0, 0}, 1).SetEase(Ease::Linear);
    // None of this may reach the fresh tween: an in-expo curve or a 3 s delay would upset the
    // position check below, and the action would add 100.
    old.SetEase(Ease::InExpo).SetDelay(3).OnComplete([&] { calls += 100; });
    tweens.Kill(old);
    tweens.Kill(old, true);
    EXPECT_TRUE(fresh.active());
    // A default handle belongs to no tween, and its setters can still be chained.
    EXPECT_TRUE(TweenHandle().SetDelay(1).SetEase(Ease::Linear).active() == false);
    // The old tween left x at 1, so half way to 5 is 3.
    Run(0.5f);
    ExpectVec(t.localPosition(), {3, 0, 0}, "fresh tween untouched by the stale handle");
    // The fresh tween ends here, which is when an action attached through the stale handle would
    // have run.
    Run(0.5f);
    EXPECT_EQ(calls, 0);
}

// --- destroyed targets ------------------------------------------------------------------------------

enum class DestroyHow { Immediate, Deferred, DeferredWithDelay, Parent, Component };

TEST(TweenDestroy, TweenOfADestroyedTargetEndsQuietly) {
    for (DestroyHow how : {DestroyHow::Immediate, DestroyHow::Deferred, DestroyHow::DeferredWithDelay,
                           DestroyHow::Parent, DestroyHow::Component}) {
        SCOPED_TRACE(static_cast<int>(how));
        World w;
        TweenManager& tw = Tweens(w);
        GameObject* parent = w.CreateObject("Parent");
        GameObject* o = w.CreateObject("O", &parent->transform());
        Probe* p = o->AddComponent<Probe>();
        int calls = 0;
        // Two tweens target the transform and two the probe, so destroying only the probe leaves
        // two that complete.
        tw.Move(o->transform(), {5, 0, 0}, 1).OnComplete([&] { ++calls; });
        tw.Jump(o->transform(), {5, 0, 0}, 1, 2, 1).OnComplete([&] { ++calls; });
        tw.Colour(*p, &p->colour, RgbaF{1, 0, 0, 1}, 1).OnComplete([&] { ++calls; });
        tw.Fill(*p, &p->fill, 1, 1).OnComplete([&] { ++calls; });
        // A quarter of a second, so the tweens are under way and far from their end when the
        // target goes.
        for (int i = 0; i < 5; ++i) w.Frame(kDt, kDt);
        switch (how) {
            case DestroyHow::Immediate:
                w.DestroyImmediate(o);
                break;
            case DestroyHow::Deferred:
                w.Destroy(o);
                break;
            case DestroyHow::DeferredWithDelay:
                // The object goes at about 0.25 + 0.5 = 0.75 s, still before the tweens end at 1
                // s.
                w.Destroy(o, 0.5f);
                break;
            case DestroyHow::Parent:
                // Takes the child and its components along, although the child itself was not
                // named.
                w.DestroyImmediate(parent);
                break;
            case DestroyHow::Component:
                w.Destroy(p);
                break;
        }
        for (int i = 0; i < 40; ++i) w.Frame(kDt, kDt);  // memory freed, the tweens' end long passed
        EXPECT_EQ(calls, how == DestroyHow::Component ? 2 : 0) << "only tweens of live targets complete";
        EXPECT_EQ(tw.activeCount(), 0u);
    }
}

TEST_F(TweenTest, TargetDestroyedByAnotherTweensActionEndsQuietly) {
    GameObject* a = world.CreateObject("A");
    GameObject* b = world.CreateObject("B");
    int bCalls = 0;
    // Both tweens end in the same frame, and A's comes first. Its action frees B before B's tween
    // gets its turn in that pass, so the update must check for the destroyed target each time.
    tweens.Scale(a->transform(), {2, 2, 2}, 0.2f).OnComplete([&] { world.DestroyImmediate(b); });
    tweens.Scale(b->transform(), {2, 2, 2}, 0.2f).OnComplete([&] { ++bCalls; });
    Run(1);
    EXPECT_EQ(bCalls, 0);
}

// --- several tweens on one property --------------------------------------------------------------

TEST(TweenOrder, LastStartedWins) {
    // Tries both start orders, so the result can't come from the direction or the creation of the
    // object.
    for (bool xFirst : {true, false}) {
        World w;
        TweenManager& tw = Tweens(w);
        Transform& t = w.CreateObject("O")->transform();
        // Each tween writes the whole position, not just its own axis, so the one that writes last
        // in a frame decides x and y alike.
        auto startX = [&] { tw.LocalMove(t, {10, 0, 0}, 1).SetEase(Ease::Linear); };
        auto startY = [&] { tw.LocalMove(t, {0, 10, 0}, 1).SetEase(Ease::Linear); };
        if (xFirst) {
            startX();
            startY();
        } else {
            startY();
            startX();
        }
        for (int i = 0; i < 10; ++i) w.Frame(kDt, kDt);
        const Vec3 mid = t.localPosition();
        if (xFirst) {
            EXPECT_NEAR(mid.y, 5, 1e-4f);
            // Small rather than exactly 0: the later tween reads its start after the earlier one
            // has moved x by one step of 0.5, then takes it back towards 0.
            EXPECT_LT(mid.x, 1);
        } else {
            EXPECT_NEAR(mid.x, 5, 1e-4f);
            EXPECT_LT(mid.y, 1);
        }
        for (int i = 0; i < 10; ++i) w.Frame(kDt, kDt);
        EXPECT_EQ(t.localPosition(), xFirst ? Vec3(0, 10, 0) : Vec3(10, 0, 0));
    }
}

// --- pool ---------------------------------------------------------------------------------------------

TEST_F(TweenTest, PoolGrowsOnlyPastItsPeak) {
    std::vector<Transform*> targets;
    // The pointers are kept while further objects are created, so a transform must stay at its
    // address.
    for (int i = 0; i < 300; ++i) targets.push_back(&world.CreateObject("T")->transform());
    // The action sets the scale back to 1. Finding 1 at the end shows that it ran after the end
    // value of 2 was written.
    auto startAll = [&] {
        for (Transform* t : targets)
            tweens.Scale(*t, {2, 2, 2}, 0.1f).OnComplete([t] { t->SetLocalScale({1, 1, 1}); });
    };
    startAll();
    // One slot for each of the 300 tweens, as none has ended yet.
    EXPECT_EQ(tweens.poolSize(), 300u);
    Run(0.2f);
    EXPECT_EQ(tweens.activeCount(), 0u);
    // Each round starts as many tweens as the first, after those have ended, so freed slots must
    // be enough.
    for (int round = 0; round < 3; ++round) {
        startAll();
        Run(0.2f);
    }
    EXPECT_EQ(tweens.poolSize(), 300u);
    for (Transform* t : targets) EXPECT_EQ(t->localScale(), Vec3(1, 1, 1));
}

}  // namespace
