#pragma once
// A part of ReplacedFile (base/replaced_file.h), which alone uses it.
//
// The file being written that must not outlive an unfinished write. While a
// PendingRemoval for it is alive, the file is removed if the program exits
// (a failed check ends it with exit, which runs no destructors) or is ended
// by SIGINT, SIGTERM or SIGHUP; such a signal then ends the program as it
// would have without us (the action in force before is put back and the
// signal raised again), and a signal that was ignored stays ignored. SIGXFSZ
// is ignored meanwhile, so that a write beyond the file-size limit fails with
// EFBIG and is reported like any failed write instead of killing the program.
//
// One file at a time. Its path is kept in a fixed buffer, so that the signal
// handler needs nothing but unlink, sigaction and raise.

#include <signal.h>

#include <string>

class PendingRemoval {
public:
    explicit PendingRemoval(const std::string& path);
    // Forgets the file, which stays: its owner has renamed or removed it.
    ~PendingRemoval();
    PendingRemoval(const PendingRemoval&) = delete;
    PendingRemoval& operator=(const PendingRemoval&) = delete;
};

// Keeps SIGINT, SIGTERM and SIGHUP from the calling thread while alive; they
// wait and arrive afterwards. Creating or renaming a file and recording it in
// a PendingRemoval happen under one, so that no signal falls between them.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous;
};
