#pragma once
// Finding a file that another file names (a mesh named by a scene, a
// material library by a mesh, a texture by a material library). A name is
// opened as written, relative to the working folder; where nothing exists
// under it, it is tried relative to the folder of the file that names it.
// Files exported on other systems write folders with backslashes
// (".\tex.jpg"): where asked, a name with backslashes that exists in neither
// place is tried in both with them read as folder separators.

#include <string>
#include <vector>

struct NamedFile {
    std::string path;                // where it was found; empty when nowhere
    std::vector<std::string> tried;  // every distinct place tried, in order

    bool found() const { return !path.empty(); }
    // "\"a\"" or "\"a\" and \"b\"" ...: the places tried, for a message.
    std::string triedText() const;
};

NamedFile locateNamedFile(const std::string& name, const std::string& namingFile, bool backslashFolders);
