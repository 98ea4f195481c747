#include "report/resident_memory.h"

#include <unistd.h>

#include <cstdio>

double ResidentMebibytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    const bool read = std::fscanf(f, "%ld %ld", &size, &resident) == 2;
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    return read && page > 0 ? static_cast<double>(resident) * static_cast<double>(page) / (1024.0 * 1024.0)
                            : 0;
}
