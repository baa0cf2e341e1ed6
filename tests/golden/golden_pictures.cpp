// The golden-output test's picture tool: what a picture file holds, as
// pixels, whatever its kind, and the properties its new cases must show
// before their digests are trusted.
//
//   golden_pictures pixels <file>                 the pixels as a binary PPM on stdout
//   golden_pictures crop <file> <x> <y> <w> <h>   the w x h pixels from column x, row y
//                                                 (counted from the top left), alike
//   golden_pictures agree-where-even <one> <many> every pixel of <one> whose eight
//                                                 neighbours have its colour is the same
//                                                 in <many>, and some other pixel differs
//
// Files end in .tga, .ppm or .png; a PNG is decoded by libpng. Exit status 0
// when the command did its work or the property holds, 1 otherwise, with a
// line on standard error.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/file_suffix.h"
#include "image/image.h"
#include "tests/support/png_decode.h"

namespace {

// The picture as rows of r, g, b bytes from the top.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb;

    const unsigned char* at(int x, int row) const { return &rgb[(std::size_t(row) * width + x) * 3]; }
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "golden_pictures: %s\n", what.c_str());
    std::exit(1);
}

Picture fromImage(const Image& image) {
    Picture picture{image.Width(), image.Height(), {}};
    for (int row = 0; row < image.Height(); row++)
        for (int x = 0; x < image.Width(); x++) {
            const Vec3f& c = image.GetPixel(x, image.Height() - 1 - row);
            for (float v : {c.r(), c.g(), c.b()}) picture.rgb.push_back(ClampColorComponent(v));
        }
    return picture;
}

Picture load(const char* file) {
    if (endsWith(file, ".tga")) return fromImage(*Image::LoadTGA(file));
    if (endsWith(file, ".ppm")) return fromImage(*Image::LoadPPM(file));
    if (!endsWith(file, ".png")) fail(std::string("not a picture name: ") + file);
    test_support::DecodedPNG png = test_support::decodePNG(file);
    if (!png.ok) fail(std::string(file) + ": " + png.error);
    return Picture{png.width, png.height, std::move(png.rgb)};
}

void writePPM(const Picture& picture) {
    std::printf("P6\n%d %d\n255\n", picture.width, picture.height);
    std::fwrite(picture.rgb.data(), 1, picture.rgb.size(), stdout);
}

Picture crop(const Picture& picture, int x0, int row0, int width, int height) {
    if (x0 < 0 || row0 < 0 || width < 1 || height < 1 || x0 + width > picture.width || row0 + height > picture.height)
        fail("the crop lies outside the picture");
    Picture part{width, height, {}};
    for (int row = row0; row < row0 + height; row++)
        part.rgb.insert(part.rgb.end(), picture.at(x0, row), picture.at(x0 + width - 1, row) + 3);
    return part;
}

bool sameColor(const unsigned char* a, const unsigned char* b) { return std::memcmp(a, b, 3) == 0; }

// A pixel whose eight neighbours share its colour in a one-sample picture of
// flat colours with round edges many pixels wide: its sub-samples, within
// half a pixel of it, all see the surface it sees. (A corner sharper than a
// pixel could poke in between the neighbours unseen.)
bool even(const Picture& picture, int x, int row) {
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            if (!sameColor(picture.at(x + dx, row + dy), picture.at(x, row))) return false;
    return true;
}

int agreeWhereEven(const Picture& one, const Picture& many) {
    if (one.width != many.width || one.height != many.height) fail("the pictures differ in size");
    long evenPixels = 0, elsewhereDiffering = 0;
    for (int row = 1; row + 1 < one.height; row++)
        for (int x = 1; x + 1 < one.width; x++) {
            const bool same = sameColor(one.at(x, row), many.at(x, row));
            if (!even(one, x, row)) {
                elsewhereDiffering += same ? 0 : 1;
                continue;
            }
            evenPixels++;
            if (!same) fail("pixel " + std::to_string(x) + ", row " + std::to_string(row) +
                            " has identical samples but not the one sample's colour");
        }
    if (evenPixels == 0 || elsewhereDiffering == 0) fail("the pictures show nothing to compare");
    std::printf("%ld even pixels agree; %ld pixels at edges differ\n", evenPixels, elsewhereDiffering);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "pixels" && argc == 3) {
        writePPM(load(argv[2]));
        return 0;
    }
    if (command == "crop" && argc == 7) {
        writePPM(crop(load(argv[2]), std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), std::atoi(argv[6])));
        return 0;
    }
    if (command == "agree-where-even" && argc == 4) return agreeWhereEven(load(argv[2]), load(argv[3]));
    fail("usage: golden_pictures pixels <file> | crop <file> <x> <y> <w> <h> | agree-where-even <one> <many>");
}
