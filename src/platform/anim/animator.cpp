/*
 * Runs an animation set as a state machine and keeps the pose that shows its current state.
 * Compile turns the set's names into index tables and Reset enters the default state; EnsureReady
 * runs both on demand, so callers need no set-up step. Advance moves the clip, fires the events it
 * passed, moves a crossfade and takes at most one transition. The runtime's serial rises when a
 * state is entered or the set changes, which tells code that has just called a handler that its
 * state is out of date. NotePose records clocks, and SettlePhases later turns them into phases.
 */
#include "platform/anim/animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/anim/animator_system.h"
#include "platform/log.h"
#include "platform/serial/registry.h"

namespace {
// Clip times are sums of frame steps; a point counts in the frame that reaches it within this margin.
constexpr double kEps = 1e-6;
// A huge step on a short loop fires each event at most this many times in one update.
constexpr long kMaxLoopsPerUpdate = 8;

const char* KindName(AnimParamKind k) {
    switch (k) {
        case AnimParamKind::Float:
            return "float";
        case AnimParamKind::Bool:
            return "bool";
        case AnimParamKind::Trigger:
            return "trigger";
    }
    return "?";
}

// Gives the position in the clip as a fraction. With length 2, time 5 is 0.5 when looping and 1
// when not; a looping clip exactly at its end gives 0. The length must be above zero, which
// Compile ensures.
double Phase(double time, double length, bool loop) {
    if (!loop) return std::min(time / length, 1.0);
    const double f = time / length;
    return f - std::floor(f);
}
}  // namespace

// Copies the settings but not the runtime, whose event rows refer to components of the source's
// object.
Animator::Animator(const Animator& other)
    : Component(other), set(other.set), speed(other.speed), keepStateOnDisable(other.keepStateOnDisable) {}

// Assigning an equal set keeps the compiled tables, yet the state machine still restarts. Warnings
// are forgotten, so they can be logged again. Without the self-assignment test, assigning an
// animator to itself would restart it too.
Animator& Animator::operator=(const Animator& other) {
    if (this == &other) return *this;
    Component::operator=(other);
    SetAnimationSet(other.set);
    speed = other.speed;
    keepStateOnDisable = other.keepStateOnDisable;
    rt_.needsReset = true;
    warned_.clear();
    return *this;
}

// --- lifecycle -----------------------------------------------------------------------------------

void Animator::OnEnable() { world().GetOrCreate<AnimatorSystem>().Add(*this); }

// Does the compile now instead of in the first call that needs it. The reset stays pending, so the
// default state is entered by the next EnsureReady.
void Animator::OnPooled() {
    if (!rt_.compiled) Compile();
    rt_.needsReset = true;
}

void Animator::OnDisable() {
    world().GetOrCreate<AnimatorSystem>().Remove(*this);
    // The restart happens in the next EnsureReady, not here. With keepStateOnDisable the state,
    // clip time and parameter values stay as they are.
    if (!keepStateOnDisable) rt_.needsReset = true;
}

// --- parameters ----------------------------------------------------------------------------------

// A name's bytes as two numbers; with the length they tell names of up to 16 bytes apart exactly
// (overlapping loads cover every byte), longer ones by their first and last 8 bytes.
Animator::NameKey Animator::KeyOf(std::string_view name) {
    const char* d = name.data();
    const size_t n = name.size();
    // The word argument only chooses how many bytes to read. Copying with memcpy permits any
    // alignment of the text.
    auto load = [](const char* p, auto word) {
        std::memcpy(&word, p, sizeof word);
        return static_cast<uint64_t>(word);
    };
    // For 10 characters the two words cover bytes 0 to 7 and 2 to 9.
    if (n >= 8) return {load(d, uint64_t{}), load(d + n - 8, uint64_t{})};
    if (n >= 4) return {load(d, uint32_t{}), load(d + n - 4, uint32_t{})};
    if (n > 0) {
        const auto byte = [](char c) { return uint64_t{static_cast<unsigned char>(c)}; };
        // One to three characters fit into the head: for two, the middle and last index are both
        // 1, so that byte is simply stored twice.
        return {byte(d[0]) | byte(d[n / 2]) << 8 | byte(d[n - 1]) << 16, 0};
    }
    return {0, 0};
}

