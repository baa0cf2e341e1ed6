/*
 * Holds one path in static storage, which process exit or an ending signal unlinks while the
 * atomic flag is set.
 */
#include "base/pending_removal.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "base/check.h"

namespace {

// Written only while no file is pending, so the handler reads a whole path.
char pendingPath[PATH_MAX];
std::atomic<bool> pathPending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read by a signal handler");

struct sigaction previousFileSize;
bool active = false;

void removePendingFile() {
    // The exchange lets only one caller unlink, though exit and a signal may both get here.
    if (pathPending.exchange(false)) unlink(pendingPath);
}

}  // namespace

PendingRemoval::PendingRemoval(const std::string& path) {
    CHECK(!active);
    CHECK(path.size() < sizeof pendingPath);
    // Registered once per process and never withdrawn; with no file pending the handler does
    // nothing.
    static const bool exitHandlerRegistered = (std::atexit(removePendingFile) == 0);
    CHECK(exitHandlerRegistered);
    active = true;
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
    pathPending.store(true);
    removalOnSignal.emplace(removePendingFile);
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previousFileSize);
}

PendingRemoval::~PendingRemoval() {
    // Cleared first, so that a signal arriving before the reset unlinks nothing.
    pathPending.store(false);
    removalOnSignal.reset();
    sigaction(SIGXFSZ, &previousFileSize, nullptr);
    active = false;
}
