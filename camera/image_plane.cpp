#include "camera/image_plane.h"

#include "base/check.h"

ImagePlane::ImagePlane(int width, int height, int divisor, int samplesPerSide)
    : marginX(width > height ? (double(width) - double(height)) / 2 : 0),
      marginY(height > width ? (double(height) - double(width)) / 2 : 0),
      divisor(divisor),
      k(samplesPerSide) {
    CHECK(samplesPerSide >= 1 && samplesPerSide <= MAX_SAMPLES_PER_SIDE);
    CHECK(divisor > 0);
    for (int i = 0; i < k; i++) offsets[i] = (i + 0.5) / k;
}
