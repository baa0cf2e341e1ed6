/*
 * Pins down how an image stores colours, which sizes and pixel indices it accepts, and the exact
 * bytes its TGA and PPM writers and loaders exchange. Colours stay as unclamped floats in memory
 * and become bytes only on saving, so many expectations here are truncated values such as 127 for
 * 0.5. Refusals are tested by the text of the check that fails, as returned by failedCheck, so
 * rewording a check in the image code breaks these tests. The file tests work in the ImageFiles
 * fixture's fresh directory, where a listing can show that a refused save left nothing behind.
 */
#include "image/image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/image/image_files_support.h"
#include "tests/support/check_capture.h"

using image_test::Bytes;
using image_test::grey;
using image_test::ImageFiles;
using image_test::namesIn;
using image_test::readFile;
using image_test::writeFile;
using test_support::failedCheck;

// Truncation, not rounding: 0.999 * 255 = 254.7 gives 254, and 0.0039 * 255 = 0.99 gives 0. The
// huge and infinite inputs need limiting before the conversion to int, which is undefined for
// values out of range. NaN fails every ordered comparison, so the order of the tests in the clamp
// decides whether it ends at 0.
TEST(ClampColorComponent, TruncatesTheScaledValueAndLimitsItToAByte) {
    struct Case {
        float c;
        int expected;
    } cases[] = {
        {1.0f, 255}, {0.999f, 254}, {0.5f, 127},   {0.0039f, 0}, {-0.2f, 0},       {-1e30f, 0},
        {1.7f, 255}, {1e30f, 255},  {INFINITY, 255}, {-INFINITY, 0}, {NAN, 0}, {0.0f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(ClampColorComponent(c.c), c.expected) << c.c;
}

TEST(Image, NewImageIsBlackAndStoresColoursUnclamped) {
    Image image(3, 2);
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.GetPixel(2, 1).r(), 0);
    // One component below 0 and two above 1: clamping in SetPixel would lose them.
    image.SetPixel(2, 1, Vec3f(-1, 2.5f, 7));
    EXPECT_EQ(image.GetPixel(2, 1).g(), 2.5f);
    EXPECT_EQ(image.GetPixel(1, 1).g(), 0);
}

TEST(Image, RefusesMorePixelsThanItHoldsInMemory) {
    // One column more than 16384 x 16384, 268451840 pixels in all.
    EXPECT_EQ(failedCheck([] { Image(16385, 16384); }), "static_cast<long long>(w) * h <= MAX_PIXELS");
    // The product 4294836225 does not fit in 32 bits; wrapped to a signed int it would be -131071
    // and pass the limit, hence the long long in the check.
    EXPECT_EQ(failedCheck([] { Image(65535, 65535); }), "static_cast<long long>(w) * h <= MAX_PIXELS");
}

TEST(Image, MovingHandsOverThePixels) {
    Image image(2, 2);
    image.SetPixel(1, 1, Vec3f(1, 0, 0));
    Image moved(std::move(image));
    EXPECT_EQ(moved.Width(), 2);
    EXPECT_EQ(moved.GetPixel(1, 1).r(), 1);
    // The target starts smaller than the source, so the assignment has to take over the size along
    // with the pixels: (1, 1) lies outside a 1 x 1 image.
    Image assigned(1, 1);
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Height(), 2);
    EXPECT_EQ(assigned.GetPixel(1, 1).r(), 1);
}

TEST_F(ImageFiles, PixelIndicesOutsideTheImageFailTheirChecks) {
    Image image(4, 3);
    // Index 4 is the first one past a width of 4. The far corner (3, 2) must still pass, which
    // failedCheck reports as an empty string.
    EXPECT_EQ(failedCheck([&] { image.SetPixel(4, 0, Vec3f()); }), "x >= 0 && x < width");
    EXPECT_EQ(failedCheck([&] { image.GetPixel(0, -1); }), "y >= 0 && y < height");
    EXPECT_EQ(failedCheck([&] { image.SetPixel(3, 2, Vec3f(1, 1, 1)); }), "");
}

