// The process's resident memory, for the report's timing figures (a soak run compares them).
// Cost: one read of /proc/self/statm; 0 where there is none (the browser).
#pragma once

/// Resident set size in MiB, or 0 when the platform does not say.
double ResidentMebibytes();
