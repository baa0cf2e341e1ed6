#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "base/check.h"

namespace fuzz {
namespace {

void throwStopped(const check::Failure& failure) { throw Stopped{failure.status}; }

}  // namespace

void prepare() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    check::setHandler(throwStopped);
    check::setReporting(false);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) std::abort();
    char scratch[] = "/tmp/rt-fuzz-XXXXXX";
    if (mkdtemp(scratch) == nullptr || chdir(scratch) != 0) std::abort();
}

void writeFile(const char* name, const uint8_t* data, size_t size) {
    FILE* file = std::fopen(name, "wb");
    if (file == nullptr) std::abort();
    if (size > 0 && std::fwrite(data, 1, size, file) != size) std::abort();
    std::fclose(file);
}

}  // namespace fuzz
