// The image points of a W x H image and of its sub-samples, against the
// square render loop's points and values worked out by hand, and the mean of
// a pixel's samples.

#include "camera/image_plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "tests/support/check_capture.h"

namespace {

void expectSamePoint(const Vec2f& actual, const Vec2f& expected) {
    EXPECT_EQ(actual.x(), expected.x());
    EXPECT_EQ(actual.y(), expected.y());
}

// The square render loop's point: x / (n - 1), divided in double, stored as float.
Vec2f squarePoint(int n, int x, int y) { return Vec2f(float(x / double(n - 1)), float(y / double(n - 1))); }

TEST(ImagePlane, ASquareImageWithOneSampleIsTheSquareRenderLoopsPoints) {
    for (int n : {2, 300, 512}) {
        SCOPED_TRACE(n);
        const ImagePlane plane(n, n, n - 1, SamplePattern::grid(1));
        for (int x = 0; x < n; x++)
            for (int y = 0; y < n; y += 7) expectSamePoint(plane.point(x, y, 0, 0), squarePoint(n, x, y));
        expectSamePoint(plane.point(n - 1, n - 1, 0, 0), Vec2f(1, 1));
    }
}

TEST(ImagePlane, SilhouettesDivisorGivesItsPointsIOverTheSize) {
    const ImagePlane plane(512, 512, 512, SamplePattern::grid(1));
    for (int i = 0; i < 512; i++)
        expectSamePoint(plane.point(i, 511 - i, 0, 0), Vec2f(float(i) / 512, float(511 - i) / 512));
}

// With an even difference of the sides, the longer side's middle pixels are
// the square image's pixels, bit for bit; the margins run beyond 0 and 1.
TEST(ImagePlane, TheMiddleOfALongerSideIsTheSquareOfTheShorterSide) {
    const ImagePlane wide(1920, 1080, 1079, SamplePattern::grid(1));
    const ImagePlane tall(1080, 1920, 1079, SamplePattern::grid(1));
    for (int a = 0; a < 1080; a += 3) {
        for (int b = 0; b < 1080; b += 5) {
            expectSamePoint(wide.point(a + 420, b, 0, 0), squarePoint(1080, a, b));
            expectSamePoint(tall.point(a, b + 420, 0, 0), squarePoint(1080, a, b));
        }
    }
    expectSamePoint(wide.point(0, 0, 0, 0), Vec2f(float(-420 / 1079.0), 0));
    expectSamePoint(wide.point(1919, 1079, 0, 0), Vec2f(float(1499 / 1079.0), 1));
    expectSamePoint(tall.point(1079, 0, 0, 0), Vec2f(1, float(-420 / 1079.0)));
}

TEST(ImagePlane, AnOddDifferenceOfTheSidesPutsTheCentreBetweenTwoPixels) {
    const ImagePlane plane(5, 2, 1, SamplePattern::grid(1));  // margin 1.5 on either end
    const float expected[5] = {-1.5f, -0.5f, 0.5f, 1.5f, 2.5f};
    for (int x = 0; x < 5; x++) expectSamePoint(plane.point(x, 1, 0, 0), Vec2f(expected[x], 1));
    const ImagePlane silhouette(2, 5, 2, SamplePattern::grid(1));  // divisor the shorter side: margin 1.5 in halves
    expectSamePoint(silhouette.point(1, 0, 0, 0), Vec2f(0.5f, -0.75f));
    expectSamePoint(silhouette.point(0, 4, 0, 0), Vec2f(0, 1.25f));
}

// Sub-sample (i, j) sits at (x + (i + 0.5) / k - 0.5, y + (j + 0.5) / k - 0.5)
// in pixel coordinates: k x k evenly spread points around the pixel's own.
TEST(ImagePlane, SubSamplesSpreadEvenlyAroundThePixel) {
    const ImagePlane two(3, 3, 2, SamplePattern::grid(2));  // one pixel is half the unit
    expectSamePoint(two.point(0, 0, 0, 0), Vec2f(-0.125f, -0.125f));
    expectSamePoint(two.point(0, 0, 1, 0), Vec2f(0.125f, -0.125f));
    expectSamePoint(two.point(2, 1, 1, 1), Vec2f(1.125f, 0.625f));
    const ImagePlane four(2, 2, 1, SamplePattern::grid(4));
    const float along[4] = {-0.375f, -0.125f, 0.125f, 0.375f};
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) expectSamePoint(four.point(1, 0, i, j), Vec2f(1 + along[i], along[j]));
    // Three samples a side: thirds, computed in double and stored as float.
    const ImagePlane three(4, 2, 1, SamplePattern::grid(3));  // margin 1
    expectSamePoint(three.point(1, 1, 0, 2), Vec2f(float(((1 + 0.5 / 3) - 0.5) - 1), float((1 + 2.5 / 3) - 0.5)));
}

