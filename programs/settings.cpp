#include "programs/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/check.h"
#include "base/parallel.h"

namespace {

constexpr int MAX_THREADS = 1024;

// [1-9][0-9]{0,3}, at most `limit`; false for anything else.
bool parseCount(const char* text, int limit, int& value) {
    const std::size_t length = std::strlen(text);
    if (length < 1 || length > 4 || text[0] < '1' || text[0] > '9') return false;
    int n = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        n = n * 10 + (text[i] - '0');
    }
    if (n > limit) return false;
    value = n;
    return true;
}

}  // namespace

int threadsSetting() {
    const char* text = std::getenv("RT_THREADS");
    if (text == nullptr) return usableCpuCount();
    int threads = 0;
    if (!parseCount(text, MAX_THREADS, threads)) {
        std::fprintf(stderr, "%s: RT_THREADS must be a whole number from 1 to %d, not \"%s\"\n",
                     check::programName(), MAX_THREADS, text);
        check::stop(1);
    }
    return threads;
}
