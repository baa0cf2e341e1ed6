#include "base/ending_signals.h"

#include <pthread.h>

#include <atomic>
#include <cerrno>

#include "base/check.h"

namespace {

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kEndingCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

// The cleanups alive, oldest first; the handler reads them, so each slot is
// written before the count that makes it visible.
constexpr int kMostCleanups = 4;
std::atomic<SignalCleanup> cleanups[kMostCleanups];
std::atomic<int> cleanupCount{0};
// Set once a signal has run them: a signal left to a handler that returns
// may be followed by another before the cleanups' owners are gone.
std::atomic<bool> cleanupsRan{false};
static_assert(std::atomic<SignalCleanup>::is_always_lock_free && std::atomic<int>::is_always_lock_free &&
                  std::atomic<bool>::is_always_lock_free,
              "read by a signal handler");

// The actions in force before the first cleanup; `installed` marks the
// signals taken over (an ignored one is left alone).
struct sigaction previousEnding[kEndingCount];
bool installed[kEndingCount];

extern "C" void cleanUpAndEndAsTheSignalWould(int signal) {
    const int savedErrno = errno;
    if (!cleanupsRan.exchange(true))
        for (int i = cleanupCount.load(); i > 0; i--) cleanups[i - 1].load()();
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

EndingSignalCleanup::EndingSignalCleanup(SignalCleanup cleanup) {
    const SignalsHeld held;
    const int count = cleanupCount.load();
    CHECK(count < kMostCleanups);
    cleanups[count].store(cleanup);
    cleanupCount.store(count + 1);
    if (count > 0) return;
    struct sigaction ours = {};
    ours.sa_handler = cleanUpAndEndAsTheSignalWould;
    sigsetOfEndingSignals(ours.sa_mask);
    for (int i = 0; i < kEndingCount; i++) {
        sigaction(kEndingSignals[i], nullptr, &previousEnding[i]);
        installed[i] = !(previousEnding[i].sa_handler == SIG_IGN && !(previousEnding[i].sa_flags & SA_SIGINFO));
        if (installed[i]) sigaction(kEndingSignals[i], &ours, nullptr);
    }
}

EndingSignalCleanup::~EndingSignalCleanup() {
    const SignalsHeld held;
    const int count = cleanupCount.load() - 1;
    cleanupCount.store(count);
    if (count > 0) return;
    cleanupsRan.store(false);
    for (int i = 0; i < kEndingCount; i++)
        if (installed[i]) sigaction(kEndingSignals[i], &previousEnding[i], nullptr);
}

SignalsHeld::SignalsHeld() {
    sigset_t ending;
    sigsetOfEndingSignals(ending);
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
}

SignalsHeld::~SignalsHeld() { pthread_sigmask(SIG_SETMASK, &previous, nullptr); }
