// Animator: runs an animation set (states, transitions, parameters, clip events) and gives a pose.
// Cost: per update O(transitions from "any" and the current state) condition checks, skipped while
// the state and the parameters stay as they were at the last test that found nothing (then only
// transitions waiting on an exit time are looked at again); the pose's phases are worked out when it
// is read; no allocation. Parameter calls are a linear search over the set's few parameters, comparing a
// name's length and bytes as numbers (text only past 16 bytes). Binding a set allocates once. Measured
// (release, one core): ~20 ns per update in bench_anim (100 walkers, a float set every frame); in the whole
// school with 60 students (nearly all animators quiet, in states without events) the animator pass is ~8.5k
// instructions a frame (callgrind; 12.8k before quiet animators skipped the transition test's call and
// the event window's copy), most of its time cache misses on the animators.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/anim/animation_set.h"
#include "platform/anim/pose.h"
#include "platform/scene/scene.h"

struct MethodDesc;
struct TypeDesc;

class Animator : public Component {
public:
    AnimationSet set;  ///< From the scene; change it at run time with SetAnimationSet.
    float speed = 1;   ///< Rate of every clip. [Limit: >= 0]
    /// false: disabling returns it to the default state and the parameters' defaults.
    bool keepStateOnDisable = false;

    Animator() = default;
    Animator(const Animator& other);  // copies the settings; the copy starts in its default state
    /// The same onto an existing animator (the template pool resets a reused copy so): it keeps its
    /// tables when the set is the one it already has, and starts again in the default state.
    Animator& operator=(const Animator& other);

    // --- parameters: an unknown name or a wrong kind logs one warning per animator and name -------
    void SetFloat(std::string_view name, float value);
    void SetBool(std::string_view name, bool value);
    /// Stays set until a transition that tests it fires (or ResetTrigger).
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name);
    bool GetBool(std::string_view name);  ///< also reads a trigger

    // --- states --------------------------------------------------------------------------------------
    /// Jumps to the state from its start, with no crossfade (also when it is the current state).
    void Play(std::string_view state);
    /// Takes a new set: default state, parameter defaults. The set it already has changes nothing.
    void SetAnimationSet(const AnimationSet& newSet);
    /// Counts the times SetAnimationSet (or an assignment) gave it another set: while it stands, the
    /// set last handed over is still the one in use.
    uint32_t setChanges() const { return setChanges_; }
    /// The current state's name; empty when the set has no states.
    std::string_view currentState();
    /// Clip time over clip length; the whole part counts finished loops; non-looping clips stop at 1.
    float normalizedTime();
    bool inTransition() const { return rt_.fromState >= 0; }
    /// What to draw, as of the last update.
    const Pose& pose() const {
        if (rt_.phasesPending) SettlePhases();
        return rt_.pose;
    }

    /// Advances clips, fires events and takes transitions. The AnimatorSystem calls it every frame.
    void Advance(float dt);

protected:
    void OnEnable() override;
    void OnDisable() override;
    /// A pooled copy builds its tables while the pool is made, not at its first spawn.
    void OnPooled() override;

