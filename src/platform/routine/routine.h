// Routine: a timed routine written as a C++20 coroutine; RoutineHandle: a value that names a started one.
// Cost: a routine's frame comes from FramePool (no heap once warmed up); each wait and resume allocates
// nothing. Include this header to write routines: it brings the waits too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/inline_function.h"
#include "platform/routine/coro.h"
#include "platform/routine/frame_pool.h"
#include "platform/routine/waits.h"
#include "platform/scene/ref.h"

class RoutineScheduler;

/// A started routine's entry in its scheduler, which owns it and scans it every frame. The common waits
/// write it directly (no call), so it is visible here; only the scheduler reads it.
struct RoutineWaitState {
    coro::coroutine_handle<> current;  ///< Innermost routine of the chain: the one to resume.
    double deadline = 0;      ///< Seconds/Realtime wake time; the wait's length until its step returns. [s]
    int64_t beganFrame = 0;   ///< Frame the wait began in; never resumed in that frame.
    uint32_t generation = 1;  ///< Bumped when the entry is freed, so stale handles miss.
    WaitKind kind = WaitKind::None;  ///< None while a step (or its wait predicate) runs.
    bool live = false;
    bool ending = false;  ///< Finished, failed or stopped inside its step: freed when the step returns.
};

class [[nodiscard]] Routine {
public:
    class promise_type;
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    /// A routine that was never started is dropped here without running.
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    // `co_await Child()`: runs the child at once to its first wait; the caller goes on when it ends.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    inline void await_suspend(Handle parent) noexcept;
    void await_resume() const noexcept {}

private:
    friend class RoutineScheduler;
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

class Routine::promise_type {
public:
    static void* operator new(std::size_t bytes) { return FramePool::Instance().Allocate(bytes); }
    static void operator delete(void* frame, std::size_t bytes) noexcept {
        FramePool::Instance().Free(frame, bytes);
    }

    Routine get_return_object() noexcept { return Routine(Handle::from_promise(*this)); }
    coro::suspend_always initial_suspend() const noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle self) const noexcept {
            promise_type& p = self.promise();
            if (p.parent_ && !p.failed_) {  // a child that ended hands over to its caller
                p.state_->current = p.parent_;
                p.state_->kind = WaitKind::Continue;
            } else {
                p.Ended();
            }
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void return_void() const noexcept {}
    /// Logs one error line and ends the whole routine (a child's caller does not go on).
    void unhandled_exception() noexcept;

    template <class A>
    A&& await_transform(A&& awaitable) noexcept {
        static_assert(
            std::is_base_of_v<RoutineWaitTag, std::decay_t<A>> || std::is_same_v<std::decay_t<A>, Routine>,
            "a Routine can co_await only the waits of routine/waits.h and other Routines");
        return std::forward<A>(awaitable);
    }

    // Called by the waits. Every wait begins inside a step, so the scheduler stamps the frame and turns
    // `seconds` into a deadline when the step returns; the common waits need no call.
    void WaitFrames(Handle self, WaitKind kind) noexcept {
        state_->current = self;
        state_->kind = kind;
    }
    void WaitTime(Handle self, WaitKind kind, float seconds) noexcept {
        WaitFrames(self, kind);
        state_->deadline = seconds;
    }
    void WaitEndOfFrame(Handle self) noexcept;
    void WaitFor(Handle self, WaitKind kind, RoutinePredicate&& predicate) noexcept;

private:
    void Ended() noexcept;  // the whole routine is over: its scheduler frees it when the step returns

    friend class Routine;
    friend class RoutineScheduler;
    RoutineScheduler* scheduler_ = nullptr;
    RoutineWaitState* state_ = nullptr;
    uint32_t slot_ = 0;
    bool failed_ = false;
    Handle parent_;  // set while this routine runs as a child
};

inline void Routine::await_suspend(Handle parent) noexcept {
    promise_type& child = handle_.promise();
    const promise_type& caller = parent.promise();
    child.scheduler_ = caller.scheduler_;
    child.state_ = caller.state_;
    child.slot_ = caller.slot_;
    child.parent_ = parent;
    child.state_->current = handle_;
    child.state_->kind = WaitKind::Continue;
}

/// Names a started routine. Holds no pointer, so it never dangles: asking a stale handle is safe.
class RoutineHandle {
public:
    RoutineHandle() = default;
    /// Started and neither finished nor stopped (a routine stopped inside its own step reads false at once).
    bool running() const;
    /// The field is set: StartRoutine returned it, whether or not the routine still runs.
    explicit operator bool() const { return scheduler_.index != 0; }
    bool operator==(const RoutineHandle&) const = default;

private:
    friend class RoutineScheduler;
    Object::Handle scheduler_;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0 never matches a slot: a start that was refused
};

// Notes
// - A lambda's captures live in the lambda object, not in the routine's frame: a routine made from a
//   temporary lambda must not read its captures after its first wait. Pass what it needs as parameters
//   (they are copied into the frame), or keep the lambda alive as long as the routine runs.
// - Routines run on the main thread only; so does FramePool.
