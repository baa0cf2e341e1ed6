#pragma once
// Where the rays of a width x height image are cast: the image point, in the
// cameras' normalised coordinates, of each pixel or of each of its k x k
// sub-samples, and a pixel's colour as the mean of its sub-samples.
//
// The shorter side spans the unit as a square image of that side does; the
// longer side runs on beyond 0 and 1 by half the difference of the sides on
// either end. `divisor` pixel steps make the unit: the ray casters use the
// shorter side less one (its first and last pixels at exactly 0 and 1),
// silhouette the shorter side itself. For a square image and one sample,
// pixel (x, y) is the point (x / divisor, y / divisor).

#include <array>

#include "math/vectors.h"

class ImagePlane {
public:
    static constexpr int MAX_SAMPLES_PER_SIDE = 16;

    // 1 <= samplesPerSide <= MAX_SAMPLES_PER_SIDE, divisor > 0.
    ImagePlane(int width, int height, int divisor, int samplesPerSide);

    int samplesPerSide() const { return k; }

    // Sub-sample (i, j), 0 <= i, j < k, of pixel (x, y): the pixel
    // coordinates (x + (i + 0.5) / k - 0.5, y + (j + 0.5) / k - 0.5), then
    // (px - mx) / divisor and (py - my) / divisor with mx, my the margins of
    // the longer side, (width - height) / 2 or (height - width) / 2 (0 on the
    // shorter side), all in double and stored as floats. With one sample,
    // (0, 0) is the pixel (x, y) itself.
    Vec2f point(int x, int y, int i, int j) const {
        const double px = (x + offsets[i]) - 0.5;
        const double py = (y + offsets[j]) - 0.5;
        return Vec2f(float((px - marginX) / divisor), float((py - marginY) / divisor));
    }

    // The mean of colorAt(point) over the pixel's k x k sub-samples: summed
    // in double, i outer and j inner, divided once by k * k and rounded to
    // float. So k^2 bit-identical samples give exactly their colour, and one
    // sample gives its colour unchanged.
    template <typename ColorAt>
    Vec3f meanColor(int x, int y, ColorAt colorAt) const {
        // -0.0 + c is c for every c, -0.0 included, so that one sample is its own mean.
        double r = -0.0, g = -0.0, b = -0.0;
        for (int i = 0; i < k; i++) {
            for (int j = 0; j < k; j++) {
                const Vec3f c = colorAt(point(x, y, i, j));
                r += c.r();
                g += c.g();
                b += c.b();
            }
        }
        const double n = double(k) * double(k);
        return Vec3f(float(r / n), float(g / n), float(b / n));
    }

private:
    double marginX;
    double marginY;
    double divisor;
    int k;
    std::array<double, MAX_SAMPLES_PER_SIDE> offsets{};  // (i + 0.5) / k
};