TEST_F(ImageFiles, SaveTGAWritesTheHeaderThenBlueGreenRed) {
    Image image(2, 1);
    image.SetPixel(0, 0, Vec3f(1, 0, 0));
    image.SetPixel(1, 0, Vec3f(0, 0, 1));
    image.SaveTGA(path("two.tga").c_str());
    // Eighteen header bytes, then the red pixel as 0, 0, 255 and the blue one as 255, 0, 0.
    EXPECT_EQ(readFile(path("two.tga")),
              (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, 24, 32, 0, 0, 255, 255, 0, 0}));
}

TEST_F(ImageFiles, SaveTGASizesAreLittleEndianSixteenBits) {
    Image(300, 300).SaveTGA(path("big.tga").c_str());
    Bytes bytes = readFile(path("big.tga"));
    ASSERT_EQ(bytes.size(), 18u + 300 * 300 * 3);
    // Bytes 12 to 15 hold width and height, low byte first: 300 = 1 * 256 + 44 gives 44, 1. A size
    // below 256 would not show the byte order.
    EXPECT_EQ(Bytes(bytes.begin() + 12, bytes.begin() + 16), (Bytes{44, 1, 44, 1}));
}

TEST_F(ImageFiles, BothWritersStoreTheTopRowFirst) {
    Image image(1, 2);
    // y counts upwards, so y = 1 is the top row of this column and its colour must come before the
    // black pixel in both files.
    image.SetPixel(0, 1, Vec3f(1, 0.5f, 0));
    image.SaveTGA(path("column.tga").c_str());
    image.SavePPM(path("column.ppm").c_str());
    EXPECT_EQ(readFile(path("column.tga")),
              (Bytes{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2, 0, 24, 32, 0, 127, 255, 0, 0, 0}));
    std::string header = "P6\n# Creator: Image::SavePPM()\n1 2\n255\n";
    Bytes expected(header.begin(), header.end());
    expected.insert(expected.end(), {255, 127, 0, 0, 0, 0});
    EXPECT_EQ(readFile(path("column.ppm")), expected);
}

TEST_F(ImageFiles, SavePPMWritesFourHeaderLinesAndThreeBytesPerPixel) {
    Image(2, 2).SavePPM(path("square.ppm").c_str());
    std::string header = "P6\n# Creator: Image::SavePPM()\n2 2\n255\n";
    Bytes expected(header.begin(), header.end());
    // Padding with zeros stands for the black pixels: 2 * 2 * 3 = 12 bytes.
    expected.resize(header.size() + 12, 0);
    EXPECT_EQ(readFile(path("square.ppm")), expected);
}

// A loaded component is its stored byte over 255, not the colour that was set: 0.5 is saved as 127
// and returns as 127 / 255. The comparisons are exact, so the loaders must divide in float as the
// expectations do.
TEST_F(ImageFiles, SavedColoursComeBackAsTheirClampedBytes) {
    Image image(3, 2);
    image.SetPixel(0, 0, Vec3f(0.5f, 1.7f, -0.2f));
    image.SetPixel(2, 1, Vec3f(0.2f, 0.4f, 0.999f));
    image.SaveTGA(path("colours.tga").c_str());
    image.SavePPM(path("colours.ppm").c_str());
    for (const auto& loaded : {Image::LoadTGA(path("colours.tga").c_str()), Image::LoadPPM(path("colours.ppm").c_str())}) {
        ASSERT_EQ(loaded->Width(), 3);
        ASSERT_EQ(loaded->Height(), 2);
        EXPECT_EQ(loaded->GetPixel(0, 0).r(), 127 / 255.0f);
        EXPECT_EQ(loaded->GetPixel(0, 0).g(), 1);
        EXPECT_EQ(loaded->GetPixel(0, 0).b(), 0);
        EXPECT_EQ(loaded->GetPixel(2, 1).r(), 51 / 255.0f);
        EXPECT_EQ(loaded->GetPixel(2, 1).g(), 102 / 255.0f);
        EXPECT_EQ(loaded->GetPixel(2, 1).b(), 254 / 255.0f);
    }
}

