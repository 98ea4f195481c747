// FramePool: size-classed free lists that hold the coroutine frames of routines.
// Cost: Allocate/Free pop/push one free list (a few ns); the heap is touched only when a size class runs
// dry (one chunk of several frames) or for frames above kLargestFrame. Memory is kept for reuse.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class FramePool {
public:
    static constexpr std::size_t kGranule = 64;         ///< Size classes step by this. [bytes]
    static constexpr std::size_t kLargestFrame = 4096;  ///< Bigger frames go to the heap. [bytes]

    /// The pool of the process. Frames are allocated when a routine function is called, before anything
    /// knows which world will run it, so the pool cannot belong to a world. Main thread only.
    static FramePool& Instance();

    void* Allocate(std::size_t bytes);
    /// `bytes` must be the size passed to Allocate.
    void Free(void* frame, std::size_t bytes) noexcept;

    struct Stats {
        std::size_t reservedBytes = 0;  ///< Held in chunks, in use or free. [bytes]
        std::size_t liveFrames = 0;     ///< Allocated and not yet freed (pooled and oversized).
        std::size_t heapFrames = 0;     ///< Oversized frames taken from the heap so far.
    };
    Stats stats() const { return stats_; }

private:
    FramePool();
    static constexpr std::size_t kClasses = kLargestFrame / kGranule;
    /// Classes up to this size start with a few free blocks, so the first call of a routine function
    /// (a pick-up's first landing) takes no chunk in the middle of play. [bytes]
    static constexpr std::size_t kWarmFrame = 1024;
    static constexpr std::size_t kWarmBlocks = 8;  ///< free blocks per warm class (69 KB in all)
    struct FreeBlock {
        FreeBlock* next;
    };
    void Refill(std::size_t sizeClass, std::size_t count);

    FreeBlock* free_[kClasses] = {};
    std::vector<unsigned char*> chunks_;  // kept for the life of the process
    Stats stats_;
};
