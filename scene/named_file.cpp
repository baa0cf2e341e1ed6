/*
 * Tries up to four spellings of a file's name and settles on the first that exists, remembering
 * each distinct place so that a message can list them.
 */
#include "scene/named_file.h"

#include <sys/stat.h>

#include <algorithm>

namespace {

bool exists(const std::string& path) {
    struct stat status;
    // Whatever stat can reach counts, a folder included, so opening a found path may still fail.
    return stat(path.c_str(), &status) == 0;
}

// The folder part of a path, with its final '/'; empty for a bare name.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::string NamedFile::triedText() const {
    std::string text;
    for (std::size_t i = 0; i < tried.size(); ++i) {
        if (i > 0) text += i + 1 == tried.size() ? " and " : ", ";
        text += "\"" + tried[i] + "\"";
    }
    return text;
}

NamedFile locateNamedFile(const std::string& name, const std::string& namingFile, bool backslashFolders) {
    NamedFile located;
    const auto attempt = [&](const std::string& path) {
        if (located.found()) return;
        // Where the naming file has no folder part, both plain attempts give the same path, listed
        // once.
        if (std::find(located.tried.begin(), located.tried.end(), path) == located.tried.end())
            located.tried.push_back(path);
        if (exists(path)) located.path = path;
    };
    const bool absolute = !name.empty() && name[0] == '/';
    const std::string folder = absolute ? std::string() : folderOf(namingFile);
    attempt(name);
    attempt(folder + name);
    if (backslashFolders && name.find('\\') != std::string::npos) {
        std::string slashed = name;
        std::replace(slashed.begin(), slashed.end(), '\\', '/');
        // The name holds a backslash, so it is not empty here; "\tex.jpg" becomes the absolute
        // "/tex.jpg" and takes no folder.
        const bool slashedAbsolute = slashed[0] == '/';
        attempt(slashed);
        if (!slashedAbsolute) attempt(folder + slashed);
    }
    return located;
}
