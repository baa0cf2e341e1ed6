// Reading textures from PNG, JPEG and TGA files: orientation (the bottom row
// of the picture is row 0), the sample layouts libpng converts, alpha
// dropped with the colour bytes kept, both TGA row orders, and refusals that
// say why, including pictures too big to hold, refused from their headers.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "image/texture_file.h"
#include "tests/support/temporary_directory.h"
#include "tests/support/texture_files.h"
#include "tests/support/vec3f_expect.h"

namespace {

namespace fs = std::filesystem;
using test_support::expectEqual;
using test_support::expectNear;
using test_support::Texels;

// 2 wide, 3 high, top row first: the top row red and green, the middle
// blue and white, the bottom row black and grey 128.
const Texels kPicture = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 128, 128, 128};

void expectPicture(const TextureRead& read) {
    ASSERT_NE(read.texture, nullptr) << read.error;
    const Texture& t = *read.texture;
    ASSERT_EQ(t.width(), 2);
    ASSERT_EQ(t.height(), 3);
    expectEqual(t.texel(0, 0), Vec3f(0, 0, 0));
    expectEqual(t.texel(1, 0), Vec3f(128 / 255.0f, 128 / 255.0f, 128 / 255.0f));
    expectEqual(t.texel(0, 1), Vec3f(0, 0, 1));
    expectEqual(t.texel(1, 1), Vec3f(1, 1, 1));
    expectEqual(t.texel(0, 2), Vec3f(1, 0, 0));
    expectEqual(t.texel(1, 2), Vec3f(0, 1, 0));
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TextureFile : public testing::Test {
protected:
    fs::path file(const char* name) const { return dir.path() / name; }
    test_support::TemporaryDirectory dir{"texture-file"};
};

TEST_F(TextureFile, PngLayoutsAllGiveTheSameTexelsBottomRowFirst) {
    const struct {
        const char* name;
        int colorType, bitDepth;
        bool interlaced;
    } layouts[] = {
        {"rgb8", PNG_COLOR_TYPE_RGB, 8, false},
        {"rgb16", PNG_COLOR_TYPE_RGB, 16, false},
        {"rgba-clear", PNG_COLOR_TYPE_RGB_ALPHA, 8, false},
        {"palette", PNG_COLOR_TYPE_PALETTE, 8, false},
        {"interlaced", PNG_COLOR_TYPE_RGB, 8, true},
    };
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        const fs::path path = file("picture.png");
        test_support::writePng(path, 2, 3, kPicture, layout.colorType, layout.bitDepth, layout.interlaced);
        expectPicture(readTextureFile(path.c_str()));
    }
}

// Sides that leave some of the seven passes empty, and ones that fill all.
TEST_F(TextureFile, InterlacedPngsOfAnySizeGiveTheTexelsOfPlainOnes) {
    const struct {
        int width, height;
    } sizes[] = {{1, 1}, {9, 1}, {1, 9}, {5, 3}, {17, 11}, {32, 32}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        Texels rgb(std::size_t(size.width) * size.height * 3);
        for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = (unsigned char)(i * 37 + i / 5);
        test_support::writePng(file("plain.png"), size.width, size.height, rgb);
        test_support::writePng(file("interlaced.png"), size.width, size.height, rgb, PNG_COLOR_TYPE_RGB, 8, true);
        const TextureRead plain = readTextureFile(file("plain.png").c_str());
        const TextureRead interlaced = readTextureFile(file("interlaced.png").c_str());
        ASSERT_NE(plain.texture, nullptr) << plain.error;
        ASSERT_NE(interlaced.texture, nullptr) << interlaced.error;
        for (int j = 0; j < size.height; ++j)
            for (int i = 0; i < size.width; ++i) {
                // Row j counts from the bottom; the texels were given top row first.
                const std::size_t at = (std::size_t(size.height - 1 - j) * size.width + i) * 3;
                const Vec3f given(rgb[at] / 255.0f, rgb[at + 1] / 255.0f, rgb[at + 2] / 255.0f);
                expectEqual(plain.texture->texel(i, j), given);
                expectEqual(interlaced.texture->texel(i, j), given);
            }
    }
}

TEST_F(TextureFile, GreyPngIsReadAsEqualComponents) {
    const Texels grey = {10, 10, 10, 200, 200, 200};
    test_support::writePng(file("grey.png"), 1, 2, grey, PNG_COLOR_TYPE_GRAY);
    const TextureRead read = readTextureFile(file("grey.png").c_str());
    ASSERT_NE(read.texture, nullptr) << read.error;
    expectEqual(read.texture->texel(0, 0), Vec3f(200 / 255.0f, 200 / 255.0f, 200 / 255.0f));
    expectEqual(read.texture->texel(0, 1), Vec3f(10 / 255.0f, 10 / 255.0f, 10 / 255.0f));
}

