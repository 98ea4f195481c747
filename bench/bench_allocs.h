// AllocsPerIteration: reports the heap allocations a benchmark makes from its making to the end of its
// scope as the "allocs" counter, per iteration, next to the times. Make it right before the timed loop.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "support/alloc_counter.h"

class AllocsPerIteration {
public:
    explicit AllocsPerIteration(benchmark::State& state) : state_(state), start_(alloc_counter::Count()) {}
    ~AllocsPerIteration() {
        state_.counters["allocs"] = benchmark::Counter(static_cast<double>(alloc_counter::Count() - start_),
                                                       benchmark::Counter::kAvgIterations);
    }
    AllocsPerIteration(const AllocsPerIteration&) = delete;
    AllocsPerIteration& operator=(const AllocsPerIteration&) = delete;

private:
    benchmark::State& state_;
    uint64_t start_;
};