int Animator::FindParam(std::string_view name) const {
    // Game code sets parameters by name every frame: numbers first, text only past 16 bytes.
    const NameKey key = KeyOf(name);
    const size_t size = name.size();
    for (size_t i = 0; i < rt_.params.size(); ++i) {
        const ParamRt& p = rt_.params[i];
        if (p.key.head != key.head || p.key.tail != key.tail || p.name.size() != size) continue;
        // For a 20-character name the key covers bytes 0 to 7 and 12 to 19, so only the 4 bytes
        // from 8 on are left to compare. The size test comes first because size - 16 would wrap
        // for shorter names.
        if (size <= 16 || std::memcmp(p.name.data() + 8, name.data() + 8, size - 16) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Shared by the setters and getters. Null means an unknown name or a parameter of another kind,
// each warned about once per name. The pointer leads into the compiled table and must not be kept
// across a Compile.
Animator::ParamRt* Animator::ParamFor(std::string_view name, AnimParamKind kind, const char* use) {
    EnsureReady();
    const int i = FindParam(name);
    if (i < 0) {
        if (FirstWarning('p', name))
            Log::Warning(Format("Animator on %s: no parameter \"%.*s\"", transform().Path().c_str(),
                                static_cast<int>(name.size()), name.data()));
        return nullptr;
    }
    ParamRt& p = rt_.params[static_cast<size_t>(i)];
    if (p.kind != kind) {
        if (FirstWarning('k', name))
            Log::Warning(Format("Animator on %s: %s on \"%.*s\", which is a %s parameter",
                                transform().Path().c_str(), use, static_cast<int>(name.size()), name.data(),
                                KindName(p.kind)));
        return nullptr;
    }
    return &p;
}

// Keeps paramsMoved equal to the number of parameters whose value differs from the one last tested
// by PickTransition. Writing a value directly would break that count and could hide a due
// transition. A bool tested as 0, set to 1 and back to 0 before the next update counts as
// unchanged.
void Animator::Store(ParamRt& p, float value) {
    p.value = value;
    // Values that compare equal test the same (a NaN always counts as moved).
    const bool moved = !(value == p.tested);
    if (moved == p.moved) return;
    p.moved = moved;
    if (moved)
        ++rt_.paramsMoved;
    else
        --rt_.paramsMoved;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (ParamRt* p = ParamFor(name, AnimParamKind::Float, "SetFloat")) Store(*p, value);
}

void Animator::SetBool(std::string_view name, bool value) {
    if (ParamRt* p = ParamFor(name, AnimParamKind::Bool, "SetBool")) Store(*p, value ? 1.0f : 0.0f);
}

// The trigger stays set until a transition that tests it fires, or until it is reset. Setting it
// twice before then has the same effect as once.
void Animator::SetTrigger(std::string_view name) {
    if (ParamRt* p = ParamFor(name, AnimParamKind::Trigger, "SetTrigger")) Store(*p, 1);
}

void Animator::ResetTrigger(std::string_view name) {
    if (ParamRt* p = ParamFor(name, AnimParamKind::Trigger, "ResetTrigger")) Store(*p, 0);
}

float Animator::GetFloat(std::string_view name) {
    const ParamRt* p = ParamFor(name, AnimParamKind::Float, "GetFloat");
    return p ? p->value : 0.0f;
}

bool Animator::GetBool(std::string_view name) {
    EnsureReady();
    const int i = FindParam(name);
    // Reading a trigger as a bool is how callers ask whether it is still pending.
    if (i >= 0 && rt_.params[static_cast<size_t>(i)].kind == AnimParamKind::Trigger)
        return rt_.params[static_cast<size_t>(i)].value != 0;
    // Triggers are answered above because ParamFor would warn about their kind and return null.
    const ParamRt* p = ParamFor(name, AnimParamKind::Bool, "GetBool");
    return p && p->value != 0;
}

// Returns true once for each pair of kind letter and name. The letters keep reasons apart: p for a
// missing parameter, k for a wrong kind, s for a missing state, e for an event method. The list
// survives a Compile, so swapping sets back and forth does not repeat messages.
bool Animator::FirstWarning(char kind, std::string_view name) {
    for (auto& [k, n] : warned_)
        if (k == kind && n == name) return false;
    warned_.emplace_back(kind, std::string(name));
    return true;
}

// --- states --------------------------------------------------------------------------------------

int Animator::FindState(std::string_view name) const {
    // With duplicate names the first state wins.
    for (size_t i = 0; i < rt_.stateNames.size(); ++i)
        if (rt_.stateNames[i] == name) return static_cast<int>(i);
    return -1;
}

void Animator::Play(std::string_view state) {
    EnsureReady();
    const int s = FindState(state);
    if (s < 0) {
        if (FirstWarning('s', state))
            Log::Warning(Format("Animator on %s: no state \"%.*s\"", transform().Path().c_str(),
                                static_cast<int>(state.size()), state.data()));
        return;
    }
    // Restarts the state even if it is already running, without a crossfade. The pose is refreshed
    // here so that it is right before the next Advance, which also fires the events at time 0.
    Enter(s, 0);
    UpdatePose();
}

void Animator::SetAnimationSet(const AnimationSet& newSet) {
    // An equal set leaves the running state and its clip time untouched, so callers may pass the
    // same set repeatedly.
    if (newSet == set) return;
    set = newSet;
    ++setChanges_;
    // The old tables stay in place until the next EnsureReady compiles the new set.
    rt_.compiled = false;
    ++rt_.serial;  // stops events of the old set that are still being fired
}

std::string_view Animator::currentState() {
    EnsureReady();
    if (rt_.states.empty()) return {};
    return rt_.stateNames[static_cast<size_t>(rt_.state)];
}

float Animator::normalizedTime() {
    EnsureReady();
    if (rt_.states.empty()) return 0;
    // A looping clip's time is not wrapped: 2.5 means halfway through the third loop. Other clips
    // stop at 1.
    return static_cast<float>(rt_.time / rt_.current.length);
}

// The index must be valid. A crossfade starts from the state being left, at its current clip time;
// if another fade was still running, its older state is dropped. Without a crossfade, fromState
// becomes -1, which marks that no fade is running.
void Animator::Enter(int state, float crossfade) {
    if (crossfade > 0 && !rt_.states.empty()) {
        rt_.fromState = rt_.state;
        rt_.fromTime = rt_.time;
        rt_.fade = 0;
        rt_.fadeDuration = crossfade;
    } else {
        rt_.fromState = -1;
    }
    rt_.state = state;
    // A copy of the table row, so it has to be replaced together with the state index.
    rt_.current = rt_.states[static_cast<size_t>(state)];
    rt_.time = 0;
    // Makes the next event window include time 0, which otherwise counts as already passed.
    rt_.enteredFresh = true;
    ++rt_.serial;
}

// --- binding -------------------------------------------------------------------------------------

void Animator::EnsureReady() {
    // Compile requests a reset itself, so this order gives a newly compiled set its start state in
    // the same call.
    if (!rt_.compiled) Compile();
    if (rt_.needsReset) Reset();
}

namespace {
// The next element of a table being refilled: elements (and their strings) are overwritten in place,
// so a set swapped back and forth (empty hands, a stack in hand) stops allocating after one round.
template <class T>
T& Next(std::vector<T>& table, size_t& used) {
    // Growing may move the table, so a reference from an earlier call must not be used after this.
    // A reused element still holds old values; the caller must overwrite every field and finally
    // cut the table to the used size.
    if (used == table.size()) table.emplace_back();
    return table[used++];
}
}  // namespace

// Rebuilds the tables from the set, resolving names to indices and clamping values out of range.
// Parameters and states must be complete before transitions, which look both up. It enters no
// state; that is left to Reset.
void Animator::Compile() {
    Runtime& r = rt_;
    {
        // A fresh runtime that keeps the tables' memory.
        Runtime fresh;
        fresh.stateNames.swap(r.stateNames);
        fresh.states.swap(r.states);
        fresh.events.swap(r.events);
        fresh.params.swap(r.params);
        fresh.conds.swap(r.conds);
        fresh.transitions.swap(r.transitions);
        fresh.transitionOrder.swap(r.transitionOrder);
        // The serial continues instead of starting over, so an event loop that remembers the old
        // value notices the rebuild.
        fresh.serial = r.serial + 1;
        r = std::move(fresh);
    }
    r.compiled = true;
    r.needsReset = true;
    size_t params = 0, stateNames = 0, events = 0;
    r.states.clear();
    r.conds.clear();
    r.transitions.clear();
    r.transitionOrder.clear();
    std::string path;  // only for warnings
    auto where = [&] {
        if (path.empty()) path = transform().Path();
        return path.c_str();
    };

    for (const AnimParam& p : set.params) {
        // Every kind is stored as a float, with 0 and 1 for bools and triggers.
        const float v = p.kind == AnimParamKind::Float  ? p.defaultFloat
                        : p.kind == AnimParamKind::Bool ? (p.defaultBool ? 1.0f : 0.0f)
                                                        : 0.0f;
        ParamRt& param = Next(r.params, params);
        param.name = p.name;
        param.key = KeyOf(p.name);
        param.kind = p.kind;
        param.value = v;
        param.initial = v;
        param.tested = v;
        param.moved = false;
    }
    // Removes rows left from a larger earlier set, which FindParam could otherwise match below.
    r.params.resize(params);
    for (const AnimState& s : set.states) {
        StateRt st;
        // The minimum keeps the later divisions by the length finite.
        st.length = std::max(1e-4, static_cast<double>(s.length));
        st.speed = std::max(0.0f, s.speed);
        st.loop = s.loop;
        st.pose = s.pose;
        // Events of all states share one table, each state owning a half-open range. Two events in
        // the first state and one in the second give 0..2 and 2..3.
        st.eventBegin = static_cast<uint32_t>(events);
        for (const AnimEvent& e : s.events) {
            EventRt& ev = Next(r.events, events);
            ev.time = std::clamp(static_cast<double>(e.time), 0.0, st.length);
            ev.method = e.method;
            // The row may be reused from an earlier set, so the handler found for it then has to
            // be forgotten.
            ev.target = nullptr;
            ev.type = nullptr;
            ev.fn = nullptr;
            // By time, equal times in the set's order (an insertion sort: a state has a few events).
            for (size_t i = events - 1; i > st.eventBegin && r.events[i - 1].time > r.events[i].time; --i)
                std::swap(r.events[i - 1], r.events[i]);
        }
        st.eventEnd = static_cast<uint32_t>(events);
        r.states.push_back(st);
        Next(r.stateNames, stateNames) = s.name;
    }
    r.events.resize(events);
    // Must come before the transitions are read: FindState searches this table and would still
    // find names of the previous set.
    r.stateNames.resize(stateNames);
    auto stateOrWarn = [&](const std::string& name) {
        const int s = FindState(name);
        if (s < 0 && FirstWarning('s', name))
            Log::Warning(Format("Animator on %s: set \"%s\" has a transition with no state \"%s\"", where(),
                                set.name.c_str(), name.c_str()));
        return s;
    };
    for (const AnimTransition& t : set.transitions) {
        TransRt tr;
        tr.from = t.from == "any" ? -1 : stateOrWarn(t.from);
        tr.to = stateOrWarn(t.to);
        // Index -1 stands both for "any" and for a state not found, so the text tells them apart.
        // A transition with an unknown end is left out.
        if ((t.from != "any" && tr.from < 0) || tr.to < 0) continue;
        tr.hasExitTime = t.hasExitTime;
        tr.toSelf = t.toSelf;
        tr.exitTime = std::max(0.0, static_cast<double>(t.exitTime));
        tr.duration = std::max(0.0f, t.duration);
        tr.condBegin = static_cast<uint32_t>(r.conds.size());
        for (const AnimCondition& c : t.conditions) {
            CondRt cr{FindParam(c.param), c.mode, c.threshold};
            if (cr.param < 0) {
                if (FirstWarning('p', c.param))
                    Log::Warning(Format("Animator on %s: set \"%s\" tests no parameter \"%s\"", where(),
                                        set.name.c_str(), c.param.c_str()));
            } else {
                const bool isFloat = r.params[static_cast<size_t>(cr.param)].kind == AnimParamKind::Float;
                const bool wantsFloat =
                    c.mode == AnimConditionMode::Greater || c.mode == AnimConditionMode::Less;
                if (isFloat != wantsFloat) {
                    if (FirstWarning('k', c.param))
                        Log::Warning(
                            Format("Animator on %s: set \"%s\" compares \"%s\" the wrong way for its kind",
                                   where(), set.name.c_str(), c.param.c_str()));
                    // Marked like a missing parameter, which Holds reports as false.
                    cr.param = -1;
                }
            }
            // An unusable condition is kept rather than dropped; without it the transition could
            // fire on its remaining conditions alone.
            r.conds.push_back(cr);
        }
        tr.condEnd = static_cast<uint32_t>(r.conds.size());
        r.transitions.push_back(tr);
    }
    // Appends the transitions leaving one source in the set's order and returns the end of their
    // range. For A to B, any to C, A to C, the order becomes 1, 0, 2: the "any" range is 0..1 and
    // A's is 1..3.
    auto addFrom = [&](int from) {
        for (size_t i = 0; i < r.transitions.size(); ++i)
            if (r.transitions[i].from == from) r.transitionOrder.push_back(static_cast<uint32_t>(i));
        return static_cast<uint32_t>(r.transitionOrder.size());
    };
    r.anyEnd = addFrom(-1);
    // An "any" transition with an exit time can come due in every state, so it marks them all as
    // waiting on their clock.
    bool anyWaits = false;
    for (uint32_t k = 0; k < r.anyEnd; ++k) anyWaits |= r.transitions[r.transitionOrder[k]].hasExitTime;
    for (size_t s = 0; s < r.states.size(); ++s) {
        StateRt& st = r.states[s];
        st.transitionBegin = static_cast<uint32_t>(r.transitionOrder.size());
        st.transitionEnd = addFrom(static_cast<int>(s));
        st.waitsOnExit = anyWaits;
        for (uint32_t k = st.transitionBegin; k < st.transitionEnd; ++k)
            st.waitsOnExit |= r.transitions[r.transitionOrder[k]].hasExitTime;
    }
    r.hasStates = !r.states.empty();
    // The first state also serves when the named default does not exist.
    r.defaultState = 0;
    if (!set.defaultState.empty()) {
        const int first = FindState(set.defaultState);
        if (first >= 0)
            r.defaultState = first;
        else if (FirstWarning('s', set.defaultState))
            Log::Warning(Format("Animator on %s: set \"%s\" has no default state \"%s\"", where(),
                                set.name.c_str(), set.defaultState.c_str()));
    }
}

void Animator::Reset() {
    rt_.needsReset = false;
    // Goes through Store so that the count of moved parameters stays right.
    for (ParamRt& p : rt_.params) Store(p, p.initial);
    if (rt_.states.empty()) return;
    Enter(rt_.defaultState, 0);
    UpdatePose();
}

// --- update --------------------------------------------------------------------------------------

bool Animator::Holds(const CondRt& c) const {
    // Holds for every mode, so even a False test on a missing parameter fails.
    if (c.param < 0) return false;
    const float v = rt_.params[static_cast<size_t>(c.param)].value;
    switch (c.mode) {
        case AnimConditionMode::True:
        case AnimConditionMode::Trigger:
            return v != 0;
        case AnimConditionMode::False:
            return v == 0;
        case AnimConditionMode::Greater:
            // Both comparisons are strict: a value equal to the threshold satisfies neither
            // Greater nor Less.
            return v > c.threshold;
        case AnimConditionMode::Less:
            return v < c.threshold;
    }
    return false;
}

bool Animator::ExitReached(const TransRt& t, const StateRt& s, double prev, double now) const {
    const double p0 = prev / s.length, p1 = now / s.length;
    // Clip time stops at the end, so an exit time of 1.5 is treated as 1; otherwise it would never
    // be reached.
    if (!s.loop) return p1 + kEps >= std::min(t.exitTime, 1.0);
    // The first exit point (exitTime + k) after p0; the transition may go if this step reached it.
    double point = t.exitTime;
    // With exitTime 0.25 and p0 1.5, floor(1.25) + 1 adds 2 and the next point is 2.25. Points
    // already passed are skipped, so a transition whose conditions become true late waits for the
    // next loop.
    if (point <= p0 + kEps) point += std::floor(p0 + kEps - t.exitTime) + 1;
    return point <= p1 + kEps;
}

// Copies the clocks and leaves the divisions to SettlePhases, so several changes before the pose
// is read cost only one calculation.
inline void Animator::NotePose() {
    const StateRt& s = rt_.current;
    Pose& p = rt_.pose;
    p.kind = s.pose;
    p.speed = std::max(0.0f, speed) * s.speed;
    rt_.phaseClock = {rt_.time, s.length, s.loop};
    rt_.fading = rt_.fromState >= 0;
    if (rt_.fading) {
        const StateRt& f = rt_.states[static_cast<size_t>(rt_.fromState)];
        // A fade of 0.05 out of 0.2 seconds gives weight 0.25. The divisor is above zero because
        // Enter sets fromState only for a positive crossfade.
        p.weight = std::clamp(rt_.fade / rt_.fadeDuration, 0.0f, 1.0f);
        p.fromKind = f.pose;
        rt_.fromPhaseClock = {rt_.fromTime, f.length, f.loop};
    } else {
        p.weight = 1;
        p.fromKind = s.pose;
    }
    rt_.phasesPending = true;
}

// Returns the index of the transition to take, or -1. The first pass covers the "any" transitions,
// the second those of the current state, so the former win when both are due.
int Animator::PickTransition(double prev, double now) {
    const StateRt& s = rt_.current;
    // Quiet since the last test: in the same state with the same parameters, only a transition that
    // waited for its exit time can have come due, and only if its conditions held then too.
    const bool quiet = Quiet();
    if (quiet && !s.waitsOnExit) return -1;
    for (int pass = 0; pass < 2; ++pass) {
        const int from = pass == 0 ? -1 : rt_.state;
        const uint32_t begin = pass == 0 ? 0 : s.transitionBegin;
        const uint32_t end = pass == 0 ? rt_.anyEnd : s.transitionEnd;
        for (uint32_t k = begin; k < end; ++k) {
            const uint32_t i = rt_.transitionOrder[k];
            const TransRt& t = rt_.transitions[i];
            // Otherwise an "any" transition whose conditions stay true would restart its own
            // target on every update.
            if (from < 0 && t.to == rt_.state && !t.toSelf) continue;
            // When quiet, a transition without an exit time already failed with these same values
            // and needs no new test.
            if (t.hasExitTime ? !ExitReached(t, s, prev, now) : quiet) continue;
            bool all = true;
            for (uint32_t c = t.condBegin; c < t.condEnd && all; ++c) all = Holds(rt_.conds[c]);
            if (all) return static_cast<int>(i);
        }
    }
    // Reached only when nothing fired, so the values noted here are known to lead nowhere. After a
    // transition no such note is made, and the state entered is tested in full.
    if (!quiet) {
        for (ParamRt& p : rt_.params) {
            p.tested = p.value;
            p.moved = false;
        }
        rt_.paramsMoved = 0;
        rt_.quiet = true;
        rt_.quietSerial = rt_.serial;
    }
    return -1;
}

void Animator::Advance(float dt) {
    EnsureReady();
    if (!rt_.hasStates) return;
    const uint32_t serial = rt_.serial;
    const StateRt& s = rt_.current;
    const double rate = static_cast<double>(dt) * std::max(0.0f, speed);
    const double step = rate * s.speed;
    const double prev = rt_.time;
    // Looping time keeps growing, which lets events and exit points of successive loops be told
    // apart.
    rt_.time = s.loop ? prev + step : std::min(prev + step, s.length);
    // Cleared before any handler runs; clearing it afterwards would erase the mark set by a
    // handler that enters another state.
    const bool inclusive = std::exchange(rt_.enteredFresh, false);
    if (s.eventBegin != s.eventEnd) {
        FireEvents(prev, rt_.time, inclusive);
        // A handler that changed state or set already gave this update its outcome.
        if (serial != rt_.serial || !ready() || !alive()) {
            if (ready()) UpdatePose();
            return;
        }
    } else if (!alive()) [[unlikely]] {  // most states have no events, so nothing else can have changed
        NotePose();
        return;
    }
    if (rt_.fromState >= 0) {
        const StateRt& f = rt_.states[static_cast<size_t>(rt_.fromState)];
        const double fs = rate * f.speed;
        rt_.fromTime = f.loop ? rt_.fromTime + fs : std::min(rt_.fromTime + fs, f.length);
        // The fade runs on plain dt, so its duration does not depend on the animator's or the
        // state's speed, unlike the outgoing clip above.
        rt_.fade += dt;
        if (rt_.fade >= rt_.fadeDuration) rt_.fromState = -1;
    }
    // The common case, a quiet animator in a state nothing can leave by its own clock, tested here.
    if (!s.waitsOnExit && Quiet()) {
        NotePose();
        return;
    }
    const int t = PickTransition(prev, rt_.time);
    if (t >= 0) {
        const TransRt& tr = rt_.transitions[static_cast<size_t>(t)];
        for (uint32_t c = tr.condBegin; c < tr.condEnd; ++c) {
            const CondRt& cond = rt_.conds[c];
            if (cond.param < 0) continue;
            ParamRt& p = rt_.params[static_cast<size_t>(cond.param)];
            // The parameter's kind decides, not the condition's mode: a trigger tested with True
            // is cleared too, while a bool tested with Trigger keeps its value.
            if (p.kind == AnimParamKind::Trigger) Store(p, 0);  // consumed
        }
        Enter(tr.to, tr.duration);
        // Events at time 0 fire in the next line, so the next update must not include them again.
        // The flag is cleared first because a handler may enter a further state and set it anew.
        rt_.enteredFresh = false;
        FireEvents(0, 0, true);
    }
    if (ready()) UpdatePose();
}

// Fires the current state's events between two clip times, in time order, loop by loop. With
// length 1 and a window from 1.9 to 2.1, loops 1 and 2 are searched: an event at 0.95 fires for
// point 1.95, then one at 0.05 for 2.05.
void Animator::FireEvents(double lo, double hi, bool inclusive) {
    if (rt_.current.eventBegin == rt_.current.eventEnd) return;
    // A copy: a handler may enter another state.
    const StateRt s = rt_.current;
    const uint32_t serial = rt_.serial;
    // Points in (lo, hi], or [lo, hi] right after entering; shifted by kEps so each counts once.
    auto inWindow = [&](double p) { return (inclusive ? p + kEps >= lo : p > lo + kEps) && p <= hi + kEps; };
    long k0 = 0, k1 = 0;  // loops whose points may fall in the window
    if (s.loop) {
        k0 = std::max(0L, static_cast<long>(std::floor((lo - kEps) / s.length)));
        k1 = std::min(static_cast<long>(std::floor((hi + kEps) / s.length)), k0 + kMaxLoopsPerUpdate);
    }
    for (long k = k0; k <= k1; ++k) {
        const double base = static_cast<double>(k) * s.length;
        for (uint32_t i = s.eventBegin; i < s.eventEnd; ++i) {
            if (!inWindow(base + rt_.events[i].time)) continue;
            FireEvent(rt_.events[i]);
            // After such a change the event table may have been rebuilt and the indices in the
            // copy no longer apply, so the remaining events are skipped.
            if (serial != rt_.serial || !ready() || !alive() || !isActiveAndEnabled()) return;
        }
    }
}

// The first live component with a matching method receives the event and is remembered in the row,
// so the search runs again only when the stored target is gone.
void Animator::FireEvent(EventRt& e) {
    Component* target = e.target.Get();
    if (!target) {
        const Registry& reg = Registry::Get();
        for (const auto& c : gameObject().components()) {
            if (!c->alive()) continue;
            const TypeDesc* t = reg.TypeOf(*c);
            const MethodDesc* m = t ? t->FindMethod(e.method) : nullptr;
            // Only methods without arguments qualify, since the call below passes an empty
            // argument.
            if (m && m->arg == MethodDesc::Arg::None && t->storage) {
                target = c.get();
                e.target = target;
                e.type = t;
                e.fn = m;
                break;
            }
        }
        if (!target) {
            if (FirstWarning('e', e.method))
                Log::Warning(
                    Format("Animator on %s: no component has a bound method %s for an animation event",
                           transform().Path().c_str(), e.method.c_str()));
            return;
        }
    }
    // The row must not be used after this call, because the handler may cause a Compile that
    // refills the table.
    e.fn->invoke(*e.fn, e.type->storage(target), CallArg{});
}

void Animator::UpdatePose() {
    if (rt_.hasStates) NotePose();
}

// Completes the pose from the clocks noted last. Without a fade both phases are equal, matching
// the equal kinds set by NotePose.
void Animator::SettlePhases() const {
    const PhaseClock& c = rt_.phaseClock;
    Pose& p = rt_.pose;
    p.phase = static_cast<float>(Phase(c.time, c.length, c.loop));
    if (rt_.fading) {
        const PhaseClock& f = rt_.fromPhaseClock;
        p.fromPhase = static_cast<float>(Phase(f.time, f.length, f.loop));
    } else {
        p.fromPhase = p.phase;
    }
    rt_.phasesPending = false;
}