TEST(ImagePlane, SamplesPerSideAreOneToSixteen) {
    EXPECT_EQ(test_support::failedCheck([] { ImagePlane(4, 4, 3, SamplePattern::grid(16)); }), "");
    EXPECT_NE(test_support::failedCheck([] { ImagePlane(4, 4, 3, SamplePattern::grid(0)); }), "");
    EXPECT_NE(test_support::failedCheck([] { ImagePlane(4, 4, 3, SamplePattern::grid(17)); }), "");
}

TEST(ImagePlane, TheMeanVisitsTheSamplesIOuterJInner) {
    const ImagePlane plane(8, 8, 7, SamplePattern::grid(3));
    std::vector<std::pair<float, float>> visited;
    plane.meanColor(2, 5, [&](const Vec2f& p, const SampleStream&) {
        visited.emplace_back(p.x(), p.y());
        return Vec3f(0, 0, 0);
    });
    ASSERT_EQ(visited.size(), 9u);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            const Vec2f expected = plane.point(2, 5, i, j);
            EXPECT_EQ(visited[3 * i + j], std::make_pair(expected.x(), expected.y())) << i << " " << j;
        }
}

// Bit-identical samples keep their colour, whatever k: a float sum would not
// (0.1f added 256 times in float and divided is not 0.1f).
TEST(ImagePlane, IdenticalSamplesKeepTheirColourExactly) {
    const Vec3f colours[] = {Vec3f(0.1f, 0.7f, 0.3333333f), Vec3f(1e-30f, 123.456f, -0.2f), Vec3f(0.999f, 1, 0)};
    for (int k = 1; k <= 16; k++) {
        const ImagePlane plane(4, 4, 3, SamplePattern::grid(k));
        for (const Vec3f& c : colours) {
            const Vec3f mean = plane.meanColor(1, 1, [&](const Vec2f&, const SampleStream&) { return c; });
            EXPECT_EQ(mean.r(), c.r()) << k;
            EXPECT_EQ(mean.g(), c.g()) << k;
            EXPECT_EQ(mean.b(), c.b()) << k;
        }
    }
    float floatSum = 0;
    for (int n = 0; n < 256; n++) floatSum += 0.1f;
    EXPECT_NE(floatSum / 256, 0.1f);
}

TEST(ImagePlane, OneSampleIsItsOwnMeanEvenNegativeZeroAndNaN) {
    const ImagePlane plane(4, 4, 3, SamplePattern::grid(1));
    const Vec3f mean =
        plane.meanColor(0, 0, [](const Vec2f&, const SampleStream&) { return Vec3f(-0.0f, NAN, INFINITY); });
    EXPECT_TRUE(mean.r() == 0 && std::signbit(mean.r()));
    EXPECT_TRUE(std::isnan(mean.g()));
    EXPECT_EQ(mean.b(), INFINITY);
}

TEST(ImagePlane, TheMeanIsTheDoubleSumDividedOnceAndRoundedToFloat) {
    const ImagePlane plane(4, 4, 3, SamplePattern::grid(2));
    const float samples[4] = {1.0f, 3e-8f, 0.1f, 0.7f};
    int n = 0;
    const Vec3f mean = plane.meanColor(0, 0, [&](const Vec2f&, const SampleStream&) {
        const float s = samples[n++];
        return Vec3f(s, 1 - s, 0.25f);
    });
    const double r = ((double(1.0f) + double(3e-8f)) + double(0.1f)) + double(0.7f);
    const double g = ((double(1 - 1.0f) + double(1 - 3e-8f)) + double(1 - 0.1f)) + double(1 - 0.7f);
    EXPECT_EQ(mean.r(), float(r / 4));
    EXPECT_EQ(mean.g(), float(g / 4));
    EXPECT_EQ(mean.b(), 0.25f);
}

