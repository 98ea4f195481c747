/*
 * Drives animators inside a real World and checks state, clip time, pose, events and warnings
 * frame by frame. A test builds an object through the fixture, sets parameters or plays a state,
 * steps the world and reads the animator back. Events reach a Listener on the same object, which
 * logs them with the frame number, so timing compares as plain strings. The expected numbers rest
 * on one rule: a state entered by a transition stands at time 0 in that frame and gains its first
 * step in the next, while a state entered by Play moves in the first frame after the call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/anim/anim_types.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_system.h"
#include "platform/log.h"
#include "platform/scene/scene.h"
#include "platform/serial/registry.h"
#include "support/log_capture.h"

namespace {

constexpr float kDt = 0.25f;  // exact in binary, so clip times land on event times

// Receives animation events and notes the frame of each call.
struct Listener : Component {
    std::vector<std::string> calls;
    // The first Frame of a fresh world counts as 1, so "Step@1" means the first update.
    void Note(const char* what) {
        calls.push_back(what + std::string("@") + std::to_string(time().frameCount));
    }
    void Step() { Note("Step"); }
    void Done() { Note("Done"); }
    // Switches off the object while its animator is still going through the events of the frame;
    // the animator has to notice and drop the rest of them.
    void Hide() {
        Note("Hide");
        gameObject().SetActive(false);
    }
    // Leaves no note, because the Listener goes away together with its object and no member may be
    // touched after this call. The test looks the object up in the world instead.
    void Vanish() { world().DestroyImmediate(&gameObject()); }
    // Replaces the set that the running update is working from. The new state has another name and
    // another pose kind, so a pose taken from the new set cannot pass for the old one.
    void Swap() {
        Note("Swap");
        AnimationSet other;
        other.name = "swapped";
        other.states = {AnimState{"Other", PoseKind::Jump, 4, true, 1, {}}};
        GetComponent<Animator>()->SetAnimationSet(other);
    }
    void SitDown() {
        Note("SitDown");
        GetComponent<Animator>()->SetBool("sitting", true);
    }
};
struct Bystander : Component {};  // registered, but without the event methods

// Event times are seconds, not fractions of the clip: an event at 0.5 in a 0.5 s clip fires at the
// clip's end, in the second 0.25 s frame.
AnimState State(const char* name, PoseKind pose, float length, bool loop,
                std::vector<AnimEvent> events = {}) {
    AnimState s;
    s.name = name;
    s.pose = pose;
    s.length = length;
    s.loop = loop;
    s.events = std::move(events);
    return s;
}

// With the defaults a transition waits for no clip time and switches without a fade. An empty
// condition list puts nothing in the way, so a transition such as Wave -> Idle leaves on its exit
// time alone.
AnimTransition Go(const char* from, const char* to, std::vector<AnimCondition> conditions, bool exit = false,
                  float exitTime = 1, float duration = 0) {
    AnimTransition t;
    t.from = from;
    t.to = to;
    t.conditions = std::move(conditions);
    t.hasExitTime = exit;
    t.exitTime = exitTime;
    t.duration = duration;
    return t;
}

// A pupil: idles, walks by speed, sits by a bool, waves on a trigger, jumps from a seat on a trigger.
AnimationSet PupilSet() {
    AnimationSet s;
    s.name = "pupil";
    s.params = {{"speed", AnimParamKind::Float, 0, false},
                {"sitting", AnimParamKind::Bool, 0, false},
                {"wave", AnimParamKind::Trigger, 0, false},
                {"jump", AnimParamKind::Trigger, 0, false}};
    // Tests pick states by position: states[1] must stay Walk. Idle must stay first, because no
    // defaultState is set here and the animator then starts in the first state.
    s.states = {State("Idle", PoseKind::Idle, 1, true),
                State("Walk", PoseKind::Walk, 1, true, {{0, "Step"}, {0.5f, "Step"}}),
                State("Sit", PoseKind::Sit, 0.5f, false),
                State("Wave", PoseKind::Wave, 1, false, {{1, "Done"}}),
                State("Jump", PoseKind::Jump, 0.5f, false)};
    using M = AnimConditionMode;
    // Position matters here too: transitions[0] must stay Idle -> Walk for the crossfade test, and
    // the last entry must stay Wave -> Idle for the test that pops it. Both speed comparisons are
    // strict, so at exactly 0.1 neither idling nor walking ends.
    s.transitions = {Go("Idle", "Walk", {{"speed", M::Greater, 0.1f}}),
                     Go("Walk", "Idle", {{"speed", M::Less, 0.1f}}),
                     Go("any", "Sit", {{"sitting", M::True, 0}}),
                     Go("Sit", "Idle", {{"sitting", M::False, 0}}),
                     Go("Sit", "Jump", {{"jump", M::Trigger, 0}}),
                     Go("Idle", "Wave", {{"wave", M::Trigger, 0}}),
                     Go("Wave", "Idle", {}, true, 1)};
    return s;
}

// Gives each test its own world and log capture, and keeps the Listener of the animator made last.
struct AnimTest : ::testing::Test {
    // gtest builds a new fixture for each test, so these registrations are repeated within one run
    // and must bear it.
    AnimTest() {
        RegisterAnimTypes();
        RegisterType<Listener>("AnimTestListener", [](TypeBuilder<Listener>& t) {
            t.Method("Step", &Listener::Step);
            t.Method("Done", &Listener::Done);
            t.Method("Hide", &Listener::Hide);
            t.Method("Vanish", &Listener::Vanish);
            t.Method("SitDown", &Listener::SitDown);
            t.Method("Swap", &Listener::Swap);
        });
        RegisterType<Bystander>("AnimTestBystander");
    }
    // Overwrites listener on each call, so a test with several animators must save the earlier
    // pointer first. The set goes straight into the field after the component was added, not
    // through SetAnimationSet, and setChanges() does not count it.
    Animator* Make(const char* name, AnimationSet set = PupilSet()) {
        GameObject* o = world.CreateObject(name);
        listener = o->AddComponent<Listener>();
        Animator* a = o->AddComponent<Animator>();
        a->set = std::move(set);
        return a;
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) world.Frame(kDt, kDt);
    }
    // Counts from the start of the test and is not reset, so later checks expect running totals,
    // such as 3 and then 4.
    int Warnings() const {
        int n = 0;
        for (const LogLine& l : log) n += l.level == LogLevel::Warning;
        return n;
    }
    LogCapture capture;  // outlives the world
    // Bound to the vector inside capture, so it has to be declared after it.
    std::vector<LogLine>& log = capture.lines;
    World world;
    Listener* listener = nullptr;
};

// Three frames in Idle leave the trigger set, because no transition out of Idle asks for it. An
// update takes one transition here: frame 4 enters Sit with "jump" still set, and frame 5 uses it
// up on the way to Jump.
TEST_F(AnimTest, TriggerStaysSetUntilATransitionConsumesIt) {
    Animator* a = Make("Pupil");
    a->SetTrigger("jump");  // only Sit leaves on "jump"
    Frames(3);
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_TRUE(a->GetBool("jump"));
    a->SetBool("sitting", true);
    Frames(1);
    EXPECT_EQ(a->currentState(), "Sit");
    EXPECT_TRUE(a->GetBool("jump"));
    Frames(1);
    EXPECT_EQ(a->currentState(), "Jump");
    EXPECT_FALSE(a->GetBool("jump"));

    // With "sitting" still true, the any-state transition would pull the pupil from Jump back to
    // Sit in the next frame.
    a->SetBool("sitting", false);
    Frames(1);  // "any" -> Sit no longer holds; Jump stays
    a->Play("Idle");
    // Set and withdrawn before an update runs, so Idle -> Wave does not get to see it.
    a->SetTrigger("wave");
    a->ResetTrigger("wave");
    Frames(2);
    EXPECT_EQ(a->currentState(), "Idle");
}

// Each case has a fresh animator and a single frame. The object is destroyed afterwards, so no
// parameter or state carries over to the next case.
TEST_F(AnimTest, TransitionsFollowTheirConditions) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> set;
        const char* expected;
    };
    // The threshold case stores 0.1f, the same float the set compares with, so the two are exactly
    // equal and show that Greater is strict. In the last case the ways to Sit and to Wave are both
    // open from Idle in the same update.
    const Case cases[] = {
        {"nothing set", [](Animator&) {}, "Idle"},
        {"float above threshold", [](Animator& a) { a.SetFloat("speed", 0.5f); }, "Walk"},
        {"float at threshold is not greater", [](Animator& a) { a.SetFloat("speed", 0.1f); }, "Idle"},
        {"bool true, from any state", [](Animator& a) { a.SetBool("sitting", true); }, "Sit"},
        {"trigger", [](Animator& a) { a.SetTrigger("wave"); }, "Wave"},
        {"any-state transition goes first",
         [](Animator& a) {
             a.SetTrigger("wave");
             a.SetBool("sitting", true);
         },
         "Sit"},
    };
    int i = 0;
    for (const Case& c : cases) {
        Animator* a = Make(("Pupil" + std::to_string(i++)).c_str());
        c.set(*a);
        Frames(1);
        EXPECT_EQ(a->currentState(), c.expected) << c.what;
        world.DestroyImmediate(&a->gameObject());
    }
    // Back along the float: less than the threshold returns to Idle.
    Animator* a = Make("Walker");
    a->SetFloat("speed", 1);
    Frames(1);
    a->SetFloat("speed", 0.05f);
    Frames(1);
    EXPECT_EQ(a->currentState(), "Idle");
}

// Frame 1 enters Wave at time 0, frames 2 to 4 bring it to 0.75, and frame 5 reaches 1, where the
// exit time lets it go.
TEST_F(AnimTest, ExitTimeWaitsForTheClip) {
    Animator* a = Make("Pupil");
    a->SetTrigger("wave");
    Frames(1);  // enters Wave (1 s, exit at 1)
    ASSERT_EQ(a->currentState(), "Wave");
    Frames(3);
    EXPECT_EQ(a->currentState(), "Wave");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.75f);
    Frames(1);
    EXPECT_EQ(a->currentState(), "Idle");
}

TEST_F(AnimTest, LoopingExitTimeComesOncePerLoop) {
    // Leaves a 1 s loop at half a loop, and only when "bored" holds at that moment.
    AnimationSet s;
    s.params = {{"bored", AnimParamKind::Bool, 0, false}};
    s.states = {State("Sweep", PoseKind::Sweep, 1, true), State("Idle", PoseKind::Idle, 1, true)};
    s.transitions = {Go("Sweep", "Idle", {{"bored", AnimConditionMode::True, 0}}, true, 0.5f)};
    Animator* a = Make("Janitor", s);
    Frames(3);  // t = 0.75: past this loop's exit point
    // Comes after the exit point at 0.5 was passed with the bool still false. A test for "time is
    // past the exit point" would leave in the very next frame; the transition must wait until the
    // clip passes the point again at 1.5.
    a->SetBool("bored", true);
    Frames(2);  // t = 1.25
    EXPECT_EQ(a->currentState(), "Sweep");
    Frames(1);  // t = 1.5: the next loop's exit point
    EXPECT_EQ(a->currentState(), "Idle");
}

// Play takes effect at once: state, time and pose have changed before a frame runs, and it needs
// no transition in the set.
TEST_F(AnimTest, PlayJumpsToAStateByName) {
    Animator* a = Make("Pupil");
    Frames(2);
    a->Play("Jump");  // no transition leads there
    EXPECT_EQ(a->currentState(), "Jump");
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0);
    EXPECT_EQ(a->pose().kind, PoseKind::Jump);
    Frames(1);
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0.5f);  // 0.25 s of a 0.5 s clip
    a->Play("Jump");                             // the current state starts over
    EXPECT_FLOAT_EQ(a->normalizedTime(), 0);

    // Through the registry, as an action list or a delayed call would.
    const TypeDesc* t = Registry::Get().TypeOf(*a);
    ASSERT_NE(t, nullptr);
    const MethodDesc* m = t->FindMethod("Play");
    ASSERT_NE(m, nullptr);
    // The string packed in CallArg becomes Play's state name, and storage() turns the component
    // into the pointer that invoke works on.
    m->invoke(*m, t->storage(a), CallArg{std::string("Wave")});
    EXPECT_EQ(a->currentState(), "Wave");
}

// The three lines are for "sped", "Dance" and "speed". A name is reported once whichever method
// used it, so SetBool and GetFloat on "sped" add nothing after SetFloat, and neither do the second
// and third rounds. Frames run in between to show that an update does not forget what was
// reported.
TEST_F(AnimTest, UnknownNamesWarnOncePerAnimatorAndName) {
    Animator* a = Make("Pupil");
    for (int i = 0; i < 3; ++i) {
        a->SetFloat("sped", 1);
        a->SetBool("sped", true);  // same name: no second line
        a->Play("Dance");
        a->SetTrigger("speed");  // a float parameter: wrong kind
        EXPECT_EQ(a->GetFloat("sped"), 0);
        Frames(1);
    }
    EXPECT_EQ(Warnings(), 3);
    EXPECT_EQ(a->currentState(), "Idle");
    // The refused SetTrigger has left the float parameter at its starting value.
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0);

    // Another animator keeps its own record, so the same wrong name gives it a line of its own: 3
    // + 1 = 4.
    Animator* b = Make("Other");
    b->SetFloat("sped", 1);
    b->SetFloat("sped", 1);
    EXPECT_EQ(Warnings(), 4);
    for (const LogLine& l : log) EXPECT_NE(l.text.find("Animator on "), std::string::npos) << l.text;
}

// Parameters are found by length and first bytes before their text: names alike in those must still
// reach their own parameter, and near misses none.
TEST_F(AnimTest, ParametersWithNamesAlikeAreToldApart) {
    AnimationSet s;
    s.name = "alike";
    // Picked to collide: "walkingFast" and "walkingSlow" have equal length and share seven
    // letters, "walkingF" is the start of two longer names, "abc" and "acc" differ only in the
    // middle, and the two names of 20 characters differ only in the tenth.
    const char* names[] = {"walk",
                           "walkingFast",
                           "walkingSlow",
                           "walkingF",
                           "walkingFastest",
                           "walkinG",
                           "",
                           "a",
                           "ab",
                           "ba",
                           "abc",
                           "acc",
                           "speedOfTheWalkCycle1",
                           "speedOfThXWalkCycle1"};
    for (const char* n : names) s.params.push_back({n, AnimParamKind::Float, 0, false});
    s.states = {State("Idle", PoseKind::Idle, 1, true)};
    Animator* a = Make("Pupil", s);
    // Values start at 1, because an unknown parameter reads as 0 and would otherwise look like a
    // hit. All are written before any is read, so a write that landed on a neighbour shows.
    for (size_t i = 0; i < std::size(names); ++i) a->SetFloat(names[i], static_cast<float>(i + 1));
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(a->GetFloat(names[i]), i + 1.0f) << names[i];
    EXPECT_EQ(Warnings(), 0);
    const char* misses[] = {
        "walkingFas", "walkingFastX", "walkingSlov",         "walkingf", "walkin", "Walk", "b",
        "aa",         "abd",          "speedOfThYWalkCycle1"};
    // Each miss is set and then read, yet gives one warning, so the total equals the number of
    // misses. The value 99 occurs nowhere else; the last loop would find it if a miss had written
    // to a real parameter.
    for (const char* n : misses) {
        a->SetFloat(n, 99);
        EXPECT_EQ(a->GetFloat(n), 0) << n;
    }
    EXPECT_EQ(Warnings(), static_cast<int>(std::size(misses)));
    for (size_t i = 0; i < std::size(names); ++i) EXPECT_EQ(a->GetFloat(names[i]), i + 1.0f) << names[i];
}

// The two added transitions give one warning each, for the state "Nowhere" and the parameter
// "pace", however many frames run. Idle -> Nowhere has no conditions, so staying in Idle shows
// that a transition with an unknown target is passed over. The intact Idle -> Walk still works
// afterwards.
TEST_F(AnimTest, BrokenSetWarnsOnceAndStillRuns) {
    AnimationSet s = PupilSet();
    s.transitions.push_back(Go("Idle", "Nowhere", {}));
    s.transitions.push_back(Go("Idle", "Walk", {{"pace", AnimConditionMode::Greater, 0}}));
    Animator* a = Make("Pupil", s);
    Frames(3);
    EXPECT_EQ(Warnings(), 2);
    EXPECT_EQ(a->currentState(), "Idle");
    a->SetFloat("speed", 1);
    Frames(1);
    EXPECT_EQ(a->currentState(), "Walk");
}

TEST_F(AnimTest, SettingTheSameSetRestartsNothing) {
    Animator* a = Make("Pupil");
    a->SetFloat("speed", 1);
    Frames(3);  // Walk entered in frame 1, 0.5 s in
    ASSERT_EQ(a->currentState(), "Walk");
    const float t = a->normalizedTime();
    // Two steps so far: the one at 0 in frame 2 and the one at 0.5 in frame 3. The next frame ends
    // at 0.75 and passes no event, so a third call could only come from a restarted clip.
    const size_t steps = listener->calls.size();
    // PupilSet() builds a new but equal set, so sameness goes by content and not by address.
    a->SetAnimationSet(PupilSet());
    EXPECT_EQ(a->currentState(), "Walk");
    EXPECT_FLOAT_EQ(a->normalizedTime(), t);
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 1);
    Frames(1);
    EXPECT_EQ(listener->calls.size(), steps);  // no Step at time 0 again

    EXPECT_EQ(a->setChanges(), 0u);  // the same set is no change

    // A real change drops state and parameters: the animator goes to the new default state and
    // "speed" is back at 0. Returning to the first set later counts as a second change, since the
    // comparison is with the current set.
    AnimationSet other = PupilSet();
    other.name = "pupil, slower";
    other.defaultState = "Sit";
    a->SetAnimationSet(other);
    EXPECT_EQ(a->currentState(), "Sit");
    EXPECT_FLOAT_EQ(a->GetFloat("speed"), 0);
    EXPECT_EQ(a->setChanges(), 1u);
    a->SetAnimationSet(other);
    EXPECT_EQ(a->setChanges(), 1u);
    a->SetAnimationSet(PupilSet());
    EXPECT_EQ(a->setChanges(), 2u);
}

// A pooled copy is reset by assignment: it starts over in the source's default state and values, with
// the source's set and settings.
TEST_F(AnimTest, AssigningAnAnimatorStartsItOverFromTheOthersSettings) {
    Animator* used = Make("Used");
    // Leaves the target in Sit with both parameters changed, so anything carried through the
    // assignment would show.
    used->SetFloat("speed", 1);
    used->SetBool("sitting", true);
    Frames(3);
    ASSERT_EQ(used->currentState(), "Sit");
    struct Case {
        const char* name;
        const char* defaultState;
        float speed;
    };
    const Case cases[] = {{"the same set", "Idle", 1}, {"another set", "Sit", 0.5f}};
    for (const Case& c : cases) {
        AnimationSet set = PupilSet();
        set.defaultState = c.defaultState;
        if (std::string(c.defaultState) != "Idle") set.name = "pupil, seated";
        Animator* source = Make("Source", set);
        // The field speed is the rate of the clips and is separate from the parameter "speed": the
        // assignment must copy the first and reset the second.
        source->speed = c.speed;
        *used = *source;
        EXPECT_EQ(used->currentState(), c.defaultState) << c.name;
        EXPECT_FLOAT_EQ(used->GetFloat("speed"), 0) << c.name;
        EXPECT_FALSE(used->GetBool("sitting")) << c.name;
        EXPECT_FLOAT_EQ(used->speed, c.speed) << c.name;
        EXPECT_TRUE(used->set == set) << c.name;
        // Uses the animator again, so the second case also assigns to one that has left its
        // defaults.
        used->SetBool("sitting", true);
        Frames(1);
    }
}

// Frame 1 covers 0 to 0.25 and includes the event at 0, because Play has just started the clip.
// Frame 2 ends on 0.5 and frame 4 on 1.0, which is time 0 of the next loop. An event exactly at
// the end of a frame fires in that frame and not again in the next one.
TEST_F(AnimTest, EventsFireInTheFrameTheClipPassesThemEveryLoop) {
    Animator* a = Make("Pupil");
    a->SetFloat("speed", 1);
    a->Play("Walk");  // Step at 0 and 0.5 of a 1 s loop; 0.25 s frames
    Frames(10);
    EXPECT_EQ(listener->calls,
              (std::vector<std::string>{"Step@1", "Step@2", "Step@4", "Step@6", "Step@8", "Step@10"}));
}

TEST_F(AnimTest, EventAtTheEndOfAOneShotClipFiresOnce) {
    struct Case {
        const char* what;
        bool exitTransition;
    };
    for (Case c : {Case{"stays at the end", false}, Case{"leaves at the end", true}}) {
        AnimationSet s = PupilSet();
        // Drops Wave -> Idle, the last entry. The finished clip then stays in Wave for eight more
        // frames, each a chance to fire Done again.
        if (!c.exitTransition) s.transitions.pop_back();
        Animator* a = Make(c.what, s);
        a->Play("Wave");
        Frames(12);
        // The 1 s clip ends in the fourth of the twelve frames, eight before the current count.
        // That is Done@4 in the first case and Done@16 in the second, as the world goes on
        // counting.
        EXPECT_EQ(listener->calls,
                  (std::vector<std::string>{"Done@" + std::to_string(world.clock().frameCount - 8)}))
            << c.what;
        EXPECT_EQ(a->currentState(), c.exitTransition ? "Idle" : "Wave") << c.what;
        world.DestroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimTest, EventsGoToTheFirstComponentWithTheMethod) {
    GameObject* o = world.CreateObject("Pupil");
    // Registered without a Step method, so the search has to pass over it and go on to the next
    // component.
    o->AddComponent<Bystander>();
    Listener* first = o->AddComponent<Listener>();
    Listener* second = o->AddComponent<Listener>();
    Animator* a = o->AddComponent<Animator>();
    AnimationSet s;
    // "Missing" comes due at 0.5 and again at 1.5 within the 2 s, which makes the single warning
    // worth checking.
    s.states = {State("Walk", PoseKind::Walk, 1, true, {{0, "Step"}, {0.5f, "Missing"}})};
    a->set = s;
    Frames(8);  // 2 s: steps at 0, 1 and 2
    EXPECT_EQ(first->calls.size(), 3u);
    EXPECT_TRUE(second->calls.empty());
    EXPECT_EQ(Warnings(), 1);  // "Missing", once
}

TEST_F(AnimTest, AnEventMayHideItsOwnObject) {
    AnimationSet s;
    // Both events are due at the same time in frame 2. Hide comes first in the list and ends the
    // pass before Done.
    s.states = {State("Hide", PoseKind::PanelHide, 0.5f, false, {{0.5f, "Hide"}, {0.5f, "Done"}})};
    Animator* a = Make("Panel", s);
    Frames(2);
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"Hide@2"}));  // Done skipped: the panel is gone
    EXPECT_FALSE(a->gameObject().activeInHierarchy());
    // A hidden animator is off the system's list, so the next frames do not advance it.
    EXPECT_EQ(world.GetOrCreate<AnimatorSystem>().count(), 0u);
    Frames(2);
    a->gameObject().SetActive(true);  // shows again from the start
    // Another 0.5 s from time 0: Hide is noted a second time and Done is skipped a second time,
    // which makes two calls.
    Frames(2);
    EXPECT_EQ(listener->calls.size(), 2u);

    // Destroyed by its own event, in the middle of the pass over every animator.
    AnimationSet gone;
    gone.states = {State("Pop", PoseKind::Custom, 0.25f, false, {{0.25f, "Vanish"}, {0.25f, "Done"}})};
    // A Ref reads as empty once its target is destroyed, where a raw pointer would dangle.
    Ref<Animator> first = Make("Balloon", gone);
    Animator* after = Make("Next");
    after->SetFloat("speed", 1);
    Frames(2);
    EXPECT_EQ(world.Find("Balloon"), nullptr);
    EXPECT_FALSE(first);
    EXPECT_EQ(after->currentState(), "Walk");  // the others still ran
}

// Walk is entered in frame 1. Switching off and on with no frame in between must already reset the
// animator, and keepStateOnDisable covers the parameters as well as the state.
TEST_F(AnimTest, DisablingReturnsToTheDefaultStateUnlessKept) {
    for (bool keep : {false, true}) {
        Animator* a = Make(keep ? "Kept" : "Reset");
        a->keepStateOnDisable = keep;
        a->SetFloat("speed", 2);
        Frames(2);
        ASSERT_EQ(a->currentState(), "Walk");
        a->gameObject().SetActive(false);
        a->gameObject().SetActive(true);
        EXPECT_EQ(a->currentState(), keep ? "Walk" : "Idle") << keep;
        EXPECT_FLOAT_EQ(a->GetFloat("speed"), keep ? 2.0f : 0.0f) << keep;
    }
}

TEST_F(AnimTest, AnAnimatorDisabledAndEnabledAgainBetweenFramesKeepsRunning) {
    // Whichever animator is last in the list (or the only one) used to be lost from the updates.
    for (int others : {0, 2}) {
        for (int i = 0; i < others; ++i) Make("Other");
        Animator* a = Make("Walker");
        Frames(1);
        a->gameObject().SetActive(false);
        a->gameObject().SetActive(true);
        a->SetFloat("speed", 2);
        // The first frame enters Walk at time 0; the second gives the time above 0 that proves the
        // updates go on.
        Frames(2);
        EXPECT_EQ(a->currentState(), "Walk") << others;
        EXPECT_GT(a->normalizedTime(), 0.0f) << others;
    }
}

TEST_F(AnimTest, PosePhaseFollowsClipLength) {
    struct Case {
        float length;
        bool loop;
        float speed;
        int frames;
        float phase;
    };
    // Phase is frames * 0.25 * speed / length. A loop keeps the fraction: 3 frames of a 0.5 s clip
    // give 1.5, so 0.5. A one-shot clip stops at its end: 6 frames of a 1 s clip give 1.5, so 1.
    constexpr Case cases[] = {
        {1, true, 1, 2, 0.5f}, {2, true, 1, 2, 0.25f}, {0.5f, true, 1, 3, 0.5f},
        {1, true, 2, 3, 0.5f}, {1, false, 1, 6, 1.0f}, {2, false, 1, 4, 0.5f},
    };
    int i = 0;
    for (const Case& c : cases) {
        AnimationSet s;
        s.states = {State("Run", PoseKind::Run, c.length, c.loop)};
        Animator* a = Make(("Runner" + std::to_string(i++)).c_str(), s);
        a->speed = c.speed;
        Frames(c.frames);
        EXPECT_EQ(a->pose().kind, PoseKind::Run);
        EXPECT_NEAR(a->pose().phase, c.phase, 1e-5) << c.length << " loop " << c.loop << " speed " << c.speed;
        EXPECT_FLOAT_EQ(a->pose().speed, c.speed);
        world.DestroyImmediate(&a->gameObject());
    }
}

TEST_F(AnimTest, CrossfadeBlendsFromThePreviousPose) {
    AnimationSet s = PupilSet();
    s.transitions[0].duration = 0.5f;  // Idle -> Walk
    Animator* a = Make("Pupil", s);
    a->SetFloat("speed", 1);
    Frames(1);
    EXPECT_EQ(a->pose().kind, PoseKind::Walk);
    EXPECT_EQ(a->pose().fromKind, PoseKind::Idle);
    // Weight is the time since entry over the duration: 0 on entry, 0.25 / 0.5 = 0.5 one frame
    // later, then 1, where the fade is over and inTransition() turns false.
    EXPECT_FLOAT_EQ(a->pose().weight, 0);
    EXPECT_TRUE(a->inTransition());
    Frames(1);
    EXPECT_FLOAT_EQ(a->pose().weight, 0.5f);
    EXPECT_FLOAT_EQ(a->pose().fromPhase, 0.5f);  // the idle clip kept running under the fade
    Frames(1);
    EXPECT_FLOAT_EQ(a->pose().weight, 1);
    EXPECT_FALSE(a->inTransition());
}

TEST_F(AnimTest, InstantiatedCopyStartsFreshAndCallsItsOwnComponents) {
    Animator* a = Make("Pupil");
    a->SetFloat("speed", 1);
    a->Play("Walk");
    Frames(2);
    // The source is in Walk with a changed parameter at this point, so a copy that took over
    // running state would fail the checks below.
    GameObject* copy = world.Instantiate(a->gameObject());
    Listener* copyListener = copy->GetComponent<Listener>();
    Animator* b = copy->GetComponent<Animator>();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->currentState(), "Idle");
    EXPECT_FLOAT_EQ(b->GetFloat("speed"), 0);
    b->SetFloat("speed", 1);
    b->Play("Walk");
    // The original has already stepped at 0 and 0.5, so only the growth in the next frame tells
    // whose Listener was called.
    const size_t mine = listener->calls.size(), theirs = copyListener->calls.size();
    Frames(1);
    EXPECT_EQ(copyListener->calls.size(), theirs + 1);  // its step at 0
    EXPECT_EQ(listener->calls.size(), mine);            // (0.5, 0.75] of the original: no step
}

// An update whose transition test found nothing skips the next test while the state and parameters
// stay as they were; each of these changes must bring the test back.
TEST_F(AnimTest, AFruitlessTransitionTestIsRedoneWhenItsInputsChange) {
    struct Case {
        const char* what;
        std::function<void(Animator&)> before;  // then a few quiet frames
        std::function<void(Animator&)> change;  // then one frame
        const char* expected;
    };
    // The functions in the table receive only the animator; those that need frames of their own
    // reach the fixture through this.
    auto frames = [this](int n) { Frames(n); };
    const Case cases[] = {
        {"a float set again to its value, then past the threshold",
         [](Animator& a) { a.SetFloat("speed", 0); },
         [](Animator& a) {
             a.SetFloat("speed", 0);
             a.SetFloat("speed", 0.5f);
         },
         "Walk"},
        {"a float set to minus zero changes nothing", [](Animator& a) { a.SetFloat("speed", 0.05f); },
         [](Animator& a) { a.SetFloat("speed", -0.0f); }, "Idle"},
        {"a bool set twice", [](Animator& a) { a.SetBool("sitting", false); },
         [](Animator& a) {
             a.SetBool("sitting", true);
             a.SetBool("sitting", true);
         },
         "Sit"},
        {"a trigger set, consumed, then set again",
         [&frames](Animator& a) {
             a.SetTrigger("wave");
             frames(1);  // Wave; back to Idle at its end
             frames(5);
         },
         [](Animator& a) { a.SetTrigger("wave"); }, "Wave"},
        {"a bool set and set back before each update, then set",
         [&frames](Animator& a) {
             // Each round ends on the value it began with, so the update finds nothing to do. The
             // final change to true must still be noticed.
             for (int i = 0; i < 3; ++i) {
                 a.SetBool("sitting", true);
                 a.SetBool("sitting", false);
                 frames(1);
             }
         },
         [](Animator& a) { a.SetBool("sitting", true); }, "Sit"},
        {"a float that was not a number", [](Animator& a) { a.SetFloat("speed", std::nanf("")); },
         [](Animator& a) { a.SetFloat("speed", 0.5f); }, "Walk"},
        {"a trigger set and reset, then a bool", [](Animator& a) { a.SetTrigger("wave"); },
         [](Animator& a) {
             // The trigger was used up in the first quiet frame, so the pupil is waving when this
             // reset comes. The any-state transition then leads from Wave to Sit.
             a.ResetTrigger("wave");
             a.SetBool("sitting", true);
         },
         "Sit"},
        {"a state entered by Play leaves by its own transition", [](Animator&) {},
         [](Animator& a) { a.Play("Sit"); },  // Sit -> Idle holds at once
         "Idle"},
        {"disabling goes back to the defaults",
         [&frames](Animator& a) {
             a.SetFloat("speed", 2);
             frames(1);
         },
         [](Animator& a) {
             // Back in Idle with "speed" at 0, the animator gets the same value 2 as before. That
             // must count as a change from the default, not as a repeat of the old value.
             a.gameObject().SetActive(false);
             a.gameObject().SetActive(true);
             a.SetFloat("speed", 2);
         },
         "Walk"},
        {"a new set whose default state leaves at once", [](Animator&) {},
         [](Animator& a) {
             AnimationSet other = PupilSet();
             other.name = "pupil, seated";
             other.defaultState = "Sit";
             a.SetAnimationSet(other);
         },
         "Idle"},
    };
    int i = 0;
    for (const Case& c : cases) {
        Animator* a = Make(("Pupil" + std::to_string(i++)).c_str());
        c.before(*a);
        // The quiet frames give the animator updates that find no transition, so it is in the
        // skipping condition when the change arrives.
        Frames(3);
        // Copied before the change, so a failure message names the state the case started from.
        const std::string quiet(a->currentState());
        c.change(*a);
        Frames(1);
        EXPECT_EQ(a->currentState(), c.expected) << c.what << " (was " << quiet << ")";
        world.DestroyImmediate(&a->gameObject());
    }
}

// The update moves the clip, fires the events and only then tests the transitions, so a parameter
// set by a handler counts in the same update. The fruitless tests in frames 2 and 3 must not make
// frame 4 skip its own.
TEST_F(AnimTest, AnEventHandlerMaySetAParameterForTheSameUpdate) {
    AnimationSet s = PupilSet();
    s.states[1].events = {{0.75f, "SitDown"}};  // Walk
    Animator* a = Make("Pupil", s);
    a->SetFloat("speed", 1);
    Frames(2);  // Walk entered in frame 1, nothing to leave for in frame 2
    ASSERT_EQ(a->currentState(), "Walk");
    Frames(2);  // t = 0.75 in frame 4: the handler sits the pupil down
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"SitDown@4"}));
    EXPECT_EQ(a->currentState(), "Sit");
}

// A handler that swaps the set or hides the object ends the update before the pose is updated: the
// pose stays the last update's, whether or not anyone read it in between.
TEST_F(AnimTest, APoseLeftByAnEventHandlerIsTheLastUpdatesPose) {
    for (const char* handler : {"Swap", "Hide"}) {
        for (bool readBefore : {false, true}) {
            AnimationSet s;
            s.states = {State("Walk", PoseKind::Walk, 1, true, {{0.5f, handler}})};
            Animator* a = Make(handler, s);
            Frames(1);  // t = 0.25
            if (readBefore) {
                EXPECT_FLOAT_EQ(a->pose().phase, 0.25f);
            }
            Frames(1);  // t = 0.5: the handler runs
            ASSERT_EQ(listener->calls.size(), 1u);
            // After Swap the animator already runs another set, yet the pose must show Walk at
            // 0.25, not the 0.5 the clip had reached when the handler ran. With no fade, fromPhase
            // equals phase.
            const Pose& p = a->pose();
            EXPECT_EQ(p.kind, PoseKind::Walk) << handler << readBefore;
            EXPECT_FLOAT_EQ(p.phase, 0.25f) << handler << readBefore;
            EXPECT_FLOAT_EQ(p.fromPhase, 0.25f) << handler << readBefore;
            world.DestroyImmediate(&a->gameObject());
        }
    }
}

// Two animators take the same random parameter calls, steps and jumps; one also gets an unused
// parameter changed every frame, so it tests every transition in every update. Both must agree
// exactly, frame by frame.
TEST_F(AnimTest, SkippedTransitionTestsChangeNoOutcome) {
    AnimationSet s = PupilSet();
    s.params.push_back({"noise", AnimParamKind::Float, 0, false});
    s.states.push_back(State("Run", PoseKind::Run, 0.6f, true, {{0.3f, "Step"}}));
    using M = AnimConditionMode;
    s.transitions.push_back(Go("Walk", "Run", {{"speed", M::Greater, 1}}, true, 0.5f, 0.2f));  // looping exit
    s.transitions.push_back(Go("Run", "Walk", {{"speed", M::Less, 1}}, false, 1, 0.3f));
    s.transitions.push_back(Go("Jump", "Idle", {}, true, 0.8f));  // one-shot exit
    AnimTransition again = Go("any", "Wave", {{"wave", M::Trigger, 0}, {"sitting", M::False, 0}});
    // Lets a new "wave" restart Wave while it is playing, a case the plain pupil set does not
    // have.
    again.toSelf = true;
    s.transitions.push_back(again);
    Animator* skipping = Make("Skipping", s);
    // The next Make overwrites listener, so the first one is saved for the comparison at the end.
    Listener* skippingListener = listener;
    Animator* testing = Make("Testing", s);
    const char* const states[] = {"Idle", "Walk", "Sit", "Wave", "Jump", "Run"};
    const float speeds[] = {0, 0.05f, 0.1f, 0.5f, 1, 2, std::nanf("")};
    const float steps[] = {0.05f, 0.1f, 0.25f, 0.6f};
    // A fixed seed and a plain modulo give the same sequence on each platform; the standard
    // library's distributions may differ between implementations.
    std::mt19937 rng(7);
    auto pick = [&rng](size_t n) { return static_cast<size_t>(rng() % n); };
    for (int frame = 0; frame < 3000; ++frame) {
        // Only 10 of the 40 values lead to a call, so three frames in four are quiet and leave
        // room for skipping. Both numbers are drawn before the loop over the animators, so the two
        // get the same calls.
        const size_t what = pick(40);
        const size_t which = pick(7);
        for (Animator* a : {skipping, testing}) {
            if (what < 4)
                a->SetFloat("speed", speeds[which]);
            else if (what < 6)
                a->SetBool("sitting", which < 3);
            else if (what == 6)
                a->SetTrigger(which < 3 ? "wave" : "jump");
            else if (what == 7)
                a->ResetTrigger(which < 3 ? "wave" : "jump");
            else if (what == 8)
                a->Play(states[which % 6]);
            else if (what == 9) {  // one value, then the other, before the update
                a->SetBool("sitting", which < 3);
                a->SetBool("sitting", which >= 3);
            }
        }
        testing->SetFloat("noise", static_cast<float>(frame));
        const float dt = steps[pick(4)];
        world.Frame(dt, dt);
        // Times are compared exactly, not within a tolerance: both animators take the same steps,
        // so even their rounding must agree.
        ASSERT_EQ(skipping->currentState(), testing->currentState()) << "frame " << frame;
        ASSERT_EQ(skipping->normalizedTime(), testing->normalizedTime()) << "frame " << frame;
        ASSERT_EQ(skipping->inTransition(), testing->inTransition()) << "frame " << frame;
        const Pose& p = skipping->pose();
        const Pose& q = testing->pose();
        ASSERT_TRUE(p.kind == q.kind && p.phase == q.phase && p.weight == q.weight && p.speed == q.speed &&
                    p.fromKind == q.fromKind && p.fromPhase == q.fromPhase)
            << "frame " << frame;
        ASSERT_EQ(skipping->GetBool("wave"), testing->GetBool("wave")) << "frame " << frame;
        ASSERT_EQ(skipping->GetBool("jump"), testing->GetBool("jump")) << "frame " << frame;
    }
    // The entries contain frame numbers, so this compares when each event fired as well as how
    // many there were. The lower bound below keeps two nearly empty logs from passing.
    EXPECT_EQ(skippingListener->calls, listener->calls);
    EXPECT_GT(listener->calls.size(), 100u);
}

// Follows the nested descriptions from Animator down to the enum of a condition's mode, so a type
// left unregistered at any of the levels visited shows up as a null pointer or a wrong kind.
TEST(AnimRegistry, AnimatorAndItsSetAreRegistered) {
    RegisterAnimTypes();
    const TypeDesc* t = Registry::Get().Find("Animator");
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->FindField("set"), nullptr);
    EXPECT_EQ(t->FindField("set")->kind, FieldKind::Record);
    ASSERT_NE(t->FindField("set")->record, nullptr);
    EXPECT_EQ(t->FindField("speed")->kind, FieldKind::Float);
    const TypeDesc* set = t->FindField("set")->record;
    const FieldDesc* states = set->FindField("states");
    ASSERT_NE(states, nullptr);
    ASSERT_EQ(states->kind, FieldKind::List);
    ASSERT_NE(states->element->record, nullptr);
    const FieldDesc* pose = states->element->record->FindField("pose");
    ASSERT_NE(pose, nullptr);
    ASSERT_NE(pose->enumDesc, nullptr);
    // Starts at a value the lookup is not expected to give, so the comparison shows that ValueOf
    // wrote the result.
    int v = -1;
    EXPECT_TRUE(pose->enumDesc->ValueOf("SitWrite", v));
    EXPECT_EQ(v, static_cast<int>(PoseKind::SitWrite));
    const FieldDesc* conds = set->FindField("transitions")->element->record->FindField("conditions");
    ASSERT_NE(conds->element->record, nullptr);
    EXPECT_NE(conds->element->record->FindField("mode")->enumDesc, nullptr);
    EXPECT_NE(t->FindMethod("SetTrigger"), nullptr);
}

}  // namespace