TEST_F(TextureFile, JpegKeepsItsColoursAndOrientation) {
    // 16 x 16: the top half orange, the bottom half dark blue. At quality
    // 100 the decoded bytes stay within a few units of the encoded ones.
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        Texels halves;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const Texels color = y < 8 ? Texels{250, 150, 20} : Texels{10, 20, 120};
                halves.insert(halves.end(), color.begin(), color.end());
            }
        test_support::writeJpeg(file("halves.jpg"), 16, 16, halves, progressive);
        const TextureRead read = readTextureFile(file("halves.jpg").c_str());
        ASSERT_NE(read.texture, nullptr) << read.error;
        ASSERT_EQ(read.texture->width(), 16);
        expectNear(read.texture->texel(3, 0), Vec3f(10 / 255.0f, 20 / 255.0f, 120 / 255.0f), 4 / 255.0);
        expectNear(read.texture->texel(3, 15), Vec3f(250 / 255.0f, 150 / 255.0f, 20 / 255.0f), 4 / 255.0);
    }
}

TEST_F(TextureFile, TgaInBothRowOrdersGivesTheSameTexels) {
    for (bool bottomFirst : {true, false}) {
        SCOPED_TRACE(bottomFirst ? "bottom row first" : "top row first");
        test_support::writeTga(file("picture.tga"), 2, 3, kPicture, bottomFirst);
        expectPicture(readTextureFile(file("picture.tga").c_str()));
    }
}

TEST_F(TextureFile, TgaRightToLeftAnd32BitAndGrey) {
    // One row of two texels, bottom-up. 32 bits, right to left: the file's
    // first texel is the right one.
    const std::string header32 = std::string("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\1\0\x20\x10", 18);
    std::ofstream(file("wide.tga"), std::ios::binary) << header32 << std::string("\1\2\3\xFF\4\5\6\xFF", 8);
    TextureRead read = readTextureFile(file("wide.tga").c_str());
    ASSERT_NE(read.texture, nullptr) << read.error;
    expectEqual(read.texture->texel(1, 0), Vec3f(3 / 255.0f, 2 / 255.0f, 1 / 255.0f));
    expectEqual(read.texture->texel(0, 0), Vec3f(6 / 255.0f, 5 / 255.0f, 4 / 255.0f));

    const std::string grey = std::string("\0\0\3\0\0\0\0\0\0\0\0\0\1\0\1\0\x08\0", 18);
    std::ofstream(file("grey.TGA"), std::ios::binary) << grey << std::string("\x40", 1);
    read = readTextureFile(file("grey.TGA").c_str());
    ASSERT_NE(read.texture, nullptr) << read.error;
    expectEqual(read.texture->texel(0, 0), Vec3f(64 / 255.0f, 64 / 255.0f, 64 / 255.0f));
}

// The PNG's IHDR chunk rewritten to the given size, with its CRC made good,
// so that only the size is wrong with the file.
std::string pngOfSize(const std::string& png, unsigned width, unsigned height) {
    std::string bytes = png;
    const auto put = [&](std::size_t at, unsigned value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = char((value >> (24 - 8 * i)) & 255);
    };
    put(16, width);
    put(20, height);
    const unsigned crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 17);
    put(29, crc);
    return bytes;
}

// The JPEG's frame header (SOF0 or SOF2) rewritten to the given size.
std::string jpegOfSize(const std::string& jpeg, unsigned width, unsigned height) {
    std::string bytes = jpeg;
    for (std::size_t i = 0; i + 9 < bytes.size(); ++i) {
        if (bytes[i] == '\xFF' && (bytes[i + 1] == '\xC0' || bytes[i + 1] == '\xC2')) {
            bytes[i + 5] = char(height >> 8);
            bytes[i + 6] = char(height & 255);
            bytes[i + 7] = char(width >> 8);
            bytes[i + 8] = char(width & 255);
            return bytes;
        }
    }
    ADD_FAILURE() << "no frame header";
    return bytes;
}

// Bytes that decodeTexture must refuse, and a part of the reason it must give.
struct Refusal {
    const char* what;
    std::string bytes;
    bool tga;
    const char* error;
};

void expectRefused(const std::vector<Refusal>& cases) {
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.what);
        const TextureRead read = decodeTexture(c.bytes, c.tga);
        EXPECT_EQ(read.texture, nullptr);
        EXPECT_NE(read.error.find(c.error), std::string::npos) << read.error;
    }
}

