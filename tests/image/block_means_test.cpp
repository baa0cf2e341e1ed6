// The block-mean deviation against values worked out by hand.

#include "image/block_means.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A 4 x 4 image whose 2 x 2 blocks are grey 0, 1, 0.5 and 0.5 (the last
// made of pixels 0 and 1 alternating): block means 0, 1, 0.5, 0.5, mean
// 0.5, deviations 0.5, 0.5, 0, 0: sqrt(0.5 / 4).
Image fourBlocks() {
    Image image(4, 4);
    for (int x = 0; x < 4; x++)
        for (int y = 0; y < 4; y++) {
            float v;
            if (y < 2)
                v = x < 2 ? 0.0f : 1.0f;
            else
                v = x < 2 ? 0.5f : float((x + y) % 2);
            image.SetPixel(x, y, Vec3f(v, v, v));
        }
    return image;
}

TEST(BlockMeans, TheDeviationOfTheBlocksMeans) {
    EXPECT_DOUBLE_EQ(blockMeanDeviation(fourBlocks(), 0, 4, 2), std::sqrt(0.5 / 4));
    // The lower row of blocks alone: 0 and 1.
    EXPECT_DOUBLE_EQ(blockMeanDeviation(fourBlocks(), 0, 2, 2), 0.5);
    // The upper row: two blocks of mean 0.5.
    EXPECT_DOUBLE_EQ(blockMeanDeviation(fourBlocks(), 2, 4, 2), 0);
    // Blocks of one pixel: the pixels themselves, six 0, six 1 and four 0.5:
    // mean 0.5, twelve squares of 0.25.
    EXPECT_DOUBLE_EQ(blockMeanDeviation(fourBlocks(), 0, 4, 1), std::sqrt(12 * 0.25 / 16));
    // No whole block.
    EXPECT_EQ(blockMeanDeviation(fourBlocks(), 0, 1, 2), 0);
}

TEST(BlockMeans, GreyIsTheMeanOfTheClampedComponents) {
    Image image(2, 1);
    image.SetPixel(0, 0, Vec3f(3, -1, 0.5f));  // clamped: 1, 0, 0.5: grey 0.5
    image.SetPixel(1, 0, Vec3f(0, 0, 0));
    EXPECT_DOUBLE_EQ(blockMeanDeviation(image, 0, 1, 1), 0.25);
}

}  // namespace
