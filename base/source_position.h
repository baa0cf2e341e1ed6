#pragma once
// Where something was written in the user's input: the file's name and the
// 1-based line and column (in bytes). Objects keep one so that a fault found
// after reading (for example while rendering) can still name its place.

#include <string>

#include "base/check.h"

struct SourcePosition {
    // Borrowed: the reader that made the position keeps the name alive for as
    // long as what it built. Null for a position that is not known.
    const char* file = nullptr;
    int line = 0;    // 0 where no line applies: the file as a whole
    int column = 0;

    bool known() const { return file != nullptr; }

    // One line on standard error, "<file>:<line>:<column>: <what>" (or
    // "<file>: <what>" without a line), before the check report that follows
    // it. Nothing for a position that is not known.
    void report(const std::string& what) const {
        if (known()) check::inputError(file, line, column, what);
    }
};

// A check on the user's input: when `expr` fails, `what` (evaluated only then)
// is reported at `position`, and the check report with the expression follows.
#define CHECK_INPUT(expr, position, what)                             \
    do {                                                              \
        if (!(expr)) {                                                \
            (position).report(what);                                  \
            ::check::fail(#expr, __FILE__, __LINE__, __func__);       \
        }                                                             \
    } while (0)
