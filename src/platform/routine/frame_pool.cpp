/*
 * Hands out coroutine frames from free lists, one per 64-byte size class, linked through the free
 * blocks themselves. Allocate pops a block and calls Refill when its list is empty; Free pushes
 * the block back, so chunks are never returned to the heap.
 */
#include "platform/routine/frame_pool.h"

#include <algorithm>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define SCHOOL_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SCHOOL_POOL_ASAN 1
#endif
#endif

#ifdef SCHOOL_POOL_ASAN
#include <sanitizer/asan_interface.h>
// Free blocks stay poisoned, so a routine frame touched after it went back to the pool is reported.
#define POOL_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define POOL_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define POOL_POISON(p, n) ((void)(p), (void)(n))
#define POOL_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {
constexpr std::size_t kChunkBytes = 16 * 1024;
constexpr std::size_t kMinBlocksPerChunk = 8;

// Rounds up to a class index: 1 to 64 bytes give 0, 65 gives 1 and 4096 gives 63, the last list.
// Raising 0 to 1 keeps the subtraction from wrapping.
std::size_t ClassOf(std::size_t bytes) { return (std::max<std::size_t>(bytes, 1) - 1) / FramePool::kGranule; }
std::size_t BlockBytes(std::size_t sizeClass) { return (sizeClass + 1) * FramePool::kGranule; }
}  // namespace

FramePool& FramePool::Instance() {
    // Never destroyed: a frame may still be freed while other statics are torn down.
    static FramePool* pool = new FramePool();
    return *pool;
}

FramePool::FramePool() {
    chunks_.reserve(kClasses * 2);
    for (std::size_t c = 0; c < ClassOf(kWarmFrame) + 1; ++c) Refill(c, kWarmBlocks);
}

void FramePool::Refill(std::size_t sizeClass, std::size_t count) {
    const std::size_t block = BlockBytes(sizeClass);
    auto* chunk = static_cast<unsigned char*>(::operator new(block* count));
    chunks_.push_back(chunk);
    stats_.reservedBytes += block * count;
    FreeBlock* head = free_[sizeClass];
    // Runs from the last block to the first, so the list hands them out in ascending address
    // order. Each link is written before its block is poisoned.
    for (std::size_t i = count; i-- > 0;) {
        auto* b = reinterpret_cast<FreeBlock*>(chunk + i * block);
        b->next = head;
        head = b;
        POOL_POISON(b, block);
    }
    free_[sizeClass] = head;
}

void* FramePool::Allocate(std::size_t bytes) {
    ++stats_.liveFrames;
    if (bytes > kLargestFrame) {
        ++stats_.heapFrames;
        return ::operator new(bytes);
    }
    const std::size_t c = ClassOf(bytes);
    // Larger blocks come in smaller numbers, but at least 8: 1088-byte blocks come 15 to a chunk,
    // 4096-byte ones 8 rather than 4.
    if (!free_[c]) Refill(c, std::max(kMinBlocksPerChunk, kChunkBytes / BlockBytes(c)));
    FreeBlock* b = free_[c];
    // Must precede the read of b->next, which lies inside the poisoned block.
    POOL_UNPOISON(b, BlockBytes(c));
    free_[c] = b->next;
    return b;
}

void FramePool::Free(void* frame, std::size_t bytes) noexcept {
    if (!frame) return;
    --stats_.liveFrames;
    if (bytes > kLargestFrame) {
        ::operator delete(frame);
        return;
    }
    // The class is worked out again from `bytes`, as blocks carry no header; a different size
    // could file the block under the wrong list.
    const std::size_t c = ClassOf(bytes);
    auto* b = static_cast<FreeBlock*>(frame);
    b->next = free_[c];
    free_[c] = b;
    POOL_POISON(b, BlockBytes(c));
}