private:
    friend class AnimatorSystem;

    struct StateRt {
        double length;
        float speed;
        bool loop;
        PoseKind pose;
        uint32_t eventBegin, eventEnd;
        uint32_t transitionBegin = 0, transitionEnd = 0;  // its own transitions in transitionOrder
        bool waitsOnExit = false;  // a transition that may leave it (its own or from any) has an exit time
    };
    struct EventRt {
        double time;
        std::string method;
        Ref<Component> target;  // resolved at the first fire, again when it is gone
        const TypeDesc* type = nullptr;
        const MethodDesc* fn = nullptr;
    };
    // A name's bytes as two numbers, for telling names apart without comparing text (FindParam).
    struct NameKey {
        uint64_t head = 0, tail = 0;
    };
    static NameKey KeyOf(std::string_view name);
    struct ParamRt {
        std::string name;
        NameKey key;  // the name's bytes as numbers (see FindParam)
        AnimParamKind kind;
        float value;
        float initial;  // the set's default
        float tested;   // the value at the last transition test that found nothing
        bool moved;     // value may test differently from tested (counted in Runtime::paramsMoved)
    };
    struct CondRt {
        int param;  // -1: unknown, never holds
        AnimConditionMode mode;
        float threshold;
    };
    struct TransRt {
        int from;  // -1: any state
        int to;
        bool hasExitTime;
        bool toSelf;
        double exitTime;
        float duration;
        uint32_t condBegin, condEnd;
    };
    // A clip position as the last pose update saw it, turned into a phase only when the pose is read.
    struct PhaseClock {
        double time = 0, length = 1;
        bool loop = true;
    };
    // Everything derived from the set while running; a copy of the component does not take it.
    struct Runtime {
        // What every update reads comes first, next to each other and to the animator's own fields:
        // with a crowd of animators, a frame's cost is mostly the memory it touches.
        bool compiled = false;      // derived from the current set
        bool hasStates = false;     // states is not empty (read here, an update need not touch it)
        bool needsReset = false;    // go to the default state and values before the next use
        bool enteredFresh = false;  // the next update fires events at time 0
        // The last transition test found nothing in state serial quietSerial: while the state stays and
        // no parameter has moved from the value it had then, conditions give the same answers and
        // only exit times need checking again. A value set and set back in between counts as unmoved.
        bool quiet = false;
        bool fading = false;                 // fromPhaseClock holds the faded-out clip's position
        mutable bool phasesPending = false;  // pose.phase and pose.fromPhase are still in the clocks
        int state = 0;
        uint32_t serial = 0;  // bumped on every state change and rebind
        uint32_t quietSerial = 0;
        uint32_t paramsMoved = 0;  // parameters whose moved flag is set
        int fromState = -1;        // crossfading from here while >= 0
        double time = 0;           // seconds into the current state
        StateRt current{};         // states[state], kept here so an update need not look it up
        float fade = 0, fadeDuration = 0;
        double fromTime = 0;
        // The pose of the last update; its phases wait in the clocks until someone reads it (a crowd
        // seen by nobody, as in a headless run, never pays for them).
        mutable Pose pose;
        PhaseClock phaseClock, fromPhaseClock;

        std::vector<std::string> stateNames;
        std::vector<StateRt> states;
        std::vector<EventRt> events;
        std::vector<ParamRt> params;
        std::vector<CondRt> conds;
        std::vector<TransRt> transitions;
        // Indices into transitions: those from any state first, then each state's own, each in the
        // set's order, so an update looks only at the ones that can leave the current state.
        std::vector<uint32_t> transitionOrder;
        uint32_t anyEnd = 0;  // transitionOrder[0, anyEnd) come from any state
        int defaultState = 0;
    };

    /// Asks the cache for what an update reads first (its speed, clock and pose); changes nothing.
    void Prefetch() const {
        const char* hot = reinterpret_cast<const char*>(&speed);
        for (int line = 0; line < 4; ++line) __builtin_prefetch(hot + 64 * line);
    }
    bool ready() const { return rt_.compiled && !rt_.needsReset; }
    void EnsureReady();
    /// Derives the run-time tables from `set` (allocates only while the tables grow past their peak).
    void Compile();
    /// Default state, default values; no allocation.
    void Reset();
    int FindState(std::string_view name) const;
    int FindParam(std::string_view name) const;
    /// The parameter if it exists with that kind; otherwise null after one warning.
    ParamRt* ParamFor(std::string_view name, AnimParamKind kind, const char* use);
    void Enter(int state, float crossfade);
    void FireEvents(double lo, double hi, bool inclusive);
    void FireEvent(EventRt& e);
    bool Holds(const CondRt& c) const;
    bool ExitReached(const TransRt& t, const StateRt& s, double prev, double now) const;
    /// Nothing a transition tests has changed since the last test that found none (see Runtime::quiet).
    bool Quiet() const { return rt_.quiet && rt_.quietSerial == rt_.serial && rt_.paramsMoved == 0; }
    /// The transition to take now, or -1; remembers a fruitless test (see Runtime::quiet).
    int PickTransition(double prev, double now);
    /// Sets a parameter's value, noting for PickTransition whether it moved from its tested value.
    void Store(ParamRt& p, float value);
    /// Notes the pose as of now; the phases are worked out by SettlePhases on the first read.
    void UpdatePose();
    void NotePose();  // the same for a set with states
    void SettlePhases() const;
    /// True the first time for this (kind, name) on this animator.
    bool FirstWarning(char kind, std::string_view name);

    Runtime rt_;
    std::vector<std::pair<char, std::string>> warned_;
    size_t systemSlot_ = SIZE_MAX;  // index in the AnimatorSystem, SIZE_MAX when not in it
    uint32_t setChanges_ = 0;
};

// Events: an event at time t fires in the update whose clip time passes t (again every loop of a
// looping clip; once for a non-looping clip, whose time stops at its end, so an event at the end fires
// when the clip finishes). Events at time 0 fire on entering the state: in the same update when a
// transition enters it, in the next update after Play or a reset. An event calls the first
// component on the object whose registered type has a bound method of that name without arguments.
// Events do not fire for the state being faded out. A handler may change the animator (Play, a new set,
// disabling): the events after it in that update are skipped.
