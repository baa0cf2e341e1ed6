#pragma once
// A part of ReplacedFile (base/replaced_file.h), which alone uses it.
//
// The file being written that must not outlive an unfinished write. While a
// PendingRemoval for it is alive, the file is removed if the program exits
// (a failed check ends it with exit, which runs no destructors) or is ended
// by SIGINT, SIGTERM or SIGHUP, as base/ending_signals.h describes. SIGXFSZ
// is ignored meanwhile, so that a write beyond the file-size limit fails with
// EFBIG and is reported like any failed write instead of killing the program.
//
// One file at a time. Its path is kept in a fixed buffer, so that the signal
// handler needs nothing but unlink.

#include <signal.h>

#include <optional>
#include <string>

#include "base/ending_signals.h"

class PendingRemoval {
public:
    explicit PendingRemoval(const std::string& path);
    // Forgets the file, which stays: its owner has renamed or removed it.
    ~PendingRemoval();
    PendingRemoval(const PendingRemoval&) = delete;
    PendingRemoval& operator=(const PendingRemoval&) = delete;

private:
    std::optional<EndingSignalCleanup> removalOnSignal;  // made once the path is recorded
};
