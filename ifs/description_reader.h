#pragma once
// The reader of an IFS description file. Numbers are read one at a time
// with the C conversions the format names, so that every number reads as it
// always has, while the reader keeps the line and column (1-based, in bytes)
// where each starts: a mistake is reported where it is, counted as the
// numbers pass, without reading the file again. A UTF-8 byte-order mark at
// the start is skipped, as if the file began after it.

#include <cstdio>
#include <memory>
#include <string>

#include "math/matrix.h"

class DescriptionReader {
public:
    // Opens the file. When it cannot be opened, or is not a regular file (a
    // folder, a device or a pipe, which would never end or hang), says why
    // on standard error and file() is null.
    explicit DescriptionReader(const char* filename);

    FILE* file() const { return stream.get(); }

    // One whole number ("%lld") or one number ("%f"); the result is what
    // fscanf returns, 1 when the number was read.
    int readWholeNumber(long long& value);
    int readNumber(float& value);

    // Reads the nine numbers of map `index` (1-based) with Matrix::Read3x3.
    // When one of them cannot be read, says which and where before
    // Read3x3's own check stops at it.
    void readMap(Matrix& map, int index);

    // "<file>:<line>:<column>: <what>" on standard error, at the number last
    // read or tried.
    void report(const std::string& what) const;

    // The text where the last number was tried, for a report: quoted, or
    // "the end of the file".
    std::string found() const;

    // Whether the file ends where the last number was tried.
    bool atEnd() const;

private:
    struct Position {
        long offset = 0;  // in the stream, the byte-order mark included
        int line = 1, column = 1;
    };

    // Moves past white space, counting line ends.
    void skipSpace();
    // Before a number: past the white space, and remembers where it starts.
    void startNumber();
    void moveTo(const Position& place);
    // One number by `conversion`, which ends in "%n" for the bytes it took.
    template <typename Number>
    int scan(const char* conversion, Number& value);

    const char* name;
    std::unique_ptr<FILE, int (*)(FILE*)> stream{nullptr, std::fclose};
    Position next;    // of the next byte to read
    Position number;  // where the last number read or tried starts
};
