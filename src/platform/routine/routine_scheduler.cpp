#include "platform/routine/routine_scheduler.h"

#include <exception>
#include <string>
#include <typeinfo>

#include "platform/log.h"

namespace {
// Wait lengths are floats and the clock sums float frame times: forgive their rounding, so a 0.3 s wait
// at dt 0.1 wakes on the third frame, not the fourth. [s]
double Slack(double seconds) { return 1e-6 + 2e-7 * seconds; }

// A step just returned: the wait it began (if any) began now. Waits hold their length until here.
inline void StartTimer(RoutineWaitState& s, const Clock& clock) {
    if (s.kind == WaitKind::Seconds)
        s.deadline = clock.time + s.deadline - Slack(s.deadline);
    else if (s.kind == WaitKind::Realtime)
        s.deadline = clock.realTime + s.deadline - Slack(s.deadline);
}

// Resumes until the routine waits or ends; a child starting or ending bounces through here.
inline void Resume(RoutineWaitState& s) {
    do {
        s.kind = WaitKind::None;
        s.current.resume();
    } while (s.kind == WaitKind::Continue);
}

std::string Describe(const Component& c) {
    std::string s = typeid(c).name();
    s += " on ";
    s += c.gameObject().transform().Path();
    return s;
}
}  // namespace

RoutineScheduler::RoutineScheduler(World& world) : world_(world) {
    world.AddPhaseHook(FramePhase::Routines, this);
    world.AddPhaseHook(FramePhase::EndOfFrame, this);
    order_.reserve(64);
    blocks_.reserve(16);
    owners_.reserve(kBlockSize);
    freeSlots_.reserve(kBlockSize);
    endOfFrame_.reserve(16);
    endOfFrameScratch_.reserve(16);
}

RoutineScheduler::~RoutineScheduler() {
    for (uint32_t i = 0; i < slotCount_; ++i)
        if (State(i).live) Free(i);
}

RoutineScheduler* RoutineScheduler::Of(const RoutineHandle& handle) {
    // Only schedulers hand out these handles, so a live object behind one is a scheduler.
    Object* o = Object::Resolve(handle.scheduler_);
    return o ? static_cast<RoutineScheduler*>(o) : nullptr;
}

bool RoutineHandle::running() const {
    const RoutineScheduler* s = RoutineScheduler::Of(*this);
    return s && s->IsRunning(*this);
}

// --- slots ---------------------------------------------------------------------------------------

uint32_t RoutineScheduler::AllocateSlot() {
    if (!freeSlots_.empty()) {
        const uint32_t index = freeSlots_.back();
        freeSlots_.pop_back();
        return index;
    }
    const uint32_t index = slotCount_++;
    if ((index >> kBlockShift) >= blocks_.size()) blocks_.push_back(std::make_unique<Block>());
    owners_.emplace_back();
    return index;
}

void RoutineScheduler::Free(uint32_t index) {
    RoutineWaitState& s = State(index);
    s.current = {};
    s.kind = WaitKind::None;
    s.live = false;
    s.ending = false;
    if (++s.generation == 0) s.generation = 1;
    Cold& c = ColdAt(index);
    Routine::Handle top = std::exchange(c.top, {});  // not const: libc++ 13's destroy() is not
    c.predicate = nullptr;
    owners_[index] = {};
    freeSlots_.push_back(index);
    --live_;
    // Last, because the frame's destructors may start or stop routines themselves.
    if (top) top.destroy();
}

void RoutineScheduler::StopSlot(uint32_t index) {
    RoutineWaitState& s = State(index);
    if (!s.live) return;
    if (s.kind == WaitKind::None)
        s.ending = true;  // the step runs on to its next wait; Step frees the frame after it
    else
        Free(index);
}

// --- starting and stopping -----------------------------------------------------------------------

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    RoutineHandle out;
    out.scheduler_ = handle();
    if (!routine.handle_ || routine.handle_.done()) return out;  // empty, or already awaited to its end
    if (!owner.alive() || !owner.isActiveAndEnabled()) {
        Log::Warning("StartRoutine: " + Describe(owner) +
                     " is not active and enabled; the routine does not run");
        return out;
    }
    const uint32_t index = AllocateSlot();
    RoutineWaitState& s = State(index);
    Cold& c = ColdAt(index);
    c.top = std::exchange(routine.handle_, {});
    Routine::promise_type& p = c.top.promise();
    p.scheduler_ = this;
    p.state_ = &s;
    p.slot_ = index;
    s.current = c.top;
    s.live = true;
    s.kind = WaitKind::None;
    s.beganFrame = world_.clock().frameCount;
    owners_[index] = owner.handle();
    ++live_;
    const Entry e{&s, index, s.generation};
    out.slot_ = index;
    out.generation_ = s.generation;
    order_.push_back(e);

    Step(index);

    // A routine that ended inside the call leaves no entry behind when nothing was started after it.
    if (s.generation != e.generation && order_.back() == e)
        order_.pop_back();
    else if (!iterating_ && order_.size() > 2 * live_ + 64)
        CompactOrder();
    return out;
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
    if (handle.scheduler_ != this->handle() || handle.slot_ >= slotCount_) return;
    if (State(handle.slot_).generation != handle.generation_) return;
    StopSlot(handle.slot_);
}

