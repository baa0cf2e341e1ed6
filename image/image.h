#pragma once
// A rectangle of floating-point RGB colours, one Vec3f per pixel, row after
// row: pixel (x, y) is element y * width + x, with y = 0 the bottom row. The
// buffer stores any float unchanged; colours are clamped to bytes only when a
// file is written. Both file writers store the top row first, so a picture
// rendered with y pointing up is stored upright.
//
// An image owns its pixels alone: it can be moved (a function returning an
// image hands over the one it built) but not copied.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/source_position.h"
#include "math/vectors.h"

class Image {
public:
    // The largest image held in memory: 2^28 pixels (3 GiB of colours),
    // a 16384 x 16384 picture. Larger sizes are refused before allocating.
    static constexpr long long MAX_PIXELS = 1LL << 28;

    Image(int w, int h);
    Image(Image&& other) noexcept;
    Image& operator=(Image&& other) noexcept;
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    ~Image() = default;

    int Width() const { return width; }
    int Height() const { return height; }

    const Vec3f& GetPixel(int x, int y) const {
        CHECK(x >= 0 && x < width);
        CHECK(y >= 0 && y < height);
        return data[y * width + x];
    }
    void SetPixel(int x, int y, const Vec3f& color) {
        CHECK(x >= 0 && x < width);
        CHECK(y >= 0 && y < height);
        data[y * width + x] = color;
    }
    void SetAllPixels(const Vec3f& color);

    // Binary PPM ("P6", one comment line, "w h", "255", then RGB bytes) and
    // uncompressed 24-bit TGA (BGR bytes, top row first). The file is written
    // under a fresh temporary name in the folder of `filename` (of the file
    // it points to, for a symbolic link) and renamed into place when
    // complete, so a failed or interrupted write leaves whatever stood there
    // before and no temporary file. A folder that takes no new file is
    // reported on a line of its own, naming the file, before the check.
    void SavePPM(const char* filename) const;
    void SaveTGA(const char* filename) const;
    // An 8-bit RGB PNG (image/png_file.h), written as the other two are.
    void SavePNG(const char* filename) const;

    // The writer the name's suffix chooses: ".tga", ".png" or ".ppm". Any
    // other name is refused as SaveTGA refuses it.
    void SavePicture(const char* filename) const;

    // Where a picture name came from, for the line before a check that
    // refuses it: the name's own place, and the place and words for a name
    // that is missing (null). By default the name itself, as a whole file.
    struct NameSource {
        check::Place at;
        check::Place missingAt;
        std::string missing;
    };

    // The checks SavePicture makes on its name and folder, made before the
    // work whose result it will write: the suffix, and that a temporary file
    // can be created (it is removed again at once). Each refusal is one line,
    // then the writer's own check: a name without one of the three suffixes
    // or a missing name is said where `source` puts it, a folder that takes
    // no file on a line naming the file.
    static void CheckPictureName(const char* filename);
    static void CheckPictureName(const char* filename, const NameSource& source);

    // Read exactly the variants the writers produce.
    // `namedAt`, where known, is where the name was written, for the line
    // that says why the file cannot be opened.
    static std::unique_ptr<Image> LoadPPM(const char* filename, const SourcePosition& namedAt = {});
    static std::unique_ptr<Image> LoadTGA(const char* filename, const SourcePosition& namedAt = {});

private:
    // The pixels come from calloc: all bits zero is (0, 0, 0) in every
    // pixel, and the system hands out zeroed pages as they are first
    // written, so a big image costs nothing before its pixels are set (by
    // whichever threads set them).
    struct FreePixels {
        void operator()(Vec3f* pixels) const { std::free(pixels); }
    };
    int width;
    int height;
    std::unique_ptr<Vec3f[], FreePixels> data;
};

// c * 255 truncated toward zero, limited to 0..255; a NaN gives 0.
unsigned char ClampColorComponent(float c);

// One byte, checked: a byte that cannot be written or read stops the program.
void WriteByte(FILE* file, unsigned char b);
unsigned char ReadByte(FILE* file);
