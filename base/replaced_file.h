#pragma once
// A file that replaces its target only once it is complete. The bytes go to
// a fresh file of its own beside the target (base/exclusive_file.h), which
// commit() renames into place; until then the target is untouched, and the
// new file is removed if the write does not finish: by the destructor when a
// check handler throws, and by a PendingRemoval (base/pending_removal.h) when
// a check or a signal ends the program. Those two units are this one's
// parts; nothing else uses them.
//
// A write to a symbolic link replaces the file the link points to, so that
// the link stays a link. The new file keeps the permissions of the one it
// replaces and, written by root, its owner too.
//
// Any file format can be written through it: a writer takes stream(), puts
// its bytes there (with its own calls or a library's that take a FILE*) and
// calls commit(). The refusals name what the file holds: images, unless the
// writer says otherwise.

#include <cstdio>
#include <optional>
#include <string>

#include "base/pending_removal.h"

class ReplacedFile {
public:
    // Opens the new file for `path`. A target this user may not replace (see
    // replacementRefusal) or a folder that takes no new file is reported on a
    // line naming `path` and `contents` ("cannot write the image in folder
    // ..."), then the check stops the program; the target stays.
    explicit ReplacedFile(const char* path, const char* contents = "the image");
    ~ReplacedFile() { discard(); }
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // Where the bytes go, open for writing until commit().
    FILE* stream() const { return file; }

    // Closes the new file (a failed close, the last buffered write, stops the
    // program) and renames it over the target.
    void commit();

private:
    // Makes the new file and records it for removal as one step; the errno
    // of a failure, or zero.
    int create(const std::string& folder);
    void discard();

    std::string targetPath;
    std::string temporaryPath;
    FILE* file = nullptr;
    std::optional<PendingRemoval> pending;  // set from creation until rename or removal
};

// Why writing `path` would be refused for this user, in the words of the
// refusal, or "" where it would not: an existing target must be a regular
// file that fopen(path, "wb") would open (writable under the effective ids;
// root may write anywhere), and its folder must take a new file of that
// name. Made without creating anything, for looking over names long before
// they are written.
std::string replacementRefusal(const char* path);
