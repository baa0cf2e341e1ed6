#pragma once
// Text inputs (scene files, OBJ meshes, batch lists) are read whole into
// memory, once, and parsed from there; positions for messages come from the
// text's own line ends.

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "base/source_position.h"

// Opens `name` for reading if it is a regular file. Otherwise null, after
// one line saying why (it cannot be opened, or it is a directory, a device or
// a pipe, which could hang or never end): at `namedAt` where the name was
// written, else on the file itself. Opened without blocking, so a pipe with
// no writer is refused at once rather than waited on.
FILE* openRegularFile(const char* name, const SourcePosition& namedAt);

// Says why the file `name` cannot be read: at `namedAt` as
// `cannot open "<name>": <why>`, or where no position is known on the file
// itself as `<name>: cannot open the file: <why>`.
void reportUnopenable(const char* name, const SourcePosition& namedAt, const std::string& why);

// Everything from the current position to the end of `file`, without a
// UTF-8 byte-order mark at its start.
std::string readAllText(FILE* file);

// Maps byte offsets of a text to 1-based lines and columns.
class LineIndex {
public:
    LineIndex() = default;
    explicit LineIndex(const std::string& text);

    // The position of byte `offset` (the text's end is a valid offset) in the file `file`.
    SourcePosition at(const char* file, std::size_t offset) const;

private:
    std::vector<std::size_t> lineStarts{0};
};
