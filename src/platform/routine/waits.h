// The waits a Routine may co_await: game seconds, real seconds, next frame, end of frame, predicates.
// Cost: each wait stores a few fields in the routine's scheduler entry (no call for time and frame waits);
// nothing allocates.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/inline_function.h"

struct RoutineWaitTag {};  // base of every wait a routine may co_await

/// What a suspended routine waits for. Continue: a child starts or ends; the scheduler resumes `current` at
/// once (a trampoline instead of symmetric transfer, which wasm without tail calls cannot do).
enum class WaitKind : uint8_t { None, NextFrame, Seconds, Realtime, EndOfFrame, Until, While, Continue };
/// Predicate of WaitUntil/WaitWhile; its captures must fit in 48 bytes (checked when compiled).
using RoutinePredicate = InlineFunction<bool(), 48>;

// Each wait's await_suspend takes the routine's handle as a template parameter, so this header needs
// no definition of Routine: routine.h includes it, and the call is made where Routine is complete.

struct RoutineWaitBase : RoutineWaitTag {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

/// Resumes in the first routines phase where game time >= start + seconds, never in the frame it began.
struct [[nodiscard]] WaitSeconds : RoutineWaitBase {
    explicit WaitSeconds(float wait) : seconds(std::max(0.0f, wait)) {}
    float seconds;  ///< [s] [Limit: >= 0; less (or NaN) waits one frame]
    template <class Handle>
    void await_suspend(Handle h) const noexcept {
        h.promise().WaitTime(h, WaitKind::Seconds, seconds);
    }
};

/// As WaitSeconds, on real time (simulated in headless runs).
struct [[nodiscard]] WaitRealtime : RoutineWaitBase {
    explicit WaitRealtime(float wait) : seconds(std::max(0.0f, wait)) {}
    float seconds;  ///< [s] [Limit: >= 0; less (or NaN) waits one frame]
    template <class Handle>
    void await_suspend(Handle h) const noexcept {
        h.promise().WaitTime(h, WaitKind::Realtime, seconds);
    }
};

/// Resumes in the routines phase of the next frame.
struct [[nodiscard]] NextFrame : RoutineWaitBase {
    template <class Handle>
    void await_suspend(Handle h) const noexcept {
        h.promise().WaitFrames(h, WaitKind::NextFrame);
    }
};

/// Resumes in the end-of-frame phase of this frame (of the next one when awaited in that phase itself).
struct [[nodiscard]] EndOfFrame : RoutineWaitBase {
    template <class Handle>
    void await_suspend(Handle h) const noexcept {
        h.promise().WaitEndOfFrame(h);
    }
};

/// Tests `predicate` once per routines phase, first in the next frame; resumes when it returns true.
struct [[nodiscard]] WaitUntil : RoutineWaitBase {
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<bool, std::decay_t<F>&>>>
    explicit WaitUntil(F&& test) : predicate(std::forward<F>(test)) {}
    RoutinePredicate predicate;
    template <class Handle>
    void await_suspend(Handle h) noexcept {
        h.promise().WaitFor(h, WaitKind::Until, std::move(predicate));
    }
};

/// Tests `predicate` once per routines phase, first in the next frame; resumes when it returns false.
struct [[nodiscard]] WaitWhile : RoutineWaitBase {
    template <class F, class = std::enable_if_t<std::is_invocable_r_v<bool, std::decay_t<F>&>>>
    explicit WaitWhile(F&& test) : predicate(std::forward<F>(test)) {}
    RoutinePredicate predicate;
    template <class Handle>
    void await_suspend(Handle h) noexcept {
        h.promise().WaitFor(h, WaitKind::While, std::move(predicate));
    }
};
