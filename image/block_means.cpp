/*
 * Averages grey over whole tiles, then measures the spread of those averages in two passes, mean
 * first, squared deviations second.
 */
#include "image/block_means.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/check.h"

namespace {

double grey(const Vec3f& c) {
    // A NaN counts as 0, since std::max keeps its first argument when the comparison fails.
    const auto clamped = [](float v) { return std::min(1.0, std::max(0.0, double(v))); };
    return (clamped(c.r()) + clamped(c.g()) + clamped(c.b())) / 3;
}

}  // namespace

double blockMeanDeviation(const Image& image, int rowFrom, int rowTo, int n) {
    CHECK(n >= 1 && rowFrom >= 0 && rowTo <= image.Height());
    std::vector<double> means;
    // Rows [0, 10) with n = 4 give blocks at 0 and 4; rows 8 and 9 are left out.
    for (int y0 = rowFrom; y0 + n <= rowTo; y0 += n) {
        for (int x0 = 0; x0 + n <= image.Width(); x0 += n) {
            double sum = 0;
            for (int y = y0; y < y0 + n; y++)
                for (int x = x0; x < x0 + n; x++) sum += grey(image.GetPixel(x, y));
            means.push_back(sum / (double(n) * n));
        }
    }
    // Without this, the mean would be 0 / 0.
    if (means.empty()) return 0;
    double mean = 0;
    for (double m : means) mean += m;
    mean /= double(means.size());
    double squares = 0;
    for (double m : means) squares += (m - mean) * (m - mean);
    return std::sqrt(squares / double(means.size()));
}
