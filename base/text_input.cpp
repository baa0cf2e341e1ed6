/*
 * Turns a file name into an open file or a worded refusal, and an open text file into one string
 * in memory. The opening half reports why a name was refused before it stops on a check. The
 * reading half works in byte offsets into that string, counted after a leading byte-order mark is
 * dropped: the line index and the stream over the text use the same offsets, so a place found by
 * one can be looked up in the other.
 */
#include "base/text_input.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>

#include "base/file_suffix.h"

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Bytes that would not show as themselves are written \xHH.
std::string printable(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            shown += char(c);
        } else {
            // Room for the backslash, the x, two hex digits and the terminator.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    return shown;
}

constexpr std::size_t kShownBytes = 40;  // of a word found where something else was expected

const char* articleFor(const char* noun) { return std::strchr("aeiou", noun[0]) != nullptr ? "an " : "a "; }

}  // namespace

OpenedInput tryOpenInput(const char* name, const char* suffix, const char* role) {
    OpenedInput opened;
    // The name is judged before the file system is asked, so a wrong ending is refused even where
    // no such file exists.
    if (suffix != nullptr && !endsWith(name, suffix)) {
        opened.refusal = std::string(articleFor(role)) + role + " file name must end in \"" + suffix + "\"";
        opened.suffixRefused = true;
        return opened;
    }
    RegularFile regular = openRegularForReading(name);
    opened.file = std::move(regular.file);
    // A null file with error 0 means that no system call failed but the name is not a regular
    // file, so the mode supplies the words.
    if (opened.file == nullptr)
        opened.refusal = regular.error != 0 ? std::string(std::strerror(regular.error))
                                            : std::string("it is ") + kindOf(regular.mode) + ", not a regular file";
    return opened;
}

void reportUnopenable(const char* name, const SourcePosition& namedAt, const std::string& why) {
    if (namedAt.known())
        namedAt.report("cannot open \"" + std::string(name) + "\": " + why);
    else
        check::inputError(SourcePosition{name}, "cannot open the file: " + why);
}

OwnedFile openInput(const char* name, const char* suffix, const char* role, const SourcePosition& namedAt,
                    const check::Site& site) {
    OpenedInput opened = tryOpenInput(name, suffix, role);
    if (opened.file != nullptr) return std::move(opened.file);
    reportUnopenable(name, namedAt, opened.refusal);
    if (opened.suffixRefused) {
        // The expression the readers' suffix checks have always had.
        const std::string expression = std::string("!strcmp(ext,\"") + suffix + "\")";
        check::fail(expression.c_str(), site);
    }
    check::fail("file != NULL", site);
}

std::string readAllText(FILE* file) {
    std::string text;
    char chunk[1 << 16];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
    static const char kByteOrderMark[] = "\xEF\xBB\xBF";
    if (text.compare(0, 3, kByteOrderMark) == 0) text.erase(0, 3);
    return text;
}

const char* wideEncoding(const std::string& text) {
    const auto startsWith = [&](const char* mark, std::size_t length) {
        return text.size() >= length && text.compare(0, length, mark, length) == 0;
    };
    // UTF-32 goes first because its little-endian mark FF FE 00 00 begins with the UTF-16 mark FF
    // FE. Lengths are passed explicitly since the marks contain zero bytes.
    if (startsWith("\xFF\xFE\0\0", 4) || startsWith("\0\0\xFE\xFF", 4)) return "UTF-32";
    if (startsWith("\xFF\xFE", 2) || startsWith("\xFE\xFF", 2)) return "UTF-16";
    return nullptr;
}

LineSpan lineFrom(std::string_view text, std::size_t start) {
    const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    if (end == text.size()) return LineSpan{end, end + 1};
    // "a\r\nb" gives end 1 and next 3, while "a\rb" gives next 2.
    return LineSpan{end, text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1};
}

LineIndex::LineIndex(const std::string& text) {
    for (std::size_t start = 0;;) {
        start = lineFrom(text, start).next;
        // A start equal to the size is kept: "ab\n" records 0 and 3, so the text's end has a
        // position on the empty last line.
        if (start > text.size()) break;
        lineStarts.push_back(start);
    }
}

SourcePosition LineIndex::at(const char* file, std::size_t offset) const {
    // The last line that starts at or before the offset.
    const auto next = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    const std::size_t line = static_cast<std::size_t>(next - lineStarts.begin());
    return SourcePosition{file, static_cast<int>(line), static_cast<int>(offset - lineStarts[line - 1] + 1)};
}

// The members are initialised in the order they are declared, which must stay content, lines,
// over: the index and the stream are both built from the finished text, and the stream reads its
// buffer in place.
TextStream::TextStream(FILE* file, const char* name)
    : name(name), content(readAllText(file)), lines(content), over(fmemopen(content.data(), content.size(), "r")) {
    CHECK(over != nullptr);
}

std::size_t TextStream::offset() const {
    const long at = std::ftell(over.get());
    // If the stream cannot tell its offset, the text's end stands in for it.
    return at < 0 ? content.size() : std::min(content.size(), static_cast<std::size_t>(at));
}

void TextStream::moveTo(std::size_t offset) const { std::fseek(over.get(), static_cast<long>(offset), SEEK_SET); }

std::size_t TextStream::skipSpace(std::size_t offset) const {
    while (offset < content.size() && isSpace(content[offset])) ++offset;
    return offset;
}

// The 40-byte limit counts bytes of the text, before escaping lengthens them. An offset on white
// space gives an empty pair of quotes.
std::string foundAt(const std::string& text, std::size_t offset) {
    if (offset >= text.size()) return "the end of the file";
    std::size_t end = offset;
    while (end < text.size() && end - offset < kShownBytes && !isSpace(text[end])) ++end;
    return "\"" + printable(text.substr(offset, end - offset)) + "\"";
}
