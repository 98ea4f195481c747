/*
 * Runs all tweens from one dense array of records, which Update walks, advances and compacts.
 * Handles reach a record through a slot that stores its current index, a generation that exposes
 * stale handles, and rarely used data such as the delay, field pointer and completion action.
 * Start appends a record, the first update after the delay reads the start value, and later ones
 * write eased values until the exact end is written. Ending a tween only marks the record dead and
 * frees its slot; records are removed in Update alone, so completion actions may start and kill
 * tweens during a pass.
 */
#include "platform/tween/tween_manager.h"

#include <algorithm>
#include <cmath>

namespace {

// Clock sums of many frame durations drift by a few ulps; an end at 1.0 s must not slip a frame.
constexpr double kTimeEpsilon = 1e-6;
constexpr float kTwoPi = 6.28318530717959f;

// Drops w, which for jumps and punches carries a parameter and not a coordinate.
Vec3 Xyz(Vec4 v) { return Vec3(v.x, v.y, v.z); }
Vec4 FromQuat(Quat q) { return Vec4(q.x, q.y, q.z, q.w); }
// The Quat constructor takes w first, while the Vec4 form keeps it last.
Quat ToQuat(Vec4 v) { return Quat(v.w, v.x, v.y, v.z); }
// `e` may leave [0..1] with back and elastic easing; the result then runs past the end points, as
// those curves intend.
Vec3 Mix(Vec4 a, Vec4 b, float e) { return Xyz(a) * (1 - e) + Xyz(b) * e; }

// Height of the hop above the travel line, [0..1], `jumps` parabolas over t in [0..1].
float HopHeight(float t, float jumps) {
    // With 2 jumps, t = 0.25 gives u = 0.5 and the full height 4 * 0.5 * 0.5 = 1; t = 0.5 gives u
    // = 1, f = 0 and a landing.
    const float u = t * jumps;
    const float f = u - std::floor(u);
    return 4 * f * (1 - f);
}

}  // namespace

// --- handle ----------------------------------------------------------------------------------------

TweenHandle TweenHandle::SetEase(Ease ease) const {
    // A null or stale handle is ignored without an error, here and in SetDelay, so calls can be
    // chained freely.
    if (manager_)
        if (auto* r = manager_->Find(*this)) r->ease = ease;
    return *this;
}

TweenHandle TweenHandle::SetDelay(float seconds) const {
    // Has no effect once the tween has started, because its start value is already taken.
    if (manager_)
        if (auto* r = manager_->Find(*this); r && !r->started) {
            float& delay = manager_->slots_[slot_].delay;
            const float d = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
            // Adds only the difference from the previous delay, so a new call replaces the old
            // one: 1 s and then 3 s moves the start by 1 and then 2, 3 s in all.
            r->startTime += static_cast<double>(d) - delay;
            delay = d;
        }
    return *this;
}

bool TweenHandle::active() const { return manager_ && manager_->Find(*this); }

// --- manager ---------------------------------------------------------------------------------------

TweenManager::TweenManager(World& world) : world_(world) {
    // Room for 256 tweens before either array reallocates; slots_ needs one more for the null
    // slot.
    records_.reserve(256);
    slots_.reserve(257);
    // Since slot 0 is never handed out, freeSlot_ == 0 can mean that the free list is empty.
    slots_.emplace_back();  // slot 0: the null handle
    world.AddPhaseHook(FramePhase::Tweens, this);
}

// Has to look at the flags, since dead records stay in the array until the next Update.
size_t TweenManager::activeCount() const {
    size_t n = 0;
    for (const Record& r : records_) n += r.dead ? 0 : 1;
    return n;
}

