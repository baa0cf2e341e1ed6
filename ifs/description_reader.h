#pragma once
// The reader of an IFS description file. The text is read whole (base's text
// reader: a UTF-8 byte-order mark at the start is skipped, as if the file
// began after it), then its numbers are read one at a time from a stream over
// it with the C conversions the format names, so that every number reads as
// it always has. The stream's offset gives the line and column (1-based, in
// bytes) where each number starts: a mistake is reported where it is.

#include <cstdio>
#include <string>

#include "base/text_input.h"
#include "math/matrix.h"

class DescriptionReader {
public:
    // Reads the description `name` from `file` (opened by the caller) to its end.
    DescriptionReader(const char* name, FILE* file);

    // One whole number ("%lld") or one number ("%f"); the result is what
    // fscanf returns, 1 when the number was read.
    int readWholeNumber(long long& value);
    int readNumber(float& value);

    // Reads the nine numbers of map `index` (1-based) with Matrix::Read3x3.
    // When one of them cannot be read, says which and where before
    // Read3x3's own check stops at it.
    void readMap(Matrix& map, int index);

    // Where the number last read or tried starts.
    SourcePosition at() const { return in.at(numberStart); }

    // The text where the last number was tried, for a report: quoted, or
    // "the end of the file".
    std::string found() const { return in.found(numberStart); }

    // Whether the file ends where the last number was tried.
    bool atEnd() const { return numberStart >= in.text().size(); }

private:
    // One number by `conversion`, after the white space before it.
    template <typename Number>
    int scan(const char* conversion, Number& value);

    TextStream in;
    std::size_t numberStart = 0;  // offset of the number last read or tried
};
