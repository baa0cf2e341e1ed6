#include "fuzz/fuzz_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "base/check.h"

namespace fuzz {
namespace {

void throwStopped(const check::Failure& failure) { throw Stopped{failure.status}; }

// The process's scratch directory, removed with everything in it when the
// process exits normally. A run that ends in a crash leaves its directory
// under TMPDIR, which tools/fuzz.sh points at a folder it removes itself.
std::string& scratchDirectory() {
    static std::string path;
    return path;
}

void removeScratchDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(scratchDirectory(), ignored);
}

}  // namespace

void prepare() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    check::setHandler(throwStopped);
    check::setReporting(false);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    std::error_code error;
    std::string scratch = (std::filesystem::temp_directory_path(error) / "rt-fuzz-XXXXXX").string();
    if (error || mkdtemp(scratch.data()) == nullptr || chdir(scratch.c_str()) != 0) std::abort();
    scratchDirectory() = scratch;
    if (std::atexit(removeScratchDirectory) != 0) std::abort();
}

void writeFile(const char* name, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

}  // namespace fuzz