void RoutineScheduler::StopAll(const Component& owner) {
    if (live_ == 0) return;
    const Object::Handle h = owner.handle();
    for (uint32_t i = 0; i < slotCount_; ++i)
        if (owners_[i] == h) StopSlot(i);
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const {
    if (handle.scheduler_ != this->handle() || handle.slot_ >= slotCount_) return false;
    const RoutineWaitState& s = State(handle.slot_);
    return s.generation == handle.generation_ && s.live && !s.ending;
}

size_t RoutineScheduler::runningCount() const {
    size_t n = 0;
    for (uint32_t i = 0; i < slotCount_; ++i) n += State(i).live && !State(i).ending;
    return n;
}

// --- running -------------------------------------------------------------------------------------

void RoutineScheduler::Step(uint32_t index) {
    RoutineWaitState& s = State(index);  // blocks never move: `s` survives starts made inside the step
    Resume(s);
    if (s.ending) {
        Free(index);
    } else {
        const Clock& clock = world_.clock();
        s.beganFrame = clock.frameCount;
        StartTimer(s, clock);
    }
}

void Routine::promise_type::WaitEndOfFrame(Handle self) noexcept {
    WaitFrames(self, WaitKind::EndOfFrame);
    if (!state_->ending) scheduler_->endOfFrame_.push_back({state_, slot_, state_->generation});
}

void Routine::promise_type::WaitFor(Handle self, WaitKind kind, RoutinePredicate&& predicate) noexcept {
    scheduler_->ColdAt(slot_).predicate = std::move(predicate);
    WaitFrames(self, kind);
}

void Routine::promise_type::Ended() noexcept {
    if (state_) state_->ending = true;
}

void Routine::promise_type::unhandled_exception() noexcept {
    failed_ = true;
#if defined(__cpp_exceptions)
    try {
        throw;
    } catch (const std::exception& e) {
        if (scheduler_) scheduler_->Fail(slot_, e.what());
        return;
    } catch (...) {
    }
#endif
    if (scheduler_) scheduler_->Fail(slot_, "unknown exception");
}

void RoutineScheduler::Fail(uint32_t index, const char* what) {
    State(index).ending = true;
    const auto* owner = static_cast<const Component*>(Object::Resolve(owners_[index]));
    Log::Error(std::string("routine of ") +
               (owner ? Describe(*owner) : std::string("a destroyed component")) +
               " ended by an exception: " + what);
}

bool RoutineScheduler::TestPredicate(uint32_t index) {
    // The predicate counts as part of the routine: it may stop it, and it must not crash the game.
    RoutineWaitState& s = State(index);
    Cold& c = ColdAt(index);
    const WaitKind kind = s.kind;
    const bool until = kind == WaitKind::Until;
    bool value = !until;
    s.kind = WaitKind::None;  // counts as a step: stopping it now defers the free to below
#if defined(__cpp_exceptions)
    try {
        value = c.predicate();
    } catch (const std::exception& e) {
        Fail(index, e.what());
    } catch (...) {
        Fail(index, "unknown exception in a wait predicate");
    }
#else
    value = c.predicate();
#endif
    s.kind = kind;
    if (s.ending) {
        Free(index);
        return false;
    }
    if (value != until) return false;
    c.predicate = nullptr;
    return true;
}

void RoutineScheduler::RunRoutines() {
    // The clock does not move during the phase. Routines started during the loop are appended past `n`:
    // they ran to their first wait already.
    const Clock& clock = world_.clock();
    const int64_t frame = clock.frameCount;
    const double time = clock.time;
    const double realTime = clock.realTime;
    iterating_ = true;
    const size_t n = order_.size();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        const Entry e = order_[i];
        RoutineWaitState& s = *e.state;
        if (s.generation != e.generation) continue;
        if (frame > s.beganFrame) {
            bool due = false;
            switch (s.kind) {
                case WaitKind::NextFrame:
                    due = true;
                    break;
                case WaitKind::Seconds:
                    due = time >= s.deadline;
                    break;
                case WaitKind::Realtime:
                    due = realTime >= s.deadline;
                    break;
                case WaitKind::Until:
                case WaitKind::While:
                    due = TestPredicate(e.index);
                    break;
                default:
                    break;  // None (just started), EndOfFrame (its own phase)
            }
            if (due) {
                // Inline Step. A wait begun here needs no frame stamp: this loop visits each entry once.
                Resume(s);
                if (s.ending)
                    Free(e.index);
                else
                    StartTimer(s, clock);
            }
        }
        if (s.generation == e.generation) {
            if (kept != i) order_[kept] = e;
            ++kept;
        }
    }
    for (size_t i = n; i < order_.size(); ++i) {
        const Entry e = order_[i];
        if (e.state->generation == e.generation) order_[kept++] = e;
    }
    order_.resize(kept);
    iterating_ = false;
}

void RoutineScheduler::RunEndOfFrame() {
    // Waits begun in this phase land in the fresh list: they wake at the end of the next frame.
    endOfFrameScratch_.swap(endOfFrame_);
    for (const Entry& e : endOfFrameScratch_)
        if (e.state->generation == e.generation && e.state->kind == WaitKind::EndOfFrame) Step(e.index);
    endOfFrameScratch_.clear();
}

void RoutineScheduler::CompactOrder() {
    size_t kept = 0;
    for (const Entry& e : order_)
        if (e.state->generation == e.generation) order_[kept++] = e;
    order_.resize(kept);
}

void RoutineScheduler::RunPhase(FramePhase phase) {
    if (phase == FramePhase::Routines)
        RunRoutines();
    else if (phase == FramePhase::EndOfFrame)
        RunEndOfFrame();
}
