/*
 * Counts the CPUs open to the process and runs a job once per worker index, holding exceptions
 * back until the started threads are joined.
 */
#include "base/parallel.h"

#include <sched.h>

#include <exception>
#include <system_error>
#include <thread>
#include <vector>

int usableCpuCount() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    const unsigned hardware = std::thread::hardware_concurrency();
    return hardware > 0 ? static_cast<int>(hardware) : 1;
}

void runWorkers(int threads, const std::function<void(int worker)>& job) {
    if (threads <= 1) {
        job(0);
        return;
    }
    std::vector<std::exception_ptr> failures(threads);
    // An exception leaving a thread's function would end the program, so each worker stores its
    // own in its own slot, without a lock.
    auto guarded = [&](int worker) {
        try {
            job(worker);
        } catch (...) {
            failures[worker] = std::current_exception();
        }
    };
    std::vector<std::thread> team;
    // Reserved first, so that emplace_back need not reallocate while threads are running.
    team.reserve(threads - 1);
    int started = 1;
    for (; started < threads; ++started) {
        try {
            team.emplace_back(guarded, started);
        } catch (const std::system_error&) {
            break;  // no more threads to be had: the calling thread does the rest
        }
    }
    guarded(0);
    // If 8 are wanted and worker 3 is refused, workers 3 to 7 run here.
    for (int worker = started; worker < threads; ++worker) guarded(worker);
    for (std::thread& thread : team) thread.join();
    for (const std::exception_ptr& failure : failures)
        if (failure) std::rethrow_exception(failure);
}
