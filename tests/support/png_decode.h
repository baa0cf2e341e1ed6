#pragma once
// A PNG read back by libpng, for the tests that compare what the writer
// stored with the pixels it was given: the picture as 8-bit RGB, the top row
// first, each row left to right, and the names of the file's chunks in order.

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace test_support {

struct DecodedPNG {
    bool ok = false;
    std::string error;  // libpng's message when not ok
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;  // 3 bytes a pixel, top row first
};

inline DecodedPNG decodePNG(const std::string& path) {
    DecodedPNG decoded;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        decoded.error = image.message;
        return decoded;
    }
    image.format = PNG_FORMAT_RGB;
    decoded.width = int(image.width);
    decoded.height = int(image.height);
    decoded.rgb.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, decoded.rgb.data(), 0, nullptr)) {
        decoded.error = image.message;
        png_image_free(&image);
        return decoded;
    }
    decoded.ok = true;
    return decoded;
}

// The four-letter type of every chunk after the signature, in file order;
// empty when the file does not start with the PNG signature.
inline std::vector<std::string> chunkNames(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const unsigned char signature[8] = {137, 80, 78, 71, 13, 10, 26, 10};
    std::vector<std::string> names;
    if (bytes.size() < 8 || !std::equal(signature, signature + 8, bytes.begin())) return names;
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
                                     std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
        names.emplace_back(bytes.begin() + at + 4, bytes.begin() + at + 8);
        at += 12 + std::size_t(length);
    }
    return names;
}

}  // namespace test_support