TweenHandle TweenManager::Start(Kind kind, Object& target, float seconds, Vec4 to) {
    uint32_t slot = freeSlot_;
    if (slot != 0) {
        // In a free slot `index` is the link to the next free one.
        freeSlot_ = slots_[slot].index;
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    // Taken only after slots_ may have grown, which would invalidate an earlier reference.
    Slot& s = slots_[slot];
    s.index = static_cast<uint32_t>(records_.size());
    // A recycled slot still has the delay and field of its last tween. Its generation must be
    // kept, as that is what makes old handles fail.
    s.delay = 0;
    s.field = nullptr;
    Record& r = records_.emplace_back();
    r.target = target.handle();
    r.startTime = world_.clock().time;
    // A negative or non-finite duration becomes 0, and the tween then ends at its first update.
    r.duration = std::isfinite(seconds) ? std::max(0.0f, seconds) : 0.0f;
    // The 0 merely avoids a division; Update sends a tween of zero duration straight to ApplyEnd.
    r.invDuration = r.duration > 0 ? 1 / r.duration : 0;
    r.slot = slot;
    r.kind = kind;
    r.to = to;
    TweenHandle h;
    h.manager_ = this;
    h.slot_ = slot;
    h.generation_ = s.generation;
    return h;
}

TweenHandle TweenManager::Move(Transform& target, Vec3 to, float seconds) {
    return Start(Kind::Move, target, seconds, Vec4(to, 0));
}

TweenHandle TweenManager::LocalMove(Transform& target, Vec3 to, float seconds) {
    return Start(Kind::LocalMove, target, seconds, Vec4(to, 0));
}

TweenHandle TweenManager::Jump(Transform& target, Vec3 to, float power, int jumps, float seconds) {
    // The spare w components hold the jump parameters: to.w the number of hops, at least 1, and
    // from.w their height. Begin must therefore preserve from.w. records_.back() is the record
    // Start has just appended.
    TweenHandle h = Start(Kind::Jump, target, seconds, Vec4(to, static_cast<float>(std::max(1, jumps))));
    records_.back().from.w = power;
    return h;
}

TweenHandle TweenManager::LocalJump(Transform& target, Vec3 to, float power, int jumps, float seconds) {
    TweenHandle h = Start(Kind::LocalJump, target, seconds, Vec4(to, static_cast<float>(std::max(1, jumps))));
    records_.back().from.w = power;
    return h;
}

TweenHandle TweenManager::Scale(Transform& target, Vec3 to, float seconds) {
    return Start(Kind::Scale, target, seconds, Vec4(to, 0));
}

TweenHandle TweenManager::PunchScale(Transform& target, Vec3 punch, float seconds, int vibrato,
                                     float elasticity) {
    // to.w holds the elasticity, and from.w below the number of swings. `to` is an offset here,
    // not a final scale.
    TweenHandle h = Start(Kind::Punch, target, seconds, Vec4(punch, std::clamp(elasticity, 0.0f, 1.0f)));
    records_.back().from.w = static_cast<float>(std::max(1, vibrato));
    return h;
}

TweenHandle TweenManager::Rotate(Transform& target, Quat to, float seconds) {
    // Slerp expects unit quaternions, and ApplyEnd writes this value as it is.
    return Start(Kind::Rotate, target, seconds, FromQuat(glm::normalize(to)));
}

TweenHandle TweenManager::LocalRotate(Transform& target, Quat to, float seconds) {
    return Start(Kind::LocalRotate, target, seconds, FromQuat(glm::normalize(to)));
}

TweenHandle TweenManager::LookAt(Transform& target, Vec3 worldPoint, float seconds) {
    return Start(Kind::LookAt, target, seconds, Vec4(worldPoint, 0));  // a rotation once started
}

TweenHandle TweenManager::Fill(Component& owner, float* field, float to, float seconds) {
    TweenHandle h = Start(Kind::Fill, owner, seconds, Vec4(to, 0, 0, 0));
    // Update checks only that the owner still exists, so the pointer must stay valid for as long
    // as the owner lives.
    slots_[h.slot_].field = field;
    return h;
}

TweenHandle TweenManager::Colour(Component& owner, RgbaF* field, RgbaF to, float seconds) {
    TweenHandle h = Start(Kind::Colour, owner, seconds, Vec4(to.r, to.g, to.b, to.a));
    slots_[h.slot_].field = field;
    return h;
}

// The returned pointer is good only until records_ next grows or is compacted.
TweenManager::Record* TweenManager::Find(TweenHandle h) {
    if (h.manager_ != this || h.slot_ == 0 || h.slot_ >= slots_.size()) return nullptr;
    const Slot& s = slots_[h.slot_];
    // The generation must match before `index` is used: in a released slot it is a free-list link,
    // not a record.
    return s.generation == h.generation_ ? &records_[s.index] : nullptr;
}

const TweenManager::Record* TweenManager::Find(TweenHandle h) const {
    // The cast is harmless because the other overload changes nothing.
    return const_cast<TweenManager*>(this)->Find(h);
}

void TweenManager::SetAction(TweenHandle h, TweenCallback action) {
    // Replaces an earlier action; for a stale handle the new one is dropped without being called.
    if (Record* r = Find(h)) slots_[r->slot].onComplete = std::move(action);
}

// Raising the generation makes all existing handles to the slot stale. The caller must also mark
// the record dead, since the slot may soon belong to another tween.
void TweenManager::ReleaseSlot(uint32_t slot) {
    Slot& s = slots_[slot];
    ++s.generation;
    s.onComplete.reset();
    s.index = freeSlot_;
    freeSlot_ = slot;
}

namespace {

// Reads the start value (at the first update after the delay).
template <class Record>
[[gnu::noinline]] void Begin(Record& r, Object& o, void* field) {
    using K = decltype(r.kind);
    switch (r.kind) {
        // Keeps from.w, the hop height that Jump stored before the start.
        case K::Move:
        case K::Jump:
            r.from = Vec4(static_cast<Transform&>(o).position(), r.from.w);
            break;
        case K::LocalMove:
            r.from = Vec4(static_cast<Transform&>(o).localPosition(), 0);
            break;
        case K::LocalJump:
            r.from = Vec4(static_cast<Transform&>(o).localPosition(), r.from.w);
            break;
        case K::Scale:
        case K::Punch:
            // For a punch, w still holds the number of swings.
            r.from = Vec4(static_cast<Transform&>(o).localScale(), r.from.w);
            break;
        case K::Rotate:
            r.from = FromQuat(static_cast<Transform&>(o).rotation());
            break;
        case K::LocalRotate:
            r.from = FromQuat(static_cast<Transform&>(o).localRotation());
            break;
        case K::LookAt: {
            auto& t = static_cast<Transform&>(o);
            const Quat now = t.rotation();
            const Vec3 d = Xyz(r.to) - t.position();
            r.from = FromQuat(now);
            // Replaces the stored world point with a rotation, once, so later movement does not
            // re-aim it. A point closer than about 1e-6 gives no usable direction, and the current
            // rotation is kept.
            r.to = FromQuat(glm::dot(d, d) > 1e-12f ? LookRotation(d) : now);
            break;
        }
        case K::Fill:
            r.from.x = *static_cast<float*>(field);
            break;
        case K::Colour: {
            const RgbaF c = *static_cast<RgbaF*>(field);
            r.from = Vec4(c.r, c.g, c.b, c.a);
            break;
        }
    }
    // From here on SetDelay is refused and the start value is not read again.
    r.started = true;
}

// Writes the value at linear progress `t` [0..1) (the hot path: inlined into the update loop).
template <class Record, class Slot>
[[gnu::always_inline]] inline void Apply(const Record& r, Object& o, float t, const Slot* slots) {
    using K = decltype(r.kind);
    auto& tr = static_cast<Transform&>(o);
    const float e = EvaluateInline(r.ease, t);
    switch (r.kind) {
        case K::Move:
            tr.SetPosition(Mix(r.from, r.to, e));
            break;
        case K::LocalMove:
            tr.SetLocalPosition(Mix(r.from, r.to, e));
            break;
        case K::Jump:
            // Travel follows the eased `e` but the hops follow linear `t`, so they stay evenly
            // spaced in time under any easing.
            tr.SetPosition(Mix(r.from, r.to, e) + kUp * (r.from.w * HopHeight(t, r.to.w)));
            break;
        case K::LocalJump:
            tr.SetLocalPosition(Mix(r.from, r.to, e) + kUp * (r.from.w * HopHeight(t, r.to.w)));
            break;
        case K::Scale:
            tr.SetLocalScale(Mix(r.from, r.to, e));
            break;
        case K::Punch: {  // its own curve; the easing does not apply
            // A sine with from.w full swings, fading out by 1 - t; negative swings are scaled by
            // the elasticity. With 2 swings and elasticity 0.5, t = 0.125 adds 0.875 of the punch,
            // and t = 0.375 gives -1 * 0.5 * 0.625, about -0.31 of it.
            float s = std::sin(kTwoPi * r.from.w * t);
            if (s < 0) s *= r.to.w;
            tr.SetLocalScale(Xyz(r.from) + Xyz(r.to) * (s * (1 - t)));
            break;
        }
        case K::Rotate:
        case K::LookAt:
            tr.SetRotation(glm::slerp(ToQuat(r.from), ToQuat(r.to), e));
            break;
        case K::LocalRotate:
            tr.SetLocalRotation(glm::slerp(ToQuat(r.from), ToQuat(r.to), e));
            break;
        case K::Fill:
            *static_cast<float*>(slots[r.slot].field) = r.from.x * (1 - e) + r.to.x * e;
            break;
        case K::Colour: {
            const Vec4 c = r.from * (1 - e) + r.to * e;
            *static_cast<RgbaF*>(slots[r.slot].field) = RgbaF{c.x, c.y, c.z, c.w};
            break;
        }
    }
}

// Writes the exact end value.
template <class Record>
[[gnu::noinline]] void ApplyEnd(const Record& r, Object& o, void* field) {
    using K = decltype(r.kind);
    auto& tr = static_cast<Transform&>(o);
    // Skips the easing and interpolation, so no rounding error remains in the final value.
    switch (r.kind) {
        case K::Move:
        case K::Jump:
            tr.SetPosition(Xyz(r.to));
            break;
        case K::LocalMove:
        case K::LocalJump:
            tr.SetLocalPosition(Xyz(r.to));
            break;
        case K::Scale:
            tr.SetLocalScale(Xyz(r.to));
            break;
        case K::Punch:
            // A punch ends where it began, so this relies on Begin having stored the original
            // scale.
            tr.SetLocalScale(Xyz(r.from));
            break;
        case K::Rotate:
        case K::LookAt:
            tr.SetRotation(ToQuat(r.to));
            break;
        case K::LocalRotate:
            tr.SetLocalRotation(ToQuat(r.to));
            break;
        case K::Fill:
            *static_cast<float*>(field) = r.to.x;
            break;
        case K::Colour:
            *static_cast<RgbaF*>(field) = RgbaF{r.to.x, r.to.y, r.to.z, r.to.w};
            break;
    }
}

}  // namespace

[[gnu::noinline]] void TweenManager::Finish(size_t index) {
    Record& r = records_[index];
    // Marked dead and released before the action runs, so inside the action the tween's own handle
    // is already inactive and killing it again does nothing.
    r.dead = true;
    // Moved out first, because ReleaseSlot clears the stored action and the action itself may make
    // slots_ reallocate.
    TweenCallback action = std::move(slots_[r.slot].onComplete);
    ReleaseSlot(r.slot);
    if (action) action();  // may start or kill tweens; `r` is not used past this point
}

void TweenManager::KillAt(size_t index, bool complete) {
    Record& r = records_[index];
    // Null both for a plain kill and for a destroyed target; either way the tween ends without
    // writing a value or calling its action.
    Object* o = complete ? Object::Resolve(r.target) : nullptr;
    if (!o) {
        r.dead = true;
        ReleaseSlot(r.slot);
        return;
    }
    void* field = slots_[r.slot].field;
    // A tween that is still waiting must begin first: a LookAt holds a point instead of a rotation
    // until then, and a punch has no original scale to return to.
    if (!r.started) Begin(r, *o, field);
    ApplyEnd(r, *o, field);
    Finish(index);
}

void TweenManager::Kill(TweenHandle tween, bool complete) {
    if (Record* r = Find(tween)) KillAt(slots_[r->slot].index, complete);
}

int TweenManager::Kill(const Object* target, bool complete) {
    if (!target) return 0;
    // Copied up front, as an action run by KillAt may destroy the target.
    const Object::Handle h = target->handle();
    int killed = 0;
    const size_t n = records_.size();  // tweens the actions start are appended past n
    for (size_t i = 0; i < n; ++i) {
        // Indexes afresh on each round because actions can reallocate records_. Tweens already
        // killed by an earlier action are skipped and not counted.
        if (records_[i].dead || !(records_[i].target == h)) continue;
        KillAt(i, complete);
        ++killed;
    }
    return killed;
}

// Tweens still waiting for their delay count as well.
bool TweenManager::IsTweening(const Object* target) const {
    if (!target || !target->alive()) return false;
    const Object::Handle h = target->handle();
    for (const Record& r : records_)
        if (!r.dead && r.target == h) return true;
    return false;
}

void TweenManager::Update() {
    const double now = world_.clock().time;
    const size_t n = records_.size();
    size_t keep = 0;
    // One pass: advance each tween and slide the survivors down over the dead ones, in order.
    for (size_t i = 0; i < n; ++i) {
        Record& r = records_[i];
        if (r.dead) continue;
        const double elapsed = now - r.startTime;
        // A tween still in its delay skips this block and is merely kept; its target is not looked
        // up until the delay is over.
        if (elapsed >= -kTimeEpsilon) {
            Object* o = Object::Resolve(r.target);
            if (!o) [[unlikely]] {  // target destroyed: end quietly
                r.dead = true;
                ReleaseSlot(r.slot);
                continue;
            }
            if (!r.started) [[unlikely]]
                Begin(r, *o, slots_[r.slot].field);
            // With a duration of 1 s and 0.9999995 s elapsed, the tolerance brings the sum past 1,
            // and the tween ends in this frame.
            if (elapsed + kTimeEpsilon < r.duration) [[likely]] {
                // The tolerance admits a slightly negative elapsed time, hence the clamp to 0.
                Apply(r, *o, std::max(0.0f, static_cast<float>(elapsed) * r.invDuration), slots_.data());
            } else {
                ApplyEnd(r, *o, slots_[r.slot].field);
                // The action may append to records_ and invalidate `r`, so the loop moves on at
                // once.
                Finish(i);
                continue;
            }
        }
        // If the second of three tweens ends, keep stays at 1 and the third moves from index 2 to
        // 1. Its slot must follow, or its handles would find the wrong record.
        if (keep != i) {
            Record& dst = records_[keep];
            dst = r;
            slots_[dst.slot].index = static_cast<uint32_t>(keep);
            r.dead = true;  // the old copy must not count for IsTweening/Kill inside later actions
        }
        ++keep;
    }
    // Tweens started by completion actions during the pass: first update next frame.
    for (size_t i = n; i < records_.size(); ++i) {
        // One action may start a tween that a later action in the same pass kills.
        if (records_[i].dead) continue;
        if (keep != i) {
            records_[keep] = records_[i];
            slots_[records_[keep].slot].index = static_cast<uint32_t>(keep);
        }
        ++keep;
    }
    // Drops the dead records and leftover copies behind the survivors.
    records_.erase(records_.begin() + static_cast<std::ptrdiff_t>(keep), records_.end());
}
