#pragma once
// The one test of a file name's suffix (case-sensitive), for every reader and
// writer that insists on ".txt", ".obj", ".ppm" or ".tga".

#include <cstddef>
#include <cstring>

// The last `length` characters of `name`, or "" when it is shorter.
inline const char* lastCharacters(const char* name, std::size_t length) {
    const std::size_t nameLength = std::strlen(name);
    return nameLength >= length ? name + nameLength - length : "";
}

// The last four characters ("" for a shorter name): the suffix the checks name.
inline const char* fileExtension(const char* name) { return lastCharacters(name, 4); }

inline bool endsWith(const char* name, const char* suffix) {
    return std::strcmp(lastCharacters(name, std::strlen(suffix)), suffix) == 0;
}
