#pragma once
// Shared by the fuzz targets: a failed check is a clean outcome for a fuzzer,
// so checks throw instead of ending the process, and every target runs in a
// scratch directory of its own (under TMPDIR, removed when the process
// exits) with standard output discarded.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Thrown by the check handler in place of ending the program.
struct Stopped {
    int status;
};

// Installs the throwing check handler, silences standard output and moves
// into a fresh scratch directory, removed again at exit. Idempotent; call it
// at the start of every input.
void prepare();

// Writes bytes to a file in the scratch directory, replacing it.
void writeFile(const char* name, const uint8_t* data, size_t size);

// Runs body; a check that fails or a stop inside it ends the run cleanly.
template <typename Body>
void guarded(Body body) {
    try {
        body();
    } catch (const Stopped&) {
    }
}

}  // namespace fuzz
