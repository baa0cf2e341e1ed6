#pragma once
// Helpers of the image file tests: a fresh directory per test with the
// throwing check handler, file bytes and directory listings, a test image,
// and a file-size limit that makes writes fail part way.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/image.h"
#include "tests/support/check_capture.h"
#include "tests/support/temporary_directory.h"

namespace image_test {

namespace fs = std::filesystem;

using Bytes = std::vector<unsigned char>;

inline Bytes readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const fs::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

inline void writeFile(const fs::path& path, const std::string& text) {
    writeFile(path, Bytes(text.begin(), text.end()));
}

inline std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Each test works in a fresh directory with the throwing check handler.
class ImageFiles : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (dir / name).string(); }

    test_support::TemporaryDirectory scratch{"image_test"};
    const fs::path dir = scratch.path();

private:
    test_support::ThrowingChecks throwing;
};

// A 100 x 100 image: 30018 bytes as TGA, well past one stdio buffer.
inline Image grey() {
    Image image(100, 100);
    image.SetAllPixels(Vec3f(0.5f, 0.5f, 0.5f));
    return image;
}

// Lets regular files grow to `bytes` only. SIGXFSZ keeps its default action,
// which ends the process: the writers ignore it while they write, so that
// a write beyond the limit fails with EFBIG and is reported.
inline void limitFileSize(rlim_t bytes) {
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

inline void unlimitFileSize() {
    rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace image_test
