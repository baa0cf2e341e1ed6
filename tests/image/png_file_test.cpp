// The PNG writer against the TGA writer and against the file format: libpng
// reads back the pixels the TGA holds, top row first; the file has only the
// header, data and end chunks; its bytes follow the clamped pixels alone; and
// a write that fails is a failed check.

#include "image/png_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "tests/image/image_files_support.h"
#include "tests/support/check_capture.h"
#include "tests/support/png_decode.h"

using image_test::Bytes;
using image_test::ImageFiles;
using image_test::readFile;
using test_support::failedCheck;

namespace {

void savePNG(const Image& image, const std::string& path) {
    const std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    ASSERT_NE(file, nullptr);
    WritePNG(image, file.get());
}

// 7 x 4 pixels of every kind the clamp treats apart: in range, above 1,
// below 0, not a number; the top left corner pure red.
Image mixed() {
    Image image(7, 4);
    const float values[] = {0.0f, 0.5f, 0.999f, 1.0f, 1.7f, -0.2f, NAN, 0.25f, 1e30f, 0.0039f};
    int n = 0;
    for (int y = 0; y < image.Height(); y++)
        for (int x = 0; x < image.Width(); x++, n++)
            image.SetPixel(x, y, Vec3f(values[n % 10], values[(n + 3) % 10], values[(n + 7) % 10]));
    image.SetPixel(0, 3, Vec3f(1, 0, 0));
    return image;
}

}  // namespace

TEST_F(ImageFiles, PNGHoldsTheTGAsPixelsTheRightWayUp) {
    const Image image = mixed();
    image.SaveTGA(path("a.tga").c_str());
    savePNG(image, path("a.png"));

    const Bytes tga = readFile(path("a.tga"));
    const test_support::DecodedPNG png = test_support::decodePNG(path("a.png"));
    ASSERT_TRUE(png.ok) << png.error;
    ASSERT_EQ(png.width, 7);
    ASSERT_EQ(png.height, 4);
    ASSERT_EQ(tga.size(), 18 + png.rgb.size());
    // Both start with the top row; the TGA stores blue, green, red.
    for (std::size_t pixel = 0; pixel < 7 * 4; pixel++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(png.rgb[3 * pixel + c], tga[18 + 3 * pixel + 2 - c]) << "pixel " << pixel << " channel " << c;
    EXPECT_EQ(png.rgb[0], 255);
    EXPECT_EQ(png.rgb[1], 0);
    EXPECT_EQ(png.rgb[2], 0);
}

TEST_F(ImageFiles, PNGHasOnlyItsHeaderDataAndEndChunks) {
    Image image(300, 200);  // several rows of data, in one or more data chunks
    for (int x = 0; x < 300; x++)
        for (int y = 0; y < 200; y++) image.SetPixel(x, y, Vec3f(x / 299.0f, y / 199.0f, float((x * y) % 7) / 6));
    savePNG(image, path("b.png"));
    std::vector<std::string> names = test_support::chunkNames(path("b.png"));
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names.front(), "IHDR");
    EXPECT_EQ(names.back(), "IEND");
    for (std::size_t i = 1; i + 1 < names.size(); i++) EXPECT_EQ(names[i], "IDAT") << "chunk " << i;

    // IHDR: width and height big-endian, 8 bits, RGB, no interlacing.
    const Bytes bytes = readFile(path("b.png"));
    const Bytes header(bytes.begin() + 16, bytes.begin() + 29);
    EXPECT_EQ(header, (Bytes{0, 0, 1, 44, 0, 0, 0, 200, 8, 2, 0, 0, 0}));
}

TEST_F(ImageFiles, PNGBytesFollowTheClampedPixelsOnly) {
    Image first = mixed();
    Image second = mixed();
    // Other colours with the same bytes: 1.7 and 1 both store 255, -5 and NaN 0.
    first.SetPixel(3, 2, Vec3f(1.7f, -5, 0.5f));
    second.SetPixel(3, 2, Vec3f(1, NAN, 0.5f));
    savePNG(first, path("first.png"));
    savePNG(second, path("second.png"));
    EXPECT_EQ(readFile(path("first.png")), readFile(path("second.png")));
    second.SetPixel(3, 2, Vec3f(1, NAN, 0.51f));
    savePNG(second, path("third.png"));
    EXPECT_NE(readFile(path("first.png")), readFile(path("third.png")));
}

TEST_F(ImageFiles, AFailedPNGWriteIsAFailedCheck) {
    const std::unique_ptr<FILE, int (*)(FILE*)> full(std::fopen("/dev/full", "wb"), std::fclose);
    ASSERT_NE(full, nullptr);
    std::setvbuf(full.get(), nullptr, _IONBF, 0);  // every write reaches the device, and fails
    EXPECT_EQ(failedCheck([&] { WritePNG(mixed(), full.get()); }), "written");
}
