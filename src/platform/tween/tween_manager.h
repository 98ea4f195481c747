// Tweens: timed moves, jumps, scales, rotations, punches and UI value fades, run in the tweens phase.
// Cost: per frame O(active tweens), ~8 ns each (bench_tween), no allocation once the pool has grown to
// its peak; IsTweening and Kill by target scan the active tweens.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/inline_function.h"
#include "platform/math.h"
#include "platform/scene/world.h"
#include "platform/tween/easing.h"

class TweenManager;

/// A completion action; captures live inside the tween, never on the heap.
using TweenCallback = InlineFunction<void(), 48>;

/// Refers to one started tween. Copies are cheap; once the tween has ended (completed, killed or its
/// target destroyed) every call on the handle does nothing.
class TweenHandle {
public:
    TweenHandle() = default;
    /// Default Ease::OutQuad.
    TweenHandle SetEase(Ease ease) const;
    /// Game seconds before the tween starts and reads its start value. [s] [Limit: >= 0]
    /// Ignored once the tween has started.
    TweenHandle SetDelay(float seconds) const;
    /// Runs once after the end value is applied; by then the tween no longer counts as running.
    /// Captures must fit TweenCallback::kCapacity. Not run when the tween is killed without completing or
    /// its target is destroyed.
    template <class F>
    TweenHandle OnComplete(F&& action) const;
    /// Running or waiting for its delay.
    bool active() const;

private:
    friend class TweenManager;
    TweenManager* manager_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

class TweenManager : public Service {
public:
    explicit TweenManager(World& world);
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // --- starting (each returns at once; the first update is in this frame's tweens phase, or the
    // next frame's when started during it) ------------------------------------------------------
    /// World position.
    TweenHandle Move(Transform& target, Vec3 to, float seconds);
    TweenHandle LocalMove(Transform& target, Vec3 to, float seconds);
    /// World position, travelling eased towards `to` while hopping `jumps` times. [power: m, arc height]
    /// [jumps: Limit >= 1]
    TweenHandle Jump(Transform& target, Vec3 to, float power, int jumps, float seconds);
    /// The same in the parent's space: the arc follows a moving parent (an item flying to the player).
    TweenHandle LocalJump(Transform& target, Vec3 to, float power, int jumps, float seconds);
    /// Local scale.
    TweenHandle Scale(Transform& target, Vec3 to, float seconds);
    /// Swings the local scale by up to `punch` and back to where it started. [vibrato: oscillations,
    /// Limit >= 1] [elasticity: 0..1, how far the swing goes back past the start, as a part of punch]
    TweenHandle PunchScale(Transform& target, Vec3 punch, float seconds, int vibrato = 10,
                           float elasticity = 1);
    /// World rotation, the short way round.
    TweenHandle Rotate(Transform& target, Quat to, float seconds);
    TweenHandle Rotate(Transform& target, Vec3 eulerDegrees, float seconds) {
        return Rotate(target, QuatFromEuler(eulerDegrees), seconds);
    }
    TweenHandle LocalRotate(Transform& target, Quat to, float seconds);
    TweenHandle LocalRotate(Transform& target, Vec3 eulerDegrees, float seconds) {
        return LocalRotate(target, QuatFromEuler(eulerDegrees), seconds);
    }
    /// World rotation until +Z faces `worldPoint` (as seen from where the target is when it starts).
    TweenHandle LookAt(Transform& target, Vec3 worldPoint, float seconds);
    /// A float field of `owner` (an image's fill amount, ...). The tween is keyed by `owner` and ends
    /// with it; `field` must live inside `owner`.
    TweenHandle Fill(Component& owner, float* field, float to, float seconds);
    /// A colour field of `owner`; same rules as Fill.
    TweenHandle Colour(Component& owner, RgbaF* field, RgbaF to, float seconds);