TEST_F(TextureFile, PicturesBeyondTheLimitsAreRefusedFromTheirHeaders) {
    test_support::writePng(file("small.png"), 2, 3, kPicture);
    test_support::writeJpeg(file("small.jpg"), 2, 3, kPicture);
    const std::string png = contents(file("small.png"));
    const std::string jpeg = contents(file("small.jpg"));
    const std::string tgaHeader = std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x01\x40\x01\0\x18\0", 18);  // 16385 x 1
    expectRefused({
        {"PNG 16385 x 1", pngOfSize(png, 16385, 1), false, "PNG: "},
        {"JPEG 40000 x 25000, 10^9 texels", jpegOfSize(jpeg, 40000, 25000), false,
         "it is 40000 x 25000 texels; at most 16384 x 16384 are accepted"},
        {"JPEG 16385 x 16", jpegOfSize(jpeg, 16385, 16), false,
         "it is 16385 x 16 texels; at most 16384 x 16384 are accepted"},
        {"TGA 16385 x 1", tgaHeader, true, "TGA: it is 16385 x 1 texels; at most 16384 x 16384 are accepted"},
    });
}

// The address sanitizer reserves terabytes of address space and reports a
// failed allocation itself, so this runs without it.
#ifndef __SANITIZE_ADDRESS__

// Headers that announce 16384 x 16384 texels (768 MB of them) in files of a
// few hundred bytes: refused for the data that is not there, within an
// address space of 256 MB, in a child whose exit status says whether every
// one was refused so.
[[noreturn]] void refuseEachUnder256MB(const std::vector<Refusal>& cases) {
    const rlimit space{rlim_t(256) << 20, rlim_t(256) << 20};
    if (setrlimit(RLIMIT_AS, &space) != 0) std::_Exit(2);
    int refused = 0;
    for (const Refusal& c : cases) {
        const TextureRead read = decodeTexture(c.bytes, c.tga);
        refused += read.texture == nullptr && read.error.rfind(c.error, 0) == 0;
    }
    std::_Exit(refused == int(cases.size()) ? 0 : 1);
}

TEST_F(TextureFile, HeadersAnnouncingMoreTexelsThanTheFileHoldsCostNoMemoryForThem) {
    test_support::writePng(file("small.png"), 2, 3, kPicture);
    test_support::writePng(file("interlaced.png"), 2, 3, kPicture, PNG_COLOR_TYPE_RGB, 8, true);
    test_support::writeJpeg(file("small.jpg"), 16, 16, Texels(16 * 16 * 3, 90));
    test_support::writeJpeg(file("progressive.jpg"), 16, 16, Texels(16 * 16 * 3, 90), true);
    const std::vector<Refusal> cases = {
        {"PNG", pngOfSize(contents(file("small.png")), 16384, 16384), false, "PNG: "},
        {"interlaced PNG", pngOfSize(contents(file("interlaced.png")), 16384, 16384), false, "PNG: "},
        {"JPEG", jpegOfSize(contents(file("small.jpg")), 16384, 16384), false, "JPEG: "},
        {"progressive JPEG", jpegOfSize(contents(file("progressive.jpg")), 16384, 16384), false, "JPEG: "},
    };
    for (const Refusal& c : cases) EXPECT_LT(c.bytes.size(), 1000u) << c.what;
    expectRefused(cases);  // and refused likewise without a limit
    EXPECT_EXIT(refuseEachUnder256MB(cases), testing::ExitedWithCode(0), "");
}

#endif

TEST_F(TextureFile, DamagedOrUnknownFilesAreRefusedWithAReason) {
    test_support::writeJpeg(file("small.jpg"), 16, 16, Texels(16 * 16 * 3, 90));
    test_support::writePng(file("small.png"), 2, 3, kPicture);
    const std::string jpeg = contents(file("small.jpg"));
    const std::string png = contents(file("small.png"));
    expectRefused({
        {"truncated JPEG", jpeg.substr(0, jpeg.size() / 2), false, "JPEG: "},
        {"truncated PNG", png.substr(0, png.size() - 20), false, "PNG: "},
        {"text", "hello", false, "it is not a PNG, JPEG or TGA picture"},
        {"short TGA", std::string("\0\0\2", 3), true, "TGA: the file ends inside its 18-byte header"},
        {"TGA without its texels", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\2\0\2\0\x18\0", 18) + "abc", true,
         "TGA: the file ends inside the picture"},
        {"run-length TGA", std::string("\0\0\x0A\0\0\0\0\0\0\0\0\0\2\0\2\0\x18\0", 18), true,
         "TGA: only uncompressed 24- or 32-bit colour and 8-bit grey pictures are read (type 10, 24 bits)"},
        {"TGA of no texels", std::string("\0\0\2\0\0\0\0\0\0\0\0\0\0\0\2\0\x18\0", 18), true,
         "TGA: it holds no texels"},
    });
}

TEST_F(TextureFile, AFileThatCannotBeOpenedSaysWhy) {
    EXPECT_EQ(readTextureFile(file("missing.png").c_str()).error, "No such file or directory");
    EXPECT_EQ(readTextureFile(dir.path().c_str()).error, "it is a directory, not a regular file");
}

}  // namespace
