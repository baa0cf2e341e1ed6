/*
 * Takes the lower of two figures the system reports, and scales byte counts for messages.
 */
#include "base/memory_limit.h"

#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

MemoryLimit memoryLimit() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    // The maximum stays when sysconf gives no usable figure, so any finite address-space limit
    // still falls below it.
    MemoryLimit limit{UINT64_MAX, "the machine's memory"};
    if (pages > 0 && pageSize > 0)
        limit.bytes = static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
    rlimit space{};
    if (getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY && space.rlim_cur < limit.bytes)
        limit = MemoryLimit{static_cast<std::uint64_t>(space.rlim_cur), "the address-space limit"};
    return limit;
}

std::string describeBytes(double bytes) {
    static const char* const kUnits[] = {"bytes", "KB", "MB", "GB", "TB"};
    int unit = 0;
    // 1536 becomes "1.5 KB"; stopping at unit 4 keeps the index on "TB" however large the count.
    while (bytes >= 1024 && unit < 4) {
        bytes /= 1024;
        ++unit;
    }
    char text[64];
    std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", bytes, kUnits[unit]);
    return text;
}
