#pragma once
// A part of ReplacedFile (base/replaced_file.h), which alone uses it.
//
// A new file under a fresh, unpredictable name in a given folder: the place a
// file is written in full before it is renamed over its target. The name is
// short (".tmp" and twelve random characters), so that a target as long as
// the system allows still has a sibling, and it is created with O_CREAT |
// O_EXCL | O_NOFOLLOW: whatever already stands under that name, a link
// planted there above all, is never opened; another name is drawn instead.

#include <sys/types.h>

#include <string>

struct ExclusiveFile {
    int descriptor;    // open for writing, closed on exec; -1 when no file was made
    std::string path;  // "<folder>/<name>"; empty when no file was made
};

// Creates the file with `mode` (less the umask). On failure the descriptor is
// -1 and errno says why the folder took no new file.
ExclusiveFile createExclusiveFile(const std::string& folder, mode_t mode);
