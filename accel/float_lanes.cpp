/*
 * Probes for AVX on first call, x86-64 only, caching the answer in a thread-safe static.
 */
#include "accel/float_lanes.h"

#if defined(__x86_64__)
bool processorHasAvx() {
    static const bool hasAvx = __builtin_cpu_supports("avx");
    return hasAvx;
}
#endif
