#pragma once
// Running part of a test as an ordinary user. Under root every file may be
// written, so what an ordinary user may not replace can only be seen from
// such a user: under root the action runs in a forked child with the ids of
// `nobody` (65534) and no supplementary groups; under any other user it runs
// in place.

#include <grp.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/ifs/fresh_process.h"

namespace test_support {

constexpr uid_t kUnprivilegedId = 65534;

// Whether the test runs as root, and so may make files owned by others.
inline bool runningAsRoot() { return geteuid() == 0; }

// The text `action` returns, run as an ordinary user; "cannot drop root"
// where the child could not change its ids.
inline std::string asUnprivileged(const std::function<std::string()>& action) {
    if (!runningAsRoot()) return action();
    return inFreshProcess([&]() -> std::string {
        if (setgroups(0, nullptr) != 0 || setgid(kUnprivilegedId) != 0 || setuid(kUnprivilegedId) != 0)
            return "cannot drop root";
        return action();
    });
}

}  // namespace test_support
