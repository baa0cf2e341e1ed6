#pragma once
// Where the rays of a width x height image are cast: the image point, in the
// cameras' normalised coordinates, of each pixel or of each of its
// sub-samples, and a pixel's colour as the mean of its sub-samples.
//
// The shorter side spans the unit as a square image of that side does; the
// longer side runs on beyond 0 and 1 by half the difference of the sides on
// either end. `divisor` pixel steps make the unit: the ray casters use the
// shorter side less one (its first and last pixels at exactly 0 and 1),
// silhouette the shorter side itself. For a square image and one sample,
// pixel (x, y) is the point (x / divisor, y / divisor).

#include <array>
#include <cstdint>

#include "math/counter_hash.h"
#include "math/strata.h"
#include "math/vectors.h"

// The sub-samples of every pixel: `count` of them, at the centres of the
// cells of a k x k grid (count = k * k), or, jittered, each at a random point
// of its cell of the stratified layout of math/strata.h (any count).
struct SamplePattern {
    static constexpr int MAX_GRID_SIDE = 16;
    static constexpr int MAX_COUNT = MAX_GRID_SIDE * MAX_GRID_SIDE;

    int count = 1;
    bool jittered = false;

    // The k x k grid of centres.
    static SamplePattern grid(int k) { return SamplePattern{k * k, false}; }
};

class ImagePlane {
public:
    // A grid pattern has a k x k count with 1 <= k <= 16; a jittered one any
    // count from 1 to 256. divisor > 0.
    ImagePlane(int width, int height, int divisor, SamplePattern pattern);

    int sampleCount() const { return pattern.count; }

    // Grid sub-sample (i, j), 0 <= i, j < k, of pixel (x, y): the pixel
    // coordinates (x + (i + 0.5) / k - 0.5, y + (j + 0.5) / k - 0.5), then
    // (px - mx) / divisor and (py - my) / divisor with mx, my the margins of
    // the longer side, (width - height) / 2 or (height - width) / 2 (0 on the
    // shorter side), all in double and stored as floats. With one sample,
    // (0, 0) is the pixel (x, y) itself.
    Vec2f point(int x, int y, int i, int j) const { return toUnit(x + offsets[i], y + offsets[j]); }

    // Sub-sample s of pixel (x, y): grid sample (s / k, s mod k), or,
    // jittered, the point of cell s at the place `stream` gives for the image
    // point, (x + x0 + u * width - 0.5, y + y0 + v * height - 0.5) in pixel
    // coordinates, mapped as above.
    Vec2f point(int x, int y, int s, const SampleStream& stream) const {
        if (!pattern.jittered) return point(x, y, s / k, s % k);
        const Stratum cell = stratumOf(pattern.count, s);
        const Vec2f place = stream.pairFor(USE_IMAGE_POINT);
        return toUnit(x + (cell.x0 + place.x() * cell.width), y + (cell.y0 + place.y() * cell.height));
    }

    // The point of the unit square the lens takes for the sub-sample of
    // `stream`: a random point of the sub-sample's cell of the stratified
    // layout, whatever the pattern.
    Vec2f lensPoint(const SampleStream& stream) const {
        return stratumOf(pattern.count, int(stream.sampleNumber())).at(stream.pairFor(USE_LENS_POINT));
    }

    // The random numbers of sub-sample s of pixel (x, y).
    SampleStream streamOf(int x, int y, int s) const {
        return SampleStream(std::uint64_t(y) * std::uint64_t(width) + std::uint64_t(x), std::uint32_t(s));
    }

    // The mean of colorAt(point, stream) over the pixel's sub-samples, stream
    // the sub-sample's random numbers: summed in double in the order of
    // their numbers (grid: i outer, j inner), divided once by the count and
    // rounded to float. So identical samples give exactly their colour, and
    // one sample gives its colour unchanged.
    template <typename ColorAt>
    Vec3f meanColor(int x, int y, ColorAt colorAt) const {
        // -0.0 + c is c for every c, -0.0 included, so that one sample is its own mean.
        double r = -0.0, g = -0.0, b = -0.0;
        for (int s = 0; s < pattern.count; s++) {
            SampleStream stream = streamOf(x, y, s);
            const Vec3f c = colorAt(point(x, y, s, stream), stream);
            r += c.r();
            g += c.g();
            b += c.b();
        }
        const double n = double(pattern.count);
        return Vec3f(float(r / n), float(g / n), float(b / n));
    }

private:
    Vec2f toUnit(double pixelX, double pixelY) const {
        return Vec2f(float(((pixelX - 0.5) - marginX) / divisor), float(((pixelY - 0.5) - marginY) / divisor));
    }

    double marginX;
    double marginY;
    double divisor;
    int width;
    SamplePattern pattern;
    int k;  // grid: samples per side
    std::array<double, SamplePattern::MAX_GRID_SIDE> offsets{};  // grid: (i + 0.5) / k
};
