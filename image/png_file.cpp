#include "image/png_file.h"

#include <png.h>
#include <zlib.h>

#include <vector>

#include "base/check.h"

namespace {

// libpng reports a failure by calling the error function, which must not
// return. It jumps back to the setjmp in encode(), whose frame holds nothing
// that needs destroying; the libpng structures are freed by their owner there.
[[noreturn]] void onError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void onWarning(png_structp, png_const_charp) {}

void writeBytes(png_structp png, png_bytep data, size_t length) {
    FILE* file = static_cast<FILE*>(png_get_io_ptr(png));
    if (std::fwrite(data, 1, length, file) != length) png_error(png, "write failed");
}
// The caller's close (or flush) reports what stays buffered.
void flushNothing(png_structp) {}

class WriteStructs {
public:
    WriteStructs() : png(png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning)) {
        if (png != nullptr) info = png_create_info_struct(png);
    }
    ~WriteStructs() { png_destroy_write_struct(&png, info != nullptr ? &info : nullptr); }
    WriteStructs(const WriteStructs&) = delete;
    WriteStructs& operator=(const WriteStructs&) = delete;

    png_structp png = nullptr;
    png_infop info = nullptr;
};

// One row of the file: the image's row y as r, g, b bytes, left to right.
void fillRow(const Image& image, int y, unsigned char* row) {
    for (int x = 0; x < image.Width(); x++) {
        const Vec3f& v = image.GetPixel(x, y);
        *row++ = ClampColorComponent(v.r());
        *row++ = ClampColorComponent(v.g());
        *row++ = ClampColorComponent(v.b());
    }
}

// The whole file through libpng; false when it reported a failure.
bool encode(png_structp png, png_infop info, const Image& image, FILE* file, unsigned char* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, file, writeBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(image.Width()), png_uint_32(image.Height()), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Fixed settings, so that the bytes do not follow the library's defaults.
    png_set_compression_level(png, 6);
    png_set_compression_mem_level(png, 8);
    png_set_compression_window_bits(png, 15);
    png_set_compression_strategy(png, Z_FILTERED);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_ALL_FILTERS);
    png_write_info(png, info);
    for (int y = image.Height() - 1; y >= 0; y--) {
        fillRow(image, y, row);
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

void WritePNG(const Image& image, FILE* file) {
    // A PNG has at least one pixel; its sides are 31-bit numbers.
    CHECK(image.Width() > 0 && image.Height() > 0);
    WriteStructs structs;
    CHECK(structs.info != nullptr);
    std::vector<unsigned char> row(3 * static_cast<std::size_t>(image.Width()));
    const bool written = encode(structs.png, structs.info, image, file, row.data());
    CHECK(written);
}
