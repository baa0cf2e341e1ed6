#pragma once
// Opening an input that must be a regular file. A directory would read as
// empty, a device may never end and a pipe would wait for a writer, so only
// regular files are opened; the open does not block, so a pipe with no
// writer is refused at once rather than waited on.

#include <sys/types.h>

#include <cstdio>
#include <memory>

// Closes the stream it owns: a file is closed also when a check stops a
// reader by throwing (tests, fuzzers).
struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using OwnedFile = std::unique_ptr<FILE, FileCloser>;

struct RegularFile {
    OwnedFile file;    // open for reading; null when refused
    int error = 0;     // when refused: the errno of the step that failed, or 0 ...
    mode_t mode = 0;   // ... for a file that is not regular, of this type
};

RegularFile openRegularForReading(const char* name);
