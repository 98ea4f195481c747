#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/inline_function.h"
#include "platform/log.h"
#include "platform/routine/routine.h"
#include "platform/routine/routine_scheduler.h"
#include "platform/scene/scene.h"
#include "support/log_capture.h"

namespace {

using Lines = std::vector<std::string>;

// Routines need a component as their owner; this one adds no behaviour, so each mark comes from a
// routine or a Guard.
struct Host : Component {};

// Remembers which service phase the frame is in, so a mark can say where a routine woke.
struct PhaseSpy : Service {
    explicit PhaseSpy(World& w) {
        // Hooks phase values 0 to kFramePhaseCount - 1, so no phase passes without being noted.
        for (int p = 0; p < kFramePhaseCount; ++p) w.AddPhaseHook(static_cast<FramePhase>(p), this);
    }
    void RunPhase(FramePhase p) override { phase = p; }
    // Input stands until the first hook runs, so marks made before any frame end in "@0.input".
    FramePhase phase = FramePhase::Input;
};

// A small scene: Root/Host with one Host component; frames of 0.1 game s and 0.2 real s.
struct Harness {
    Harness() {
        spy = &world.GetOrCreate<PhaseSpy>();  // hooked before the scheduler, so it sees each phase first
        root = world.CreateObject("Root");
        // Host hangs under Root so that tests can also deactivate or destroy the parent, and so
        // that its path in log lines is Root/Host.
        object = world.CreateObject("Host", &root->transform());
        host = object->AddComponent<Host>();
    }
    // Declared before world and so destroyed after it: a routine still alive when the world goes
    // away marks from its Guard into this list.
    Lines marks;
    LogCapture log;
    World world;
    PhaseSpy* spy = nullptr;
    GameObject* root = nullptr;
    GameObject* object = nullptr;
    Host* host = nullptr;
    RoutineHandle handle;  // for routines that stop themselves
    // Raised by the predicates in UntilFrame3, so a test can tell how often the scheduler asked,
    // not just when the routine woke.
    int predicateCalls = 0;

