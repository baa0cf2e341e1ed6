/*
 * Opens text inputs, reads them whole and turns byte offsets back into lines and columns. A failed
 * open is reported through reportUnopenable() and yields null. Offsets given to a LineIndex must
 * count from the start of the very text it was built from; for text from readAllText() that means
 * after any byte-order mark.
 */
#include "scene/text_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a plain file";
}

}  // namespace

void reportUnopenable(const char* name, const SourcePosition& namedAt, const std::string& why) {
    if (namedAt.known())
        namedAt.report("cannot open \"" + std::string(name) + "\": " + why);
    else
        check::inputError(name, "cannot open the file: " + why);
}

FILE* openRegularFile(const char* name, const SourcePosition& namedAt) {
    const int fd = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reportUnopenable(name, namedAt, std::strerror(errno));
        return nullptr;
    }
    struct stat status;
    // The type is asked of the open descriptor, not of the name, so the file checked is the file
    // read.
    const bool known = fstat(fd, &status) == 0;
    if (!known || !S_ISREG(status.st_mode)) {
        // The reason is put together before close(), which may overwrite errno.
        const std::string why = known ? std::string("it is ") + kindOf(status.st_mode) + ", not a regular file"
                                      : std::string(std::strerror(errno));
        close(fd);
        reportUnopenable(name, namedAt, why);
        return nullptr;
    }
    FILE* file = fdopen(fd, "r");
    if (file == nullptr) {
        // Reported before close() so that errno is still fdopen's; the null file is then returned
        // below.
        reportUnopenable(name, namedAt, std::strerror(errno));
        close(fd);
    }
    return file;
}

std::string readAllText(FILE* file) {
    std::string text;
    char chunk[1 << 16];
    // Appending by count keeps zero bytes in the text.
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, got);
    static const char kByteOrderMark[] = "\xEF\xBB\xBF";
    if (text.compare(0, 3, kByteOrderMark) == 0) text.erase(0, 3);
    return text;
}

LineIndex::LineIndex(const std::string& text) {
    // "ab\ncd" gives the starts 0 and 3. A final newline adds a start equal to the text's size, so
    // the end offset falls on a line of its own.
    for (std::size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1))
        lineStarts.push_back(i + 1);
}

SourcePosition LineIndex::at(const char* file, std::size_t offset) const {
    // The last line that starts at or before the offset.
    const auto next = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    const std::size_t line = static_cast<std::size_t>(next - lineStarts.begin());
    return SourcePosition{file, static_cast<int>(line), static_cast<int>(offset - lineStarts[line - 1] + 1)};
}
