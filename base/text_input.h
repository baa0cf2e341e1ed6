#pragma once
// Every input file is opened one way: its name's suffix is checked, it must
// be a regular file, and a refusal is worded the same for every reader. Text
// inputs (scene files, OBJ meshes, MTL libraries, batch lists, IFS
// descriptions) are then read whole into memory, once, and parsed from there;
// positions for messages come from the text's own line ends, which follow one
// rule for every reader: LF, CRLF and a lone CR each end a line.

#include <cstddef>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "base/check.h"
#include "base/regular_file.h"
#include "base/source_position.h"

// The input `name` opened for reading, or why it cannot be: `refusal` says so
// in the words of every reader ("a scene file name must end in \".txt\"",
// "No such file or directory", "it is a directory, not a regular file").
struct OpenedInput {
    OwnedFile file;
    std::string refusal;  // empty when the file opened
    bool suffixRefused = false;
};

// `suffix` is the ending the name must have (case-sensitive; null for any
// name), `role` what the file is to the reader ("scene", "mesh", "list",
// "image", "description"). Refuses nothing itself.
OpenedInput tryOpenInput(const char* name, const char* suffix, const char* role);

// Says why `name` cannot be read: at `namedAt`, where the name was written,
// as `cannot open "<name>": <why>`, or where no position is known on the file
// itself, as `<name>: cannot open the file: <why>`.
void reportUnopenable(const char* name, const SourcePosition& namedAt, const std::string& why);

// Opens `name` as tryOpenInput does, or stops after the refusal's line: on
// the check "!strcmp(ext,\"<suffix>\")" for the name's ending, on "file !=
// NULL" for a file that cannot be opened. The checks are reported at the
// caller's place in the source.
OwnedFile openInput(const char* name, const char* suffix, const char* role, const SourcePosition& namedAt = {},
                    const check::Site& site = check::Site::here());

// Everything from the current position to the end of `file`, without a
// UTF-8 byte-order mark at its start.
std::string readAllText(FILE* file);

// "UTF-16" or "UTF-32" for a text that starts with their byte-order mark
// (either byte order), else null: such a file is refused by name rather than
// read as bytes that mean nothing to any reader.
const char* wideEncoding(const std::string& text);

// Whether byte `i` of `text` ends a line: an LF, or a CR that no LF follows
// (the CR of a CRLF belongs to the line end its LF makes).
inline bool endsLine(std::string_view text, std::size_t i) {
    return text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'));
}

// The line that starts at `start`: where its content ends (the first byte of
// its line end, or the text's end), and where the next line starts
// (text.size() + 1 past the last line, which no line end closes).
struct LineSpan {
    std::size_t end;
    std::size_t next;
};
LineSpan lineFrom(std::string_view text, std::size_t start);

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

// For messages, what stands at `offset` of `text`: the quoted word up to
// the next white space (its first 40 bytes, any byte that would not show as
// itself written \xHH), or "the end of the file".
std::string foundAt(const std::string& text, std::size_t offset);

// A text input read whole (readAllText), and a stream over it from which the
// C conversions read numbers exactly as from the file: the stream's offset
// into the text gives every position. It owns the text, so it stays put.
class TextStream {
public:
    // Reads `file` to its end; positions name `name`, which must outlive them.
    TextStream(FILE* file, const char* name);
    TextStream(const TextStream&) = delete;
    TextStream& operator=(const TextStream&) = delete;

    FILE* stream() const { return over.get(); }
    const std::string& text() const { return content; }
    // Where the stream stands, and a move there.
    std::size_t offset() const;
    void moveTo(std::size_t offset) const;
    // The first offset from `offset` on that is not white space (or the end).
    std::size_t skipSpace(std::size_t offset) const;
    SourcePosition at(std::size_t offset) const { return lines.at(name, offset); }
    // For messages, what stands at `offset` (foundAt).
    std::string found(std::size_t offset) const { return foundAt(content, offset); }

private:
    const char* name;
    std::string content;
    LineIndex lines;
    OwnedFile over;
};
