// The PNG writer's side of the library call on arbitrary pixels: an image of
// up to 40 x 40 whose colours are the input's bytes read as floats (any
// float: negative, huge, infinite, not a number) is written as a PNG, read
// back by libpng, and must hold exactly the clamped bytes the TGA writer
// would store, top row first. A difference is a crash, for the fuzzer to keep.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "image/image.h"
#include "tests/support/png_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    if (size < 2) return 0;
    const int width = 1 + data[0] % 40;
    const int height = 1 + data[1] % 40;
    Image image(width, height);
    const uint8_t* colours = data + 2;
    const size_t floats = (size - 2) / sizeof(float);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            float c[3] = {0, 0, 0};
            for (int k = 0; k < 3 && floats > 0; k++)
                std::memcpy(&c[k], colours + ((size_t(y) * width + x) * 3 + k) % floats * sizeof(float), sizeof(float));
            image.SetPixel(x, y, Vec3f(c[0], c[1], c[2]));
        }
    fuzz::guarded([&] { image.SavePicture("output.png"); });

    const test_support::DecodedPNG png = test_support::decodePNG("output.png");
    if (!png.ok || png.width != width || png.height != height) std::abort();
    for (int row = 0; row < height; row++)
        for (int x = 0; x < width; x++) {
            const Vec3f& c = image.GetPixel(x, height - 1 - row);
            const unsigned char* p = &png.rgb[(size_t(row) * width + x) * 3];
            if (p[0] != ClampColorComponent(c.r()) || p[1] != ClampColorComponent(c.g()) ||
                p[2] != ClampColorComponent(c.b()))
                std::abort();
        }
    return 0;
}