// Jittered, sub-sample s lies within its cell of the layout (a k x k count:
// within the grid cell around the grid sample), at the place its pixel's
// stream gives; the same pixel gives the same points, another pixel others.
TEST(ImagePlane, JitteredSamplesLieInTheirCellsAtTheStreamsPlace) {
    for (int count : {1, 4, 5, 16, 17, 256}) {
        SCOPED_TRACE(count);
        const ImagePlane plane(9, 9, 8, SamplePattern{count, true});
        for (int s = 0; s < count; s++) {
            const SampleStream stream = plane.streamOf(3, 6, s);
            const Vec2f p = plane.point(3, 6, s, stream);
            const Stratum cell = stratumOf(count, s);
            // Back to pixel coordinates: x + cell place - 0.5, over a divisor of 8.
            const double px = p.x() * 8.0 - 3 + 0.5, py = p.y() * 8.0 - 6 + 0.5;
            EXPECT_GE(px, cell.x0 - 1e-6);
            EXPECT_LE(px, cell.x0 + cell.width + 1e-6);
            EXPECT_GE(py, cell.y0 - 1e-6);
            EXPECT_LE(py, cell.y0 + cell.height + 1e-6);
            const Vec2f place = stream.pairFor(USE_IMAGE_POINT);
            EXPECT_NEAR(px, cell.x0 + place.x() * cell.width, 1e-5);
            expectSamePoint(plane.point(3, 6, s, plane.streamOf(3, 6, s)), p);
        }
    }
    const ImagePlane plane(9, 9, 8, SamplePattern{4, true});
    int alike = 0;
    for (int s = 0; s < 4; s++) {
        const Vec2f here = plane.point(3, 6, s, plane.streamOf(3, 6, s));
        const Vec2f there = plane.point(4, 6, s, plane.streamOf(4, 6, s));
        if (here.x() + 1.0f / 8 == there.x() && here.y() == there.y()) alike++;
    }
    EXPECT_EQ(alike, 0);
}

TEST(ImagePlane, AGridPatternIgnoresTheStream) {
    const ImagePlane plane(8, 8, 7, SamplePattern::grid(3));
    for (int s = 0; s < 9; s++)
        expectSamePoint(plane.point(2, 5, s, plane.streamOf(2, 5, s)), plane.point(2, 5, s / 3, s % 3));
}

TEST(ImagePlane, TheStreamsNumberThePixelsRowByRowAndTheSamplesInOrder) {
    const ImagePlane plane(10, 4, 3, SamplePattern{7, true});
    const SampleStream stream = plane.streamOf(3, 2, 5);
    const SampleStream expected(2 * 10 + 3, 5);
    EXPECT_EQ(stream.pairFor(USE_LENS_POINT).x(), expected.pairFor(USE_LENS_POINT).x());
    EXPECT_EQ(stream.sampleNumber(), 5u);
}

TEST(ImagePlane, JitteredCountsAreOneTo256) {
    EXPECT_EQ(test_support::failedCheck([] { ImagePlane(4, 4, 3, SamplePattern{256, true}); }), "");
    EXPECT_EQ(test_support::failedCheck([] { ImagePlane(4, 4, 3, SamplePattern{7, true}); }), "");
    EXPECT_NE(test_support::failedCheck([] { ImagePlane(4, 4, 3, SamplePattern{7, false}); }), "");
    EXPECT_NE(test_support::failedCheck([] { ImagePlane(4, 4, 3, SamplePattern{0, true}); }), "");
    EXPECT_NE(test_support::failedCheck([] { ImagePlane(4, 4, 3, SamplePattern{257, true}); }), "");
}

}  // namespace