// Loaded bytes are truncated a second time here, so a byte b read as b / 255 must not scale to
// just below b, or it would drop by one. Red follows x (bytes 0, 63, 127, 191, 255) and green
// follows y, so a flipped or transposed load would also show.
TEST_F(ImageFiles, LoadTGAReproducesTheFileItWasWrittenFrom) {
    Image image(5, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) image.SetPixel(x, y, Vec3f(x / 4.0f, y / 2.0f, 0.3f));
    image.SaveTGA(path("first.tga").c_str());
    Image::LoadTGA(path("first.tga").c_str())->SaveTGA(path("second.tga").c_str());
    EXPECT_EQ(readFile(path("first.tga")), readFile(path("second.tga")));
}

TEST_F(ImageFiles, LoadTGARefusesEveryOtherLayout) {
    Image(2, 2).SaveTGA(path("good.tga").c_str());
    const Bytes good = readFile(path("good.tga"));
    struct Case {
        int byte;  // -1: cut the last pixel byte off
        unsigned char value;
        const char* expression;
    } cases[] = {
        {17, 0, "tmp == 32"},   // stored bottom-up
        {17, 40, "tmp == 32"},  // 8 alpha bits
        {2, 10, "tmp == 2"},    // run-length compressed
        {2, 1, "tmp == 2"},     // colour-mapped
        {16, 32, "tmp == 24"},  // 32 bits per pixel
        {0, 4, "tmp == 0"},     // an image ID field
        {1, 1, "tmp == 0"},     // a colour map
        {9, 1, "tmp == 0"},     // a y origin
        {-1, 0, "success == 1"},
        {13, 255, "success == 1"},  // a header announcing 65280 columns the file does not hold
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that a single changed byte is what the named check
        // refuses.
        Bytes bytes = good;
        if (c.byte < 0) bytes.pop_back();
        else bytes[c.byte] = c.value;
        writeFile(path("bad.tga"), bytes);
        EXPECT_EQ(failedCheck([&] { Image::LoadTGA(path("bad.tga").c_str()); }), c.expression) << c.byte;
    }
}

// Header lines are taken by position: with a second comment, that comment stands where the size
// belongs and "1 1" where 255 is expected. The contents are built from C strings, which end at a
// zero byte, so the sample pixel bytes avoid zero.
TEST_F(ImageFiles, LoadPPMRefusesAnyOtherHeaderAndShortPixelData) {
    struct Case {
        std::string contents;
        const char* expression;
    } cases[] = {
        {"P3\n# c\n1 1\n255\n\x01\x02\x03", "strstr(tmp,\"P6\")"},
        {"P6\n1 1\n255\n\x01\x02\x03", "tmp[0] == '#'"},
        {"P6\n# c\n# d\n1 1\n255\n\x01\x02\x03", "strstr(tmp,\"255\")"},
        {"P6\n# c\n1 1\n127\n\x01\x02\x03", "strstr(tmp,\"255\")"},
        {"P6\n# c\n2 1\n255\n\x01\x02\x03\x04\x05", "success == 1"},  // a byte missing at the end
        {"P6\n# c\n2 1\n255\n", "success == 1"},
        {"P6\n# c\n-2 1\n255\n", "w >= 0 && h >= 0"},
        // A header asking for more pixels than the file holds allocates nothing.
        {"P6\n# c\n2000000000 2000000000\n255\n", "success == 1"},
        {"", "strstr(tmp,\"P6\")"},
    };
    for (const Case& c : cases) {
        writeFile(path("bad.ppm"), c.contents);
        EXPECT_EQ(failedCheck([&] { Image::LoadPPM(path("bad.ppm").c_str()); }), std::string(c.expression))
            << c.contents;
    }
}

// Zero columns make zero pixels whatever the height, so the pixel limit lets this through. A
// loader looping over the rows would still go round two billion times; no assertion measures that,
// only the running time shows it.
TEST_F(ImageFiles, AnEmptyImageClaimingTwoBillionRowsLoadsAtOnce) {
    writeFile(path("rows.ppm"), std::string("P6\n# c\n0 2147483647\n255\n"));
    auto image = Image::LoadPPM(path("rows.ppm").c_str());
    EXPECT_EQ(image->Width(), 0);
    EXPECT_EQ(image->Height(), 2147483647);
}

// The size line does not start with a number, so both sizes stay 0. The 255 in it does not count
// as the maximum value, which is read from the next line.
TEST_F(ImageFiles, LoadPPMWithAnUnreadableSizeLineGivesAnEmptyImage) {
    writeFile(path("empty.ppm"), std::string("P6\n# c\nsize 255\n255\n"));
    auto image = Image::LoadPPM(path("empty.ppm").c_str());
    EXPECT_EQ(image->Width(), 0);
    EXPECT_EQ(image->Height(), 0);
}

