/*
 * Opens first and examines the descriptor afterwards, so that the file checked is the one read,
 * even if the name changes meanwhile.
 */
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

RegularFile openRegularForReading(const char* name) {
    RegularFile opened;
    const int descriptor = open(name, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        opened.error = errno;
        return opened;
    }
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
        opened.error = errno;
        close(descriptor);
        return opened;
    }
    if (!S_ISREG(status.st_mode)) {
        opened.mode = status.st_mode;
        close(descriptor);
        return opened;
    }
    opened.file.reset(fdopen(descriptor, "r"));
    if (opened.file == nullptr) {
        opened.error = errno;
        // On success the stream owns the descriptor; only a failed fdopen leaves it to be closed
        // here.
        close(descriptor);
    }
    return opened;
}
