// Jittered samples remove the moire of an even grid: on the chequered floor
// of examples/soft_light/horizon.txt, the 8 x 8 block means of the band below
// the horizon where the checks are smaller than a pixel vary at most 0.6
// times as much with --jitter --samples 16 as with --samples 16.

#include <gtest/gtest.h>

#include <cmath>

#include "image/block_means.h"
#include "programs/render.h"
#include "scene/scene_parser.h"

namespace {

TEST(JitterMoire, JitteredSamplesVaryLessThanTheGridBlockByBlockBelowTheHorizon) {
    SceneParser scene(RT_SOURCE_DIR "/examples/soft_light/horizon.txt", Stage::Lumen);
    const int side = 768;
    // The camera looks level from 1.5 above the floor, so a row r pixels
    // below the horizon looks down at the angle r p, p = angle / (side - 1)
    // the angle of a pixel, and sees the floor at the distance 1.5 / (r p);
    // a check of depth 1 there is about (r p)^2 / 1.5 high, less than a
    // pixel for r < sqrt(1.5 / p). The horizon is at row (side - 1) / 2.
    const double pixelAngle = 40 * 3.14159265358979323846 / 180 / (side - 1);
    const int band = int(std::sqrt(1.5 / pixelAngle)) / 8 * 8;
    ASSERT_EQ(band, 40);
    const int horizon = side / 2;
    const RenderLoopSettings loop{2, false};
    const ImageSize size{side, side};
    const Image grid = render(PictureSettings(size, SamplePattern::grid(4)), &scene, 0, rayTrace, loop);
    const Image jittered = render(PictureSettings(size, SamplePattern{16, true}), &scene, 0, rayTrace, loop);
    const double gridDeviation = blockMeanDeviation(grid, horizon - band, horizon, 8);
    const double jitteredDeviation = blockMeanDeviation(jittered, horizon - band, horizon, 8);
    EXPECT_GT(gridDeviation, 0.01);  // there is a moire to remove
    EXPECT_LE(jitteredDeviation, 0.6 * gridDeviation) << gridDeviation << " " << jitteredDeviation;
}

}  // namespace
