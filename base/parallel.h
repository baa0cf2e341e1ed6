#pragma once
// Fixed-size teams of threads for the per-pixel and per-point work. The
// caller splits the work into fixed pieces; which worker does which piece
// never changes a result, only the time it takes.

#include <functional>

// The CPUs this process may run on (its affinity mask), at least 1.
int usableCpuCount();

// Runs job(worker) for worker = 0 .. threads - 1 at once: worker 0 on the
// calling thread, the others on threads of their own, and returns when all
// have finished. With one thread nothing is started. Where the system refuses
// a thread (an address-space or process limit), that worker and the ones
// after it run on the calling thread, one after another, after worker 0, so
// jobs must never wait for each other. An exception that escapes a job is
// rethrown here after the join (the lowest worker's first).
void runWorkers(int threads, const std::function<void(int worker)>& job);
