#pragma once

#include <cstring>

// The last four characters of a file name ("" for a shorter name), for the
// ".txt" and ".obj" checks.
inline const char* fileExtension(const char* name) {
    const std::size_t length = std::strlen(name);
    return length >= 4 ? name + length - 4 : "";
}
