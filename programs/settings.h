#pragma once
// Settings beyond the programs' fixed behaviour, read from the environment
// in one place before any input is read or output written. A bad value is
// one line on standard error naming the setting and the value, and exit
// status 1. With none set every program behaves as without them.
//
// RT_THREADS: how many threads do the per-pixel or per-point work; unset,
// every CPU the process may use. A value must be a whole number from 1 to
// 1024 written without sign, leading zero or spaces.
//
// RT_PROGRESS: 1 shows a progress line on standard error while an image
// renders, 0 never does; unset, it is shown where standard error is a terminal.
//
// RT_SHARD=i/n: of a batch list's RENDER entries only those at positions
// i, i + n, i + 2n, ... (0-based) are rendered, so that n runs with
// i = 0 .. n - 1 share a list. Unset: every entry (0/1). 0 <= i < n <= 10000,
// both written without sign, spaces or leading zeros.

#include "programs/scan_loop.h"

struct Shard {
    int index = 0;
    int count = 1;
    bool includes(long long position) const { return position % count == index; }
};

// Which settings a program reads: each reads only those it has a use for,
// so that a value meant for another program is no fault.
enum class RunKind {
    Batch,     // a list's images: RT_THREADS, RT_PROGRESS and RT_SHARD
    OneImage,  // a single image: RT_THREADS and RT_PROGRESS
    Points,    // chaosplot's point work: RT_THREADS
};

struct RunSettings {
    RenderLoopSettings loop;  // threads, and whether a progress line is shown
    Shard shard;
};

// Reads the settings of `kind` (those it does not read keep their defaults),
// in the order listed above; the first bad one ends the program.
RunSettings readRunSettings(RunKind kind);
