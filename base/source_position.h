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
    void report(const std::string& what) const { check::inputError(*this, what); }
};

namespace check {

// Any one of the places a mistake is said at, chosen at run time: for a
// helper that checks input on its caller's behalf, at the place the caller
// got it from (a file's place, a command-line argument, the run as a whole).
class Place {
public:
    Place(const SourcePosition& at) : kind(Kind::Position), position(at) {}
    Place(Argument at) : kind(Kind::Argument), argument(at) {}
    Place(Program) : kind(Kind::Program) {}

    // Found by CHECK_INPUT for a Place, as the other places' are.
    friend void inputError(const Place& at, const std::string& what) {
        switch (at.kind) {
            case Kind::Position: inputError(at.position, what); break;
            case Kind::Argument: inputError(at.argument, what); break;
            case Kind::Program: inputError(Program{}, what); break;
        }
    }

private:
    enum class Kind { Position, Argument, Program };
    Kind kind;
    SourcePosition position;
    Argument argument{0};
};

}  // namespace check
