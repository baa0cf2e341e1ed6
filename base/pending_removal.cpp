#include "base/pending_removal.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "base/check.h"

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kEndingCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// Written only while no file is pending, so the handler reads a whole path.
char pendingPath[PATH_MAX];
std::atomic<bool> pathPending{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read by a signal handler");

// The actions in force before the current PendingRemoval; `installed` marks
// the signals it took over (an ignored one is left alone).
struct sigaction previousEnding[kEndingCount];
bool installed[kEndingCount];
struct sigaction previousFileSize;
bool active = false;

void removePendingFile() {
    if (pathPending.exchange(false)) unlink(pendingPath);
}

extern "C" void removeAndEndAsTheSignalWould(int signal) {
    const int savedErrno = errno;
    removePendingFile();
    for (int i = 0; i < kEndingCount; i++) {
        if (kEndingSignals[i] != signal) continue;
        sigaction(signal, &previousEnding[i], nullptr);
        raise(signal);  // delivered to the old action when this handler returns
    }
    errno = savedErrno;
}

void sigsetOfEndingSignals(sigset_t& set) {
    sigemptyset(&set);
    for (int signal : kEndingSignals) sigaddset(&set, signal);
}

}  // namespace

PendingRemoval::PendingRemoval(const std::string& path) {
    CHECK(!active);
    CHECK(path.size() < sizeof pendingPath);
    static const bool exitHandlerRegistered = (std::atexit(removePendingFile) == 0);
    CHECK(exitHandlerRegistered);
    active = true;
    std::memcpy(pendingPath, path.c_str(), path.size() + 1);
    pathPending.store(true);

    struct sigaction ours = {};
    ours.sa_handler = removeAndEndAsTheSignalWould;
    sigsetOfEndingSignals(ours.sa_mask);
    for (int i = 0; i < kEndingCount; i++) {
        sigaction(kEndingSignals[i], nullptr, &previousEnding[i]);
        installed[i] = !(previousEnding[i].sa_handler == SIG_IGN && !(previousEnding[i].sa_flags & SA_SIGINFO));
        if (installed[i]) sigaction(kEndingSignals[i], &ours, nullptr);
    }
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGXFSZ, &ignore, &previousFileSize);
}

PendingRemoval::~PendingRemoval() {
    pathPending.store(false);
    for (int i = 0; i < kEndingCount; i++)
        if (installed[i]) sigaction(kEndingSignals[i], &previousEnding[i], nullptr);
    sigaction(SIGXFSZ, &previousFileSize, nullptr);
    active = false;
}

SignalsHeld::SignalsHeld() {
    sigset_t ending;
    sigsetOfEndingSignals(ending);
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
