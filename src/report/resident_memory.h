// The process's resident memory, for the report's timing figures (a soak run compares them).
// Cost: one read of /proc/self/statm, one mallinfo2 call; 0 where there is none (the browser).
#pragma once

/// Resident set size in MiB, or 0 when the platform does not say.
double ResidentMebibytes();
/// Heap bytes in use (allocated and not freed) in MiB, or 0 when the C library does not say: with the
/// resident size it tells growing memory from a heap that only holds on to freed pages.
double HeapInUseMebibytes();
