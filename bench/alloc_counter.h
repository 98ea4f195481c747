// Counts heap allocations made through operator new, so benchmarks can report allocations per step.
#pragma once

#include <cstdint>

namespace alloc_counter {
uint64_t Count();
}  // namespace alloc_counter
