#include "ifs/description_reader.h"

#include <sys/stat.h>

#include <cctype>
#include <cstring>

#include "base/check.h"
#include "base/regular_file.h"

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "a special file";
}

// Bytes that would not show as themselves are written \xHH.
std::string printable(const std::string& text) {
    std::string shown;
    for (unsigned char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            shown += char(c);
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            shown += escaped;
        }
    }
    return shown;
}

constexpr std::size_t kShownBytes = 24;  // of the text found instead of a number

}  // namespace

DescriptionReader::DescriptionReader(const char* filename) : name(filename) {
    RegularFile opened = openRegularForReading(filename);
    if (opened.file == nullptr) {
        if (opened.error != 0)
            check::inputError(filename, std::string("cannot open: ") + std::strerror(opened.error));
        else
            check::inputError(filename, std::string("cannot read: not a regular file but ") + kindOf(opened.mode));
        return;
    }
    stream.reset(opened.file);
    unsigned char mark[3];
    const bool marked = std::fread(mark, 1, 3, file()) == 3 && mark[0] == 0xEF && mark[1] == 0xBB && mark[2] == 0xBF;
    moveTo(Position{marked ? 3 : 0, 1, 1});
}

void DescriptionReader::skipSpace() {
    int c;
    while ((c = std::fgetc(file())) != EOF && std::isspace(c)) {
        next.offset++;
        if (c == '\n') {
            next.line++;
            next.column = 1;
        } else {
            next.column++;
        }
    }
    if (c != EOF) std::ungetc(c, file());
}

void DescriptionReader::startNumber() {
    skipSpace();
    number = next;
}

void DescriptionReader::moveTo(const Position& place) {
    std::fseek(file(), place.offset, SEEK_SET);
    next = place;
}

// A number holds no white space, so the bytes it took all lie on its line.
template <typename Number>
int DescriptionReader::scan(const char* conversion, Number& value) {
    startNumber();
    int length = 0;
    const int scanned = std::fscanf(file(), conversion, &value, &length);
    if (scanned == 1) {
        next.offset += length;
        next.column += length;
    }
    return scanned;
}

int DescriptionReader::readWholeNumber(long long& value) { return scan("%lld%n", value); }

int DescriptionReader::readNumber(float& value) { return scan("%f%n", value); }

// The nine numbers are first read here, to find and place the first one that
// cannot be read; then Read3x3 reads them from the same place, with the same
// conversion, and stops at that same number with its check.
void DescriptionReader::readMap(Matrix& map, int index) {
    const Position start = next;
    int unreadable = 0;  // which of the nine, from 1
    for (int k = 1; k <= 9 && unreadable == 0; k++) {
        float value;
        if (readNumber(value) != 1) unreadable = k;
    }
    const Position end = next;
    if (unreadable != 0)
        report("expected number " + std::to_string(unreadable) + " of the nine of map " + std::to_string(index) +
               ", found " + found());
    moveTo(start);
    map.Read3x3(file());
    next = end;  // where Read3x3 stopped
}

void DescriptionReader::report(const std::string& what) const {
    check::inputError(name, number.line, number.column, what);
}

std::string DescriptionReader::found() const {
    if (atEnd()) return "the end of the file";
    const long here = std::ftell(file());
    std::fseek(file(), number.offset, SEEK_SET);
    std::string text;
    int c;
    while (text.size() < kShownBytes && (c = std::fgetc(file())) != EOF && !std::isspace(c)) text += char(c);
    std::fseek(file(), here, SEEK_SET);
    return "\"" + printable(text) + "\"";
}

bool DescriptionReader::atEnd() const {
    const long here = std::ftell(file());
    std::fseek(file(), number.offset, SEEK_SET);
    const bool end = std::fgetc(file()) == EOF;
    std::fseek(file(), here, SEEK_SET);
    return end;
}
