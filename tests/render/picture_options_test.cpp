// The values --size and --samples take, and the words of their refusals.

#include "programs/picture_options.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ImageSizeOption, TakesASideOrWidthByHeightInItsLimits) {
    struct Case {
        const char* text;
        int width, height;
    };
    // The cases sit on the limits: the smallest side 2, the largest side 65535, and products just
    // under 2^27. The next square, 11586, is refused in the test below.
    const Case cases[] = {
        {"512", 512, 512}, {"1920x1080", 1920, 1080}, {"1080x1920", 1080, 1920}, {"2", 2, 2},
        {"65535x2048", 65535, 2048},  // 134215680 pixels, just under 2^27
        {"11585", 11585, 11585},      // 134212225 pixels
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from zero shows that both fields are written, also when the text gives a single
        // side.
        ImageSize size{0, 0};
        EXPECT_EQ(readImageSize(c.text, size), "");
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
}

TEST(ImageSizeOption, RefusesWhatIsNoSizeOrOutsideTheLimitsAndKeepsTheOldValue) {
    const std::string rule = "--size must be W or WxH, each side a whole number from 2 to 65535, not ";
    // 65536x2 is only 131072 pixels, so it is the side limit that refuses it. The last text is too
    // large for any built-in integer and must still be refused, not wrapped into range.
    for (const char* text : {"0", "1x5", "5x1", "70000", "65536x2", "12x", "x12", "1e3", "", "x", "12x12x12", "+12",
                             "-5", "012", "12 ", " 12", "12X12", "0x0", "99999999999999999999999"}) {
        SCOPED_TRACE(text);
        ImageSize size{7, 9};
        EXPECT_EQ(readImageSize(text, size), rule + "\"" + text + "\"");
        EXPECT_EQ(size.width, 7);
        EXPECT_EQ(size.height, 9);
    }
    // Both texts below are well formed with sides in range, so only the pixel count refuses them,
    // and the message differs: 65535 * 2049 = 134281215, above 2^27 = 134217728.
    ImageSize size{7, 9};
    EXPECT_EQ(readImageSize("65535x2049", size),
              "--size \"65535x2049\" asks for 134281215 pixels; at most 134217728 are accepted");
    EXPECT_EQ(readImageSize("11586", size),
              "--size \"11586\" asks for 134235396 pixels; at most 134217728 are accepted");
    EXPECT_EQ(size.width, 7);
}

TEST(SamplesOption, TakesTheSquaresFromOneTo256) {
    for (int k = 1; k <= 16; k++) {
        SamplePattern samples;
        EXPECT_EQ(readSampleCount(std::to_string(k * k).c_str(), false, samples), "");
        EXPECT_EQ(samples.count, k * k);
        // The flag passed to the call is stored along with the count.
        EXPECT_FALSE(samples.jittered);
    }
}

TEST(SamplesOption, RefusesEveryOtherValueNamingTheAcceptedOnes) {
    const std::string rule = "--samples must be k x k for k from 1 to 16 (1, 4, 9, 16, 25, 36, 49, 64, 81, 100, 121, "
                             "144, 169, 196, 225 or 256), not ";
    // 289 is 17 * 17, a square just past the last accepted one; 016 and 16.0 equal an accepted
    // count but are not written as plain digits.
    for (const char* text : {"5", "0", "2", "289", "1024", "", "16.0", "016", "+4", "4x4", "1e2", "-1"}) {
        SCOPED_TRACE(text);
        // 9 is itself a valid count, so finding it afterwards shows that the refusal wrote
        // nothing.
        SamplePattern samples{9, false};
        EXPECT_EQ(readSampleCount(text, false, samples), rule + "\"" + text + "\"");
        EXPECT_EQ(samples.count, 9);
    }
}

// Jittered, every whole number from 1 to 256 is a count, squares or not.
TEST(SamplesOption, JitteredTakesAnyCountFromOneTo256) {
    // 2, 5, 17 and 255 are not squares and need jitter to be accepted; 1 and 256 are the ends of
    // the range.
    for (const char* text : {"1", "2", "5", "16", "17", "255", "256"}) {
        SCOPED_TRACE(text);
        SamplePattern samples;
        EXPECT_EQ(readSampleCount(text, true, samples), "");
        EXPECT_EQ(samples.count, std::stoi(text));
        EXPECT_TRUE(samples.jittered);
    }
    for (const char* text : {"0", "257", "", "016", "+4", "2.5", "-1"}) {
        SCOPED_TRACE(text);
        SamplePattern samples{9, false};
        EXPECT_EQ(readSampleCount(text, true, samples),
                  std::string("--samples with --jitter must be a whole number from 1 to 256, not \"") + text + "\"");
        EXPECT_EQ(samples.count, 9);
    }
}

}  // namespace
