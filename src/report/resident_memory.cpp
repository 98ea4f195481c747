/*
 * Asks the kernel and glibc for the process's memory and turns the answers into MiB.
 */
#include "report/resident_memory.h"

#include <unistd.h>

#include <cstdio>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

double ResidentMebibytes() {
    FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    long size = 0, resident = 0;
    // Both fields count pages, not bytes: 25600 pages of 4096 bytes make 100 MiB.
    const bool read = std::fscanf(f, "%ld %ld", &size, &resident) == 2;
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    return read && page > 0 ? static_cast<double>(resident) * static_cast<double>(page) / (1024.0 * 1024.0)
                            : 0;
}

double HeapInUseMebibytes() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    const struct mallinfo2 info = mallinfo2();
    // Large blocks that malloc maps separately are missing from uordblks; hblkhd adds them.
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#else
    return 0;
#endif
}