// The name is checked for null, then for its suffix, and only then is the file opened. The bare
// name "tga" is shorter than the four-character suffix, so looking at its last four characters
// without checking the length would read before its start.
TEST_F(ImageFiles, FileNamesAreCheckedBeforeAnythingIsOpened) {
    Image image(1, 1);
    struct Case {
        std::function<void()> action;
        const char* expression;
    } cases[] = {
        {[&] { image.SaveTGA(nullptr); }, "filename != NULL"},
        {[&] { image.SaveTGA(path("upper.TGA").c_str()); }, "!strcmp(ext,\".tga\")"},
        {[&] { image.SaveTGA("tga"); }, "!strcmp(ext,\".tga\")"},
        {[&] { image.SavePPM(path("wrong.tga").c_str()); }, "!strcmp(ext,\".ppm\")"},
        {[&] { Image::LoadPPM(nullptr); }, "filename != NULL"},
        {[&] { Image::LoadTGA(path("wrong.ppm").c_str()); }, "!strcmp(ext,\".tga\")"},
        {[&] { Image::LoadTGA(path("missing.tga").c_str()); }, "file != NULL"},
        {[&] { Image::LoadPPM(path("missing.ppm").c_str()); }, "file != NULL"},
        {[&] { image.SaveTGA(path("no/such/dir.tga").c_str()); }, "file != NULL"},
    };
    for (const Case& c : cases) EXPECT_EQ(failedCheck(c.action), c.expression);
    EXPECT_TRUE(namesIn(dir).empty());
}

// The loaders open as every reader does: a folder is refused before it is
// read, and a refusal is said on a line of its own, at the place that named
// the file where one is known.
TEST_F(ImageFiles, LoadersSayWhyAFileCannotBeOpened) {
    // On Linux fopen opens a directory for reading without complaint and only the read fails, so
    // this refusal needs a look at the file type.
    std::filesystem::create_directory(path("folder.tga"));
    const struct {
        std::function<void()> load;
        std::string line;
        const char* loader;  // the function the check report names
    } cases[] = {
        {[&] { Image::LoadTGA(path("folder.tga").c_str()); },
         path("folder.tga") + ": cannot open the file: it is a directory, not a regular file\n", ": LoadTGA: "},
        {[&] { Image::LoadPPM(path("missing.ppm").c_str(), SourcePosition{"scene.txt", 4, 21}); },
         "scene.txt:4:21: cannot open \"" + path("missing.ppm") + "\": No such file or directory\n", ": LoadPPM: "},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(failedCheck(c.load), "file != NULL");
        const std::string err = testing::internal::GetCapturedStderr();
        // With no newline in the output, npos + 1 wraps to 0 and the comparison fails on an empty
        // string instead of throwing.
        EXPECT_EQ(err.substr(0, err.find('\n') + 1), c.line);
        EXPECT_NE(err.find(c.loader), std::string::npos) << err;
    }
}

TEST_F(ImageFiles, SaveTGARefusesSizesTheHeaderCannotHoldBeforeWriting) {
    // 65536 needs 17 bits and would be stored as 0 in the 16-bit field. The image itself is small
    // enough to construct, so it is the save that refuses.
    EXPECT_EQ(failedCheck([&] { Image(65536, 1).SaveTGA(path("wide.tga").c_str()); }),
              "width <= 65535 && height <= 65535");
    EXPECT_EQ(failedCheck([&] { Image(1, 65536).SaveTGA(path("high.tga").c_str()); }),
              "width <= 65535 && height <= 65535");
    EXPECT_TRUE(namesIn(dir).empty());
}

TEST_F(ImageFiles, SavingReplacesAnExistingFileAndLeavesNothingElse) {
    writeFile(path("picture.tga"), std::string("old contents"));
    grey().SaveTGA(path("picture.tga").c_str());
    // 18 + 100 * 100 * 3 bytes: the new picture alone, with nothing of the old contents.
    EXPECT_EQ(readFile(path("picture.tga")).size(), 30018u);
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"picture.tga"});
}
