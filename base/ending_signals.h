#pragma once
// Last words before a signal ends the program. While an EndingSignalCleanup
// is alive, SIGINT, SIGTERM or SIGHUP first runs its cleanup and then ends
// the program as it would have without us: the action in force before is
// put back and the signal raised again. A signal that was ignored stays
// ignored, and one left to a handler of the program's own reaches it after
// the cleanup.
//
// Cleanups nest: the latest made runs first, and each goes before the one
// made before it. A cleanup runs inside the signal handler, so it may call
// only async-signal-safe functions (write, unlink, ...).

#include <signal.h>

using SignalCleanup = void (*)();

class EndingSignalCleanup {
public:
    explicit EndingSignalCleanup(SignalCleanup cleanup);
    ~EndingSignalCleanup();
    EndingSignalCleanup(const EndingSignalCleanup&) = delete;
    EndingSignalCleanup& operator=(const EndingSignalCleanup&) = delete;
};

// Keeps SIGINT, SIGTERM and SIGHUP from the calling thread while alive; they
// wait and arrive afterwards. A step and the record of what a cleanup must
// undo happen under one, so that no signal falls between them.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous;
};
