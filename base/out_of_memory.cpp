#include "base/out_of_memory.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "base/check.h"

namespace {

// Set once by main before any thread starts, read only afterwards.
const char* programActivity = "running";
thread_local const char* threadActivity = nullptr;

void writeAll(const char* text) {
    for (std::size_t left = std::strlen(text); left > 0;) {
        const ssize_t written = ::write(STDERR_FILENO, text, left);
        if (written <= 0) return;
        text += written;
        left -= static_cast<std::size_t>(written);
    }
}

// Nothing here allocates: the line is written piece by piece, and the
// program ends without running destructors that might.
[[noreturn]] void outOfMemory() {
    std::fflush(stdout);
    writeAll(check::programName());
    writeAll(": out of memory while ");
    writeAll(threadActivity != nullptr ? threadActivity : programActivity);
    writeAll("\n");
    _exit(1);
}

}  // namespace

void reportOutOfMemory(const char* what) {
    programActivity = what;
    std::set_new_handler(outOfMemory);
}

MemoryActivity::MemoryActivity(const char* what) : previous(threadActivity) { threadActivity = what; }

MemoryActivity::~MemoryActivity() { threadActivity = previous; }
