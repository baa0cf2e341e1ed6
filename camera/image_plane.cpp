/*
 * Works out once per image the margins and grid offsets that point() later draws on.
 */
#include "camera/image_plane.h"

#include "base/check.h"

namespace {

// The side of a k x k count, or 0.
int gridSide(int count) {
    for (int k = 1; k <= SamplePattern::MAX_GRID_SIDE; k++)
        if (k * k == count) return k;
    return 0;
}

}  // namespace

ImagePlane::ImagePlane(int width, int height, int divisor, SamplePattern pattern)
    : marginX(width > height ? (double(width) - double(height)) / 2 : 0),
      marginY(height > width ? (double(height) - double(width)) / 2 : 0),
      divisor(divisor),
      width(width),
      pattern(pattern),
      k(gridSide(pattern.count)) {
    // A jittered count such as 5 leaves k at 0; point() divides by k only for grids.
    CHECK(pattern.jittered ? pattern.count >= 1 && pattern.count <= SamplePattern::MAX_COUNT : k >= 1);
    CHECK(divisor > 0);
    // k = 2 gives 0.25 and 0.75, a quarter pixel either side once toUnit subtracts 0.5.
    for (int i = 0; i < k; i++) offsets[i] = (i + 0.5) / k;
}
