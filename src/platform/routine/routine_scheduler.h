// RoutineScheduler: the world service that runs routines: due waits in the routines phase (in start
// order), end-of-frame waits in the end-of-frame phase; stops a component's routines when it goes away.
// Cost: per frame O(started routines), a few ns each; no allocation once the slot table and the lists
// have grown to their peak. Disabling or destroying a component scans the slot owners (one 8-byte compare
// each).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/routine/routine.h"
#include "platform/scene/world.h"

class RoutineScheduler : public Service, private Object {
public:
    explicit RoutineScheduler(World& world);
    ~RoutineScheduler() override;

    /// Runs `routine` at once to its first wait, owned by `owner`. An inactive, disabled or destroyed
    /// owner gets one warning and a handle that is not running; the routine never runs. So does an empty
    /// routine, or one already awaited to its end (no warning).
    RoutineHandle Start(Component& owner, Routine routine);
    /// Stops the routine if it runs here (a stale or foreign handle does nothing). Stopped inside its own
    /// step, the routine still runs to its next wait; its frame is freed when the step returns.
    void Stop(const RoutineHandle& handle);
    void StopAll(const Component& owner);
    bool IsRunning(const RoutineHandle& handle) const;
    /// The scheduler a handle came from, or null (unset handle, or its world is gone).
    static RoutineScheduler* Of(const RoutineHandle& handle);
    /// Routines started here that still run.
    size_t runningCount() const;

    void RunPhase(FramePhase phase) override;
    void OnComponentDisabled(Component& c) override { StopAll(c); }
    void OnComponentDestroyed(Component& c) override { StopAll(c); }

private:
    friend class Routine::promise_type;
    struct Cold {
        Routine::Handle top;  // outermost routine; owns the frames of its children
        RoutinePredicate predicate;
    };
    // Entries live in blocks of 64 that never move: waits write to them through a pointer, and a
    // predicate stays put while it runs (it may start routines, which grows the table).
    static constexpr uint32_t kBlockShift = 6;
    static constexpr uint32_t kBlockSize = 1u << kBlockShift;
    struct Block {
        RoutineWaitState state[kBlockSize];  // scanned every frame, so kept apart from the cold part
        Cold cold[kBlockSize];
    };
    struct Entry {
        RoutineWaitState* state;
        uint32_t index;
        uint32_t generation;
        bool operator==(const Entry&) const = default;
    };

    RoutineWaitState& State(uint32_t index) const {
        return blocks_[index >> kBlockShift]->state[index & (kBlockSize - 1)];
    }
    Cold& ColdAt(uint32_t index) const {
        return blocks_[index >> kBlockShift]->cold[index & (kBlockSize - 1)];
    }
    uint32_t AllocateSlot();
    void Free(uint32_t index);
    void StopSlot(uint32_t index);
    void Step(uint32_t index);
    bool TestPredicate(uint32_t index);
    void Fail(uint32_t index, const char* what);
    void CompactOrder();
    void RunRoutines();
    void RunEndOfFrame();

    World& world_;
    std::vector<std::unique_ptr<Block>> blocks_;
    uint32_t slotCount_ = 0;
    std::vector<Object::Handle> owners_;  // by slot index; null when free
    std::vector<uint32_t> freeSlots_;
    size_t live_ = 0;
    std::vector<Entry> order_;  // start order; stale entries are skipped and compacted
    std::vector<Entry> endOfFrame_;
    std::vector<Entry> endOfFrameScratch_;
    bool iterating_ = false;
};
