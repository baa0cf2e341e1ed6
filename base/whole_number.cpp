/*
 * Checks and converts digits in one pass, and splits a size at its first 'x'.
 */
#include "base/whole_number.h"

#include <cstring>

bool readWhole(const char* text, std::size_t length, long long limit, long long& value) {
    if (length == 0 || (text[0] == '0' && length > 1)) return false;
    long long n = 0;
    for (std::size_t i = 0; i < length; i++) {
        if (text[i] < '0' || text[i] > '9') return false;
        // Stops growing once past the limit, which prevents overflow: with limit 100, 99999 stays
        // at 999, but later characters are still checked.
        if (n <= limit) n = n * 10 + (text[i] - '0');
    }
    value = n;
    return true;
}

bool readSides(const char* text, long long limit, long long& width, long long& height) {
    const char* x = std::strchr(text, 'x');
    if (x == nullptr) {
        if (!readWhole(text, std::strlen(text), limit, width)) return false;
        height = width;
        return true;
    }
    return readWhole(text, std::size_t(x - text), limit, width) && readWhole(x + 1, std::strlen(x + 1), limit, height);
}
