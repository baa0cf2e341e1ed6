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
// the link stays a link; a link to a file not written yet makes that file,
// as fopen would. The new file keeps the permissions of the one it
// replaces and, written by root, its owner too.
//
// Any file format can be written through it: a writer takes stream(), puts
// its bytes there (with its own calls or a library's that take a FILE*) and
// calls commit(). The refusals name what the file holds: images, unless the
// writer says otherwise.
//
// A write the system refuses (a full disk, the file-size limit) is said once,
// on one line naming the file as the caller named it, `<program>: cannot
// write "<name>": <why>`, as the stream gives the error; the writer's check
// that finds the failed write follows it.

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

    // What the stream writes to: the new file's descriptor, and the name a
    // refused write is said under.
    struct Sink {
        int descriptor = -1;
        std::string shownName;
        bool reported = false;  // a refused write is said once
    };

private:
    // Makes the new file and records it for removal as one step; the errno
    // of a failure, or zero.
    int create(const std::string& folder);
    void discard();

    std::string targetPath;
    std::string temporaryPath;
    Sink sink;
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
