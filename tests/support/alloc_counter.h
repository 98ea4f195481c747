// Counts heap allocations made through operator new (a replacement linked into test and benchmark
// programs), so benchmarks report allocations per step and tests can demand none.
#pragma once

#include <cstdint>

namespace alloc_counter {
uint64_t Count();
}  // namespace alloc_counter