    // Game and real time advance by different steps so that a wait on the wrong clock shows: 0.4
    // real seconds are over in frame 2, 0.4 game seconds not before frame 4.
    void Frame() { world.Frame(0.1f, 0.2f); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    void Mark(const std::string& what) {
        marks.push_back(what + "@" + std::to_string(world.clock().frameCount) + "." +
                        FramePhaseName(spy->phase));
    }
    // Hands out the list and leaves an empty one, so an empty result from a later Take proves that
    // nothing ran in between.
    Lines Take() { return std::exchange(marks, {}); }
    int Count(LogLevel level) const {
        int n = 0;
        // Adds 1 for a line of exactly this level; lines of a more severe level are not included.
        for (const LogLine& l : log.lines) n += l.level == level;
        return n;
    }
};

// Deriving from Harness lets a test pass *this to a routine. The framework builds a new fixture
// for each test, so each starts at frame 0 with no marks.
struct RoutineTest : ::testing::Test, Harness {};

// Marks when the frame holding it is destroyed.
struct Guard {
    Harness& t;
    // Held as a bare pointer until the destructor reads it, so the text must outlive the routine;
    // the callers pass literals.
    const char* what;
    // As a local of a coroutine this runs when the body ends, when it throws, and when a suspended
    // frame is destroyed, so one mark covers all three ways out.
    ~Guard() { t.Mark(what); }
};

using Story = Routine (*)(Harness&);

// One mark on each side of a single wait: "a" appears inside StartRoutine, "b" one frame later.
Routine Steps(Harness& t) {
    t.Mark("a");
    co_await NextFrame();
    t.Mark("b");
}

Routine NoWait(Harness& t) {
    t.Mark("done");
    // Makes the function a coroutine although it has no wait; it is over before StartRoutine
    // returns.
    co_return;
}

// Has no end of its own, so a "freed" mark can only mean that something else stopped it.
Routine Ticker(Harness& t) {
    Guard g{t, "freed"};
    for (;;) {
        co_await NextFrame();
        t.Mark("tick");
        // This wait begins in the routines phase and ends in the same frame, which gives two marks
        // per frame, "tick" and then "eof".
        co_await EndOfFrame();
        t.Mark("eof");
    }
}

// --- every wait wakes in the right frame and phase -------------------------------------------------

enum class StartAt { BeforeFrames, Tick, RoutinesPhase, EndOfFramePhase };

// Starts a routine from inside the tick phase. Both fields must be set before the first Tick that
// is to start something.
struct Starter : Component {
    Story story = nullptr;
    Harness* t = nullptr;
    void Tick() override {
        // The exchange clears story before the routine starts, so later ticks start nothing and
        // the story runs once.
        if (story) StartRoutine(std::exchange(story, nullptr)(*t));
    }
};

Routine StartInRoutinesPhase(Harness& t, Story story) {
    // Wakes in the routines phase of frame 1, so the story's own wait begins while the scheduler
    // is resuming routines.
    co_await NextFrame();
    t.host->StartRoutine(story(t));
}

Routine StartInEndOfFrame(Harness& t, Story story) {
    // Wakes in the end-of-frame phase of frame 1. A story that waits for the end of frame here has
    // to get frame 2, not the phase already under way.
    co_await EndOfFrame();
    t.host->StartRoutine(story(t));
}

// Defines a routine with one wait and one mark. The mark's text is the same for all of them, so
// rows of the table differ just by frame and phase.
#define WAKE_STORY(name, wait) \
    Routine name(Harness& t) { \
        co_await wait;         \
        t.Mark("woke");        \
    }
WAKE_STORY(AfterNextFrame, NextFrame())
WAKE_STORY(AfterZeroSeconds, WaitSeconds(0))
WAKE_STORY(AfterNegativeSeconds, WaitSeconds(-1))
WAKE_STORY(AfterTenthSecond, WaitSeconds(0.1f))
WAKE_STORY(AfterQuarterSecond, WaitSeconds(0.25f))
WAKE_STORY(AfterThreeTenths, WaitSeconds(0.3f))
WAKE_STORY(AfterOneSecond, WaitSeconds(1))
WAKE_STORY(AfterRealFourTenths, WaitRealtime(0.4f))
WAKE_STORY(AfterEndOfFrame, EndOfFrame())
WAKE_STORY(UntilTrue, WaitUntil([] { return true; }))
WAKE_STORY(WhileFalse, WaitWhile([] { return false; }))
#undef WAKE_STORY

struct WakeCase {
    const char* name;
    Story story;
    // The same wait can end in different frames depending on where it begins: an end-of-frame wait
    // begun in Tick wakes in frame 1, one begun in the end-of-frame phase in frame 2.
    StartAt at;
    // The one mark expected. A timed wait wakes in the first frame at or past its due time: 0.25 s
    // begun at time 0 wakes in frame 3 (0.3 s), and begun in frame 1 it is due at 0.35 s, so it
    // wakes in frame 4.
    const char* woke;
};
// Frame n runs at game time 0.1 n and real time 0.2 n; "before frames" is frame 0, time 0.
const WakeCase kWakeCases[] = {
    {"next frame", AfterNextFrame, StartAt::BeforeFrames, "woke@1.routines"},
    {"0 s", AfterZeroSeconds, StartAt::BeforeFrames, "woke@1.routines"},
    {"-1 s", AfterNegativeSeconds, StartAt::BeforeFrames, "woke@1.routines"},
    {"0.25 s", AfterQuarterSecond, StartAt::BeforeFrames, "woke@3.routines"},
    {"0.3 s (float rounding)", AfterThreeTenths, StartAt::BeforeFrames, "woke@3.routines"},
    {"1 s", AfterOneSecond, StartAt::BeforeFrames, "woke@10.routines"},
    {"0.4 real s", AfterRealFourTenths, StartAt::BeforeFrames, "woke@2.routines"},
    {"end of frame", AfterEndOfFrame, StartAt::BeforeFrames, "woke@1.end_of_frame"},
    {"until true", UntilTrue, StartAt::BeforeFrames, "woke@1.routines"},
    {"while false", WhileFalse, StartAt::BeforeFrames, "woke@1.routines"},

    {"tick: next frame", AfterNextFrame, StartAt::Tick, "woke@2.routines"},
    {"tick: 0 s", AfterZeroSeconds, StartAt::Tick, "woke@2.routines"},
    {"tick: 0.25 s", AfterQuarterSecond, StartAt::Tick, "woke@4.routines"},
    {"tick: end of frame", AfterEndOfFrame, StartAt::Tick, "woke@1.end_of_frame"},
    {"tick: until true", UntilTrue, StartAt::Tick, "woke@2.routines"},

    {"routines: next frame", AfterNextFrame, StartAt::RoutinesPhase, "woke@2.routines"},
    {"routines: 0 s", AfterZeroSeconds, StartAt::RoutinesPhase, "woke@2.routines"},
    {"routines: end of frame", AfterEndOfFrame, StartAt::RoutinesPhase, "woke@1.end_of_frame"},
    {"routines: until true", UntilTrue, StartAt::RoutinesPhase, "woke@2.routines"},
    {"routines: while false", WhileFalse, StartAt::RoutinesPhase, "woke@2.routines"},

    {"end of frame: end of frame", AfterEndOfFrame, StartAt::EndOfFramePhase, "woke@2.end_of_frame"},
    {"end of frame: next frame", AfterNextFrame, StartAt::EndOfFramePhase, "woke@2.routines"},
    {"end of frame: 0.1 s", AfterTenthSecond, StartAt::EndOfFramePhase, "woke@2.routines"},
};

TEST(RoutineWaits, WakeInTheirFrameAndPhase) {
    for (const WakeCase& c : kWakeCases) {
        Harness t;
        switch (c.at) {
            case StartAt::BeforeFrames:
                t.host->StartRoutine(c.story(t));
                break;
            case StartAt::Tick: {
                // Its first Tick comes in frame 1, so the tick rows count their waits from there.
                auto* s = t.object->AddComponent<Starter>();
                s->story = c.story;
                s->t = &t;
                break;
            }
            case StartAt::RoutinesPhase:
                t.host->StartRoutine(StartInRoutinesPhase(t, c.story));
                break;
            case StartAt::EndOfFramePhase:
                t.host->StartRoutine(StartInEndOfFrame(t, c.story));
                break;
        }
        // The longest wait ends in frame 10; the spare frames would show a routine that woke
        // twice.
        t.Frames(12);
        EXPECT_EQ(t.Take(), Lines{c.woke}) << c.name;
        // Zero also proves that the helper routines that started the story have ended.
        EXPECT_EQ(t.world.GetOrCreate<RoutineScheduler>().runningCount(), 0u) << c.name;
    }
}

// Counts five predicate calls in all: frames 1, 2 and 3 for the first wait, frames 4 and 5 for the
// second.
Routine UntilFrame3(Harness& t) {
    co_await WaitUntil([&t] {
        ++t.predicateCalls;
        return t.world.clock().frameCount >= 3;
    });
    t.Mark("until");
    // WaitWhile holds as long as its predicate is true: 4 < 5 keeps it waiting, 5 < 5 wakes it.
    co_await WaitWhile([&t] {
        ++t.predicateCalls;
        return t.world.clock().frameCount < 5;
    });
    t.Mark("while");
}

TEST_F(RoutineTest, PredicatesAreTestedOncePerFrameFromTheNextFrame) {
    host->StartRoutine(UntilFrame3(*this));
    EXPECT_EQ(predicateCalls, 0);  // never in the frame of the co_await
    Frames(2);
    EXPECT_EQ(predicateCalls, 2);
    EXPECT_TRUE(Take().empty());
    Frame();
    EXPECT_EQ(predicateCalls, 3);
    EXPECT_EQ(Take(), Lines{"until@3.routines"});
    Frame();  // WaitWhile began in frame 3: first tested in frame 4 (still true there)
    EXPECT_EQ(predicateCalls, 4);
    // Frames 5 to 7 run here. The test in frame 5 wakes the routine, so the other two frames add
    // no calls.
    Frames(3);
    EXPECT_EQ(predicateCalls, 5);
    EXPECT_EQ(Take(), Lines{"while@5.routines"});
}

// --- start, handles, stop --------------------------------------------------------------------------

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndTheHandleOutlivesTheRoutine) {
    RoutineHandle h = host->StartRoutine(Steps(*this));
    EXPECT_EQ(Take(), Lines{"a@0.input"});
    EXPECT_TRUE(h);
    EXPECT_TRUE(h.running());
    Frame();
    EXPECT_EQ(Take(), Lines{"b@1.routines"});
    EXPECT_TRUE(h);  // still set: only the routine ended
    EXPECT_FALSE(h.running());
    // The handle is cleared even though there is nothing left to stop.
    host->StopRoutine(h);  // stopping a finished routine does nothing
    EXPECT_FALSE(h);
    EXPECT_EQ(Count(LogLevel::Warning) + Count(LogLevel::Error), 0);
}

TEST_F(RoutineTest, RoutineThatEndsInsideStartStillGivesAHandle) {
    // The pool is one instance for the whole process, so tests compare with a count taken
    // beforehand instead of expecting zero.
    const size_t liveBefore = FramePool::Instance().stats().liveFrames;
    RoutineHandle h = host->StartRoutine(NoWait(*this));
    EXPECT_EQ(Take(), Lines{"done@0.input"});
    EXPECT_TRUE(h);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(FramePool::Instance().stats().liveFrames, liveBefore);
}

TEST_F(RoutineTest, StopThroughTheHandleFreesTheFrameAndClearsTheField) {
    RoutineHandle h = host->StartRoutine(Ticker(*this));
    // StopRoutine clears the handle it is given. The copy still points at the stopped routine and
    // shows that running() turned false for it too.
    const RoutineHandle copy = h;
    host->StopRoutine(h);
    EXPECT_FALSE(h);
    EXPECT_FALSE(copy.running());
    // The frame is freed inside StopRoutine, not at the next frame, hence frame 0.
    EXPECT_EQ(Take(), Lines{"freed@0.input"});
    Frames(2);
    EXPECT_TRUE(Take().empty());
}

TEST_F(RoutineTest, StaleHandleDoesNotStopTheRoutineThatReusedItsSlot) {
    RoutineHandle first = host->StartRoutine(Ticker(*this));
    const RoutineHandle stale = first;
    host->StopRoutine(first);
    RoutineHandle second = host->StartRoutine(Steps(*this));
    // StopRoutine clears its argument, so a second copy is passed and stale stays as it was for
    // the check below.
    RoutineHandle again = stale;
    host->StopRoutine(again);
    EXPECT_FALSE(stale.running());
    // A handle that knew just its slot would have stopped this routine, which started after that
    // slot was given back.
    EXPECT_TRUE(second.running());
    Frame();
    EXPECT_EQ(Take(), (Lines{"freed@0.input", "a@0.input", "b@1.routines"}));
}

TEST_F(RoutineTest, HandleOfAGoneWorldIsNotRunning) {
    RoutineHandle h;
    const size_t liveBefore = FramePool::Instance().stats().liveFrames;
    {
        Harness other;
        h = other.host->StartRoutine(Ticker(other));
        EXPECT_TRUE(h.running());
    }
    // The scheduler behind this handle is gone by now, so running() has to answer without it.
    EXPECT_FALSE(h.running());
    EXPECT_EQ(FramePool::Instance().stats().liveFrames, liveBefore);
    host->StopRoutine(h);  // a handle of another world: nothing happens here
    EXPECT_FALSE(h);
}

// Runs until stopped and marks its name once a frame. The name is read again after each wait, so
// it must outlive the routine.
Routine Named(Harness& t, const char* name) {
    for (;;) {
        co_await NextFrame();
        t.Mark(name);
    }
}

TEST_F(RoutineTest, ResumesInStartOrderEvenWhenSlotsAreReused) {
    RoutineHandle a = host->StartRoutine(Named(*this, "a"));
    // Dropping the returned handle does not stop the routine.
    host->StartRoutine(Named(*this, "b"));
    host->StartRoutine(Named(*this, "c"));
    host->StopRoutine(a);
    host->StartRoutine(Named(*this, "d"));  // takes a's slot
    Frame();
    // Resuming in slot order would put "d" first, since it sits where "a" was.
    EXPECT_EQ(Take(), (Lines{"b@1.routines", "c@1.routines", "d@1.routines"}));
}

struct RefusedCase {
    const char* name;
    // Puts the owner into a state in which it must not start routines. It runs before the start,
    // outside any frame.
    void (*prepare)(Harness&);
};
const RefusedCase kRefusedCases[] = {
    {"inactive object", [](Harness& t) { t.object->SetActive(false); }},
    {"inactive parent", [](Harness& t) { t.root->SetActive(false); }},
    {"disabled component", [](Harness& t) { t.host->SetEnabled(false); }},
    {"destroyed object",
     [](Harness& t) { t.world.DestroyImmediate(t.object); }},  // memory lives to frame end
};

TEST(RoutineStart, OnAnInactiveOwnerWarnsAndDoesNotRun) {
    for (const RefusedCase& c : kRefusedCases) {
        Harness t;
        c.prepare(t);
        const size_t liveBefore = FramePool::Instance().stats().liveFrames;
        // Must come before the next frame: in the last row the component is already destroyed and
        // its memory lasts just until the frame ends. Steps(t) by itself runs nothing, since not
        // even "a" is marked.
        RoutineHandle h = t.host->StartRoutine(Steps(t));
        // The handle is set although the routine was refused, so callers must ask running() to
        // learn whether it started.
        EXPECT_TRUE(h) << c.name;
        EXPECT_FALSE(h.running()) << c.name;
        EXPECT_EQ(t.Count(LogLevel::Warning), 1) << c.name;
        EXPECT_EQ(FramePool::Instance().stats().liveFrames, liveBefore) << c.name;
        t.Frames(2);
        EXPECT_TRUE(t.Take().empty()) << c.name;
    }
}

// --- the owner goes away ---------------------------------------------------------------------------

struct OwnerCase {
    const char* name;
    void (*act)(Harness&);
    Lines after;  // marks from the act on, frames 2 and 3
};
const OwnerCase kOwnerCases[] = {
    {"deactivate, reactivate",
     [](Harness& t) {
         // Reactivation must not bring the routine back: no "tick" follows in frames 2 and 3.
         t.object->SetActive(false);
         t.object->SetActive(true);
     },
     {"freed@1.render"}},
    {"deactivate parent", [](Harness& t) { t.root->SetActive(false); }, {"freed@1.render"}},
    {"disable component", [](Harness& t) { t.host->SetEnabled(false); }, {"freed@1.render"}},
    {"stop all", [](Harness& t) { t.host->StopAllRoutines(); }, {"freed@1.render"}},
    {"destroy now", [](Harness& t) { t.world.DestroyImmediate(t.object); }, {"freed@1.render"}},
    {"destroy parent now", [](Harness& t) { t.world.DestroyImmediate(t.root); }, {"freed@1.render"}},
    {"destroy at frame end",
     [](Harness& t) { t.world.Destroy(t.object); },
     {"tick@2.routines", "eof@2.end_of_frame", "freed@2.destroy"}},
    {"destroy after 0.15 s",
     [](Harness& t) { t.world.Destroy(t.object, 0.15f); },
     {"tick@2.routines", "eof@2.end_of_frame", "tick@3.routines", "eof@3.end_of_frame", "freed@3.destroy"}},
    {"destroy component",
     [](Harness& t) { t.world.Destroy(t.host); },
     {"tick@2.routines", "eof@2.end_of_frame", "freed@2.destroy"}},
    {"other component destroyed",
     [](Harness& t) { t.world.Destroy(t.object->AddComponent<Host>()); },
     {"tick@2.routines", "eof@2.end_of_frame", "tick@3.routines", "eof@3.end_of_frame"}},
};

TEST(RoutineOwner, GoingAwayStopsItsRoutines) {
    for (const OwnerCase& c : kOwnerCases) {
        Harness t;
        RoutineHandle h = t.host->StartRoutine(Ticker(t));
        t.Frame();
        EXPECT_EQ(t.Take(), (Lines{"tick@1.routines", "eof@1.end_of_frame"})) << c.name;
        c.act(t);
        t.Frames(2);
        EXPECT_EQ(t.Take(), c.after) << c.name;
        // rfind with position 0 tests for a prefix: the routine should still run exactly when the
        // last expected mark is not a "freed" one.
        EXPECT_EQ(h.running(), c.after.back().rfind("freed", 0) != 0) << c.name;
    }
}

// A routine that makes its own owner go away inside a step: the step runs on to its next wait, then the
// frame is freed (ASan reports it if the frame went away in the middle).
struct SelfCase {
    const char* name;
    void (*act)(Harness&);
};
const SelfCase kSelfCases[] = {
    {"deactivates its object", [](Harness& t) { t.object->SetActive(false); }},
    {"disables its component", [](Harness& t) { t.host->SetEnabled(false); }},
    {"destroys its object now", [](Harness& t) { t.world.DestroyImmediate(t.object); }},
    {"destroys its parent now", [](Harness& t) { t.world.DestroyImmediate(t.root); }},
    {"stops its own handle", [](Harness& t) { t.host->StopRoutine(t.handle); }},
    {"stops all of its owner", [](Harness& t) { t.host->StopAllRoutines(); }},
};

Routine StopsItself(Harness& t, void (*act)(Harness&)) {
    Guard g{t, "freed"};
    co_await NextFrame();
    // A copy is needed because one of the acts stops t.handle and so clears it; self can still be
    // asked afterwards.
    const RoutineHandle self = t.handle;  // set once StartRoutine returned
    t.Mark("before");
    act(t);
    // The routine counts as stopped as soon as act returns, although its step is still running.
    t.Mark(self.running() ? "after, running" : "after");
    // The child marks "a" and reaches its first wait. There the whole chain is freed, so neither
    // "b" nor "never" may appear.
    co_await Steps(t);  // a child started now still runs to its first wait
    t.Mark("never");
}

TEST(RoutineOwner, StoppedInsideItsOwnStepRunsToTheNextWait) {
    for (const SelfCase& c : kSelfCases) {
        Harness t;
        t.handle = t.host->StartRoutine(StopsItself(t, c.act));
        // The extra frames would let a routine that was not stopped go on to mark "b" and "never".
        t.Frames(3);
        EXPECT_EQ(t.Take(),
                  (Lines{"before@1.routines", "after@1.routines", "a@1.routines", "freed@1.routines"}))
            << c.name;
    }
}

// --- nesting ---------------------------------------------------------------------------------------

Routine Grandchild(Harness& t) {
    t.Mark("g1");
    // Begun in frame 1 at 0.1 s, so it is due at 0.3 s, in frame 3.
    co_await WaitSeconds(0.2f);
    t.Mark("g2");
}

Routine Child(Harness& t) {
    Guard g{t, "child freed"};
    t.Mark("c1");
    co_await NextFrame();
    t.Mark("c2");
    co_await Grandchild(t);
    t.Mark("c3");
}

// Awaits a child that waits and one that does not. Neither return costs a frame: "p2", "done" and
// "p3" all fall into the step in which the first child ends.
Routine Parent(Harness& t) {
    Guard g{t, "parent freed"};
    t.Mark("p1");
    co_await Child(t);
    t.Mark("p2");
    co_await NoWait(t);
    t.Mark("p3");
    co_await EndOfFrame();
    t.Mark("p4");
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheirCaller) {
    RoutineHandle h = host->StartRoutine(Parent(*this));
    EXPECT_EQ(Take(), (Lines{"p1@0.input", "c1@0.input"}));
    Frame();
    EXPECT_EQ(Take(), (Lines{"c2@1.routines", "g1@1.routines"}));
    Frames(2);  // the grandchild waits 0.2 s from frame 1
    EXPECT_EQ(Take(), (Lines{"g2@3.routines", "c3@3.routines", "child freed@3.routines", "p2@3.routines",
                             "done@3.routines", "p3@3.routines", "p4@3.end_of_frame",
                             "parent freed@3.end_of_frame"}));
    EXPECT_FALSE(h.running());
}

TEST_F(RoutineTest, StoppingTheCallerFreesTheWaitingChild) {
    RoutineHandle h = host->StartRoutine(Parent(*this));
    Frame();
    Take();
    host->StopRoutine(h);
    // Frames are freed from the inside out, so a child's locals go before those of the caller that
    // awaits it.
    EXPECT_EQ(Take(), (Lines{"child freed@1.render", "parent freed@1.render"}));
    Frames(3);
    EXPECT_TRUE(Take().empty());
}

// Builds depth + 1 routines, of which just the innermost waits for a frame; the others wait for
// their child.
Routine Nest(Harness& t, int depth) {
    if (depth == 0) {
        co_await NextFrame();
        t.Mark("bottom");
    } else {
        co_await Nest(t, depth - 1);
    }
}

TEST_F(RoutineTest, DeepNestingDoesNotGrowTheStack) {
    // Children start and end through the scheduler, not through nested calls.
    RoutineHandle h = host->StartRoutine(Nest(*this, 20000));
    // Waking the bottom ends all 20001 routines within this one frame. If each end called into its
    // caller, the stack would grow with the depth.
    Frame();
    EXPECT_EQ(Take(), Lines{"bottom@1.routines"});
    EXPECT_FALSE(h.running());
}

// --- exceptions ------------------------------------------------------------------------------------

Routine Throws(Harness& t, bool atStart) {
    Guard g{t, "freed"};
    // Thrown before any wait, so it surfaces while StartRoutine is still running.
    if (atStart) throw std::runtime_error("boom");
    co_await NextFrame();
    throw std::runtime_error("boom");
}

Routine CallsThrower(Harness& t, bool atStart) {
    co_await Throws(t, atStart);
    // Must not be reached: an exception in a child ends its caller as well.
    t.Mark("caller went on");
}

Routine PredicateThrows(Harness& t) {
    Guard g{t, "freed"};
    // The predicate is run by the scheduler's test in frame 1, not by the routine's own code. The
    // written return type is needed because a body that just throws would give void.
    co_await WaitUntil([]() -> bool { throw std::runtime_error("boom"); });
    t.Mark("woke");
}

struct ThrowCase {
    const char* name;
    Routine (*make)(Harness&);
    const char* freed;
};
const ThrowCase kThrowCases[] = {
    {"at start", [](Harness& t) { return Throws(t, true); }, "freed@0.input"},
    {"after a wait", [](Harness& t) { return Throws(t, false); }, "freed@1.routines"},
    {"in a child at start", [](Harness& t) { return CallsThrower(t, true); }, "freed@0.input"},
    {"in a child after a wait", [](Harness& t) { return CallsThrower(t, false); }, "freed@1.routines"},
    {"in a wait predicate", PredicateThrows, "freed@1.routines"},
};

TEST(RoutineErrors, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    for (const ThrowCase& c : kThrowCases) {
        Harness t;
        RoutineHandle h = t.host->StartRoutine(c.make(t));
        // Started second on the same owner, to show that the failure does not stop its neighbours.
        RoutineHandle other = t.host->StartRoutine(Named(t, "other"));
        t.Frames(2);
        EXPECT_EQ(t.Take(), (Lines{c.freed, "other@1.routines", "other@2.routines"})) << c.name;
        EXPECT_FALSE(h.running()) << c.name;
        EXPECT_TRUE(other.running()) << c.name;
        // Fatal on failure, because the next checks read the last log line and need one to exist.
        ASSERT_EQ(t.Count(LogLevel::Error), 1) << c.name;
        EXPECT_NE(t.log.lines.back().text.find("boom"), std::string::npos) << t.log.lines.back().text;
        EXPECT_NE(t.log.lines.back().text.find("Root/Host"), std::string::npos) << t.log.lines.back().text;
    }
}

// --- frame pool ------------------------------------------------------------------------------------

TEST_F(RoutineTest, FramePoolIsReusedOnceWarm) {
    FramePool& pool = FramePool::Instance();
    // Leaves nothing running: Parent takes three frames to finish and Steps one, so four frames
    // end them all.
    auto round = [&] {
        for (int i = 0; i < 200; ++i) host->StartRoutine(Steps(*this));
        for (int i = 0; i < 100; ++i) host->StartRoutine(Parent(*this));
        Frames(4);
        Take();
    };
    // The first round makes the pool grow to what this load needs; the later rounds must manage
    // with that.
    round();
    const FramePool::Stats warm = pool.stats();
    for (int i = 0; i < 20; ++i) round();
    // Each of these ends inside StartRoutine, so its frame can serve the next one.
    for (int i = 0; i < 10000; ++i) host->StartRoutine(NoWait(*this));
    Take();
    EXPECT_EQ(pool.stats().reservedBytes, warm.reservedBytes);
    EXPECT_EQ(pool.stats().liveFrames, warm.liveFrames);
    EXPECT_EQ(pool.stats().heapFrames, warm.heapFrames);
    EXPECT_EQ(world.GetOrCreate<RoutineScheduler>().runningCount(), 0u);
}

// --- InlineFunction --------------------------------------------------------------------------------

// Counts live copies so a leak or a double destroy shows.
struct Counted {
    // Must outlive all copies, since each constructor and the destructor write through it.
    int* live;
    int base;
    explicit Counted(int* l, int b) : live(l), base(b) { ++*live; }
    Counted(const Counted& o) : live(o.live), base(o.base) { ++*live; }
    // A move counts as one more object too, because the source stays alive until its own
    // destructor runs.
    Counted(Counted&& o) noexcept : live(o.live), base(o.base) { ++*live; }
    ~Counted() { --*live; }
    int operator()(int x) const { return base + x; }
};

TEST(InlineFunction, CopiesMovesAndDestroysItsTarget) {
    int live = 0;
    {
        using F = InlineFunction<int(int), 32>;
        // The temporary is destroyed at the end of this statement, which leaves the held copy as
        // the one live object.
        F a = Counted(&live, 10);
        EXPECT_EQ(live, 1);
        F b = a;
        EXPECT_EQ(live, 2);
        // The target moves over and a becomes empty, so the count stays at 2.
        F c = std::move(a);
        EXPECT_EQ(live, 2);
        EXPECT_FALSE(a);
        EXPECT_EQ(b(1), 11);
        EXPECT_EQ(c(2), 12);
        // The old target of b is destroyed and the new one takes its place; a leak would show as
        // 3.
        b = Counted(&live, 100);
        EXPECT_EQ(live, 2);
        EXPECT_EQ(b(1), 101);
        c = b;
        EXPECT_EQ(live, 2);
        EXPECT_EQ(c(0), 100);
        F& same = c;
        // An assignment that destroyed its target before copying would copy a dead object here.
        c = same;  // self-assignment keeps the target
        EXPECT_EQ(c(0), 100);
        b = nullptr;
        EXPECT_EQ(live, 1);
        EXPECT_TRUE(b == nullptr);
        // Moves into an empty function, so the count stays at 1 and a answers with base 100.
        a = std::move(c);
        EXPECT_EQ(live, 1);
        EXPECT_EQ(a(5), 105);
    }
    EXPECT_EQ(live, 0);
}

TEST(InlineFunction, EachCopyHasItsOwnState) {
    InlineFunction<int()> counter = [n = 0]() mutable { return ++n; };
    EXPECT_EQ(counter(), 1);
    // Copied when n is 1, so both count on from there on their own.
    InlineFunction<int()> copy = counter;
    EXPECT_EQ(counter(), 2);
    EXPECT_EQ(copy(), 2);
    EXPECT_EQ(copy(), 3);
    EXPECT_EQ(counter(), 3);
}

int Twice(int x) { return 2 * x; }

TEST(InlineFunction, EmptyStatesAndFunctionPointers) {
    InlineFunction<int(int)> none;
    EXPECT_FALSE(none);
    // A null function pointer must give an empty function, not one that calls null.
    InlineFunction<int(int)> null = static_cast<int (*)(int)>(nullptr);
    EXPECT_FALSE(null);
    InlineFunction<int(int)> f = &Twice;
    EXPECT_TRUE(f);
    EXPECT_EQ(f(21), 42);
    InlineFunction<void(std::string&)> append = [](std::string& s) { s += "!"; };
    std::string s = "hi";
    // The reference passes through to the lambda, so s itself changes rather than a copy.
    append(s);
    EXPECT_EQ(s, "hi!");
}

}  // namespace
