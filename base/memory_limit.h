#pragma once
// How much memory the program may have at most: the machine's physical
// memory, or the address-space limit (ulimit -v) when one is set below it.

#include <cstdint>
#include <string>

struct MemoryLimit {
    std::uint64_t bytes;
    const char* what;  // "the machine's memory" or "the address-space limit"
};

MemoryLimit memoryLimit();

// A byte count for a message, in the largest unit that leaves a number of at
// least 1 ("1.5 GB", "820 MB", "12 bytes"); units of 1024.
std::string describeBytes(double bytes);