    // --- stopping and asking ---------------------------------------------------------------------
    /// With `complete`, applies the end value and runs the completion action first. A stale handle
    /// does nothing.
    void Kill(TweenHandle tween, bool complete = false);
    /// Every tween keyed by exactly `target` (a transform or, for Fill/Colour, the component), in start
    /// order. Tweens started by the completion actions this runs are left alone. Returns how many.
    int Kill(const Object* target, bool complete = false);
    /// A tween keyed by exactly `target` runs or waits for its delay.
    bool IsTweening(const Object* target) const;

    size_t activeCount() const;
    /// Tween slots made so far; stays put once the game has reached its peak of tweens at once.
    size_t poolSize() const { return slots_.size() - 1; }

    /// Advances every tween to the world clock's time (the tweens phase calls this).
    void Update();
    void RunPhase(FramePhase) override { Update(); }

private:
    friend class TweenHandle;
    enum class Kind : uint8_t {
        Move,
        LocalMove,
        Jump,
        LocalJump,
        Scale,
        Rotate,
        LocalRotate,
        Punch,
        LookAt,
        Fill,
        Colour
    };

    // The hot record: one cache line, kept in start order so an update is one forward pass.
    struct alignas(64) Record {
        Object::Handle target;
        double startTime = 0;   // game time the tween begins (creation + delay) [s]
        float duration = 0;     // [s]
        float invDuration = 0;  // 1 / duration, 0 for duration 0
        uint32_t slot = 0;
        Kind kind = Kind::Move;
        Ease ease = Ease::OutQuad;
        bool started = false;  // start value read
        bool dead = false;
        // Start and end values: xyz for vectors, xyzw for rotations and colours, x for fills. The spare
        // w holds jump power and hops (from.w, to.w) or punch vibrato and elasticity.
        Vec4 from{0}, to{0};
    };
    static_assert(sizeof(Record) == 64);
    struct Slot {
        uint32_t generation = 1;
        uint32_t index = 0;     // into records_ while in use; next free slot otherwise
        float delay = 0;        // [s]
        void* field = nullptr;  // Fill/Colour: the value inside the target component
        TweenCallback onComplete;
    };

    TweenHandle Start(Kind kind, Object& target, float seconds, Vec4 to);
    Record* Find(TweenHandle h);
    const Record* Find(TweenHandle h) const;
    void SetAction(TweenHandle h, TweenCallback action);
    void ReleaseSlot(uint32_t slot);
    // Marks the record dead, frees its slot and runs its completion action (records_ may grow inside).
    void Finish(size_t index);
    void KillAt(size_t index, bool complete);

    World& world_;
    std::vector<Record> records_;
    std::vector<Slot> slots_;
    uint32_t freeSlot_ = 0;  // 0: none (slot 0 is never handed out)
};

/// The world's tween service: `Tweens(world()).Move(transform(), to, 0.5f).SetEase(Ease::InOutSine);`
inline TweenManager& Tweens(World& world) { return world.GetOrCreate<TweenManager>(); }

template <class F>
TweenHandle TweenHandle::OnComplete(F&& action) const {
    if (manager_) manager_->SetAction(*this, TweenCallback(std::forward<F>(action)));
    return *this;
}

// Timing: a tween started at game time T with delay d reads its start value at its first update at or
// after T + d and reaches its end value at the first update at or after T + d + duration (duration 0:
// the first update). Updates happen once per frame, so a tween started before the tweens phase of a
// frame gets its first update in that same phase.
//
// Curves: move, local move, scale, rotate, look-at, fill and colour interpolate from the start value to
// the end value by the eased progress. Jump eases its travel but hops on linear time: the height above
// the travel line is power * 4u(1-u), u being the progress within the current hop. Punch ignores the
// easing: scale = start + punch * s * (1 - t) with s = sin(2π vibrato t), s scaled by elasticity while
// negative.
//
// Several tweens on one property each write it every frame in start order, so the last started wins.
