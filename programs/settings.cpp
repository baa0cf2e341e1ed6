#include "programs/settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <unistd.h>

#include "base/check.h"
#include "base/parallel.h"

namespace {

constexpr int MAX_THREADS = 1024;
constexpr int MAX_SHARDS = 10000;

// The `length` characters at `text` as a whole number with no sign, space or
// leading zero (0 itself only where zeroAllowed), at most `limit`; false for
// anything else.
bool parseNumber(const char* text, std::size_t length, bool zeroAllowed, int limit, int& value) {
    if (length < 1 || length > 5) return false;
    if (text[0] == '0' && !(zeroAllowed && length == 1)) return false;
    int n = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        n = n * 10 + (text[i] - '0');
    }
    if (n > limit) return false;
    value = n;
    return true;
}

// [1-9][0-9]{0,3}, at most `limit`; false for anything else.
bool parseCount(const char* text, int limit, int& value) {
    const std::size_t length = std::strlen(text);
    return length <= 4 && parseNumber(text, length, false, limit, value);
}

// "i/n" with 0 <= i < n <= MAX_SHARDS; false for anything else.
bool parseShard(const char* text, Shard& shard) {
    const char* slash = std::strchr(text, '/');
    if (slash == nullptr) return false;
    Shard parsed;
    if (!parseNumber(text, static_cast<std::size_t>(slash - text), true, MAX_SHARDS - 1, parsed.index) ||
        !parseNumber(slash + 1, std::strlen(slash + 1), false, MAX_SHARDS, parsed.count) ||
        parsed.index >= parsed.count)
        return false;
    shard = parsed;
    return true;
}

// Refuses a setting's value: one line naming it, then exit status 1.
[[noreturn]] void refuse(const char* setting, const std::string& rule, const char* value) {
    std::fprintf(stderr, "%s: %s must be %s, not \"%s\"\n", check::programName(), setting, rule.c_str(), value);
    check::stop(1);
}

int threadsSetting() {
    const char* text = std::getenv("RT_THREADS");
    if (text == nullptr) return usableCpuCount();
    int threads = 0;
    if (!parseCount(text, MAX_THREADS, threads))
        refuse("RT_THREADS", "a whole number from 1 to " + std::to_string(MAX_THREADS), text);
    return threads;
}

bool progressSetting() {
    const char* text = std::getenv("RT_PROGRESS");
    if (text == nullptr) return isatty(STDERR_FILENO) == 1;
    if (std::strcmp(text, "0") != 0 && std::strcmp(text, "1") != 0) refuse("RT_PROGRESS", "0 or 1", text);
    return text[0] == '1';
}

Shard shardSetting() {
    const char* text = std::getenv("RT_SHARD");
    Shard shard;
    if (text != nullptr && !parseShard(text, shard))
        refuse("RT_SHARD", "i/n with 0 <= i < n <= " + std::to_string(MAX_SHARDS), text);
    return shard;
}

}  // namespace

RunSettings readRunSettings(RunKind kind) {
    RunSettings settings;
    settings.loop.threads = threadsSetting();
    if (kind == RunKind::Points) return settings;
    settings.loop.progress = progressSetting();
    if (kind == RunKind::Batch) settings.shard = shardSetting();
    return settings;
}
