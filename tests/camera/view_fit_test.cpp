// The preview's fit to a scene's bounded parts, against depths worked out by
// hand: each corner's distance along the view direction, the box padded by a
// hundredth of its diagonal.

#include "camera/view_fit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct DepthCase {
    const char* what;
    FittedBox box;
    Vec3f eye, direction;
    double nearPlane, farPlane;
};

// The cube [-1, 1]^3 has diagonal 2 sqrt 3, so its padding is 0.0346410.
const FittedBox kCube{Vec3f(-1, -1, -1), Vec3f(1, 1, 1)};
const double kCubePad = 0.02 * std::sqrt(3.0);

TEST(ViewFit, TheDepthRangeHoldsThePaddedBoxWithNearAtLeastATenThousandthOfFar) {
    const DepthCase cases[] = {
        {"cube ahead", kCube, Vec3f(0, 0, 10), Vec3f(0, 0, -1), 9 - kCubePad, 11 + kCubePad},
        {"direction not of unit length", kCube, Vec3f(0, 0, 10), Vec3f(0, 0, -2), 9 - kCubePad, 11 + kCubePad},
        {"eye inside the cube", kCube, Vec3f(0, 0, 0), Vec3f(0, 0, -1), (1 + kCubePad) / 1e4, 1 + kCubePad},
        // Behind the eye: as deep as the padded cube, from a ten-thousandth of that.
        {"cube behind the eye", kCube, Vec3f(0, 0, 10), Vec3f(0, 0, 1), (2 + 2 * kCubePad) / 1e4, 2 + 2 * kCubePad},
        // A figure 170 units tall seen from 560 units: diagonal sqrt(100^2 + 170^2 + 40^2), padding 2.0124612.
        {"centimetre figure", {Vec3f(-50, 0, -20), Vec3f(50, 170, 20)}, Vec3f(0, 85, 560), Vec3f(0, 0, -1),
         560 - 20 - 2.0124612, 560 + 20 + 2.0124612},
        // Looking along x at a box as wide as the cube: the depths come from the x extent.
        {"seen along x", {Vec3f(2, -1, -1), Vec3f(4, 1, 1)}, Vec3f(0, 0, 0), Vec3f(1, 0, 0),
         2 - kCubePad, 4 + kCubePad},
        // A single point is padded by a thousandth of its distance from the origin, at least 0.001.
        {"box of no size", {Vec3f(0, 0, 0), Vec3f(0, 0, 0)}, Vec3f(0, 0, 10), Vec3f(0, 0, -1), 9.999, 10.001},
        {"box of no size far out", {Vec3f(0, 0, 5000), Vec3f(0, 0, 5000)}, Vec3f(0, 0, 5010), Vec3f(0, 0, -1), 5, 15},
    };
    for (const DepthCase& c : cases) {
        SCOPED_TRACE(c.what);
        const DepthRange range = fittedDepthRange(c.box, c.eye, c.direction);
        EXPECT_NEAR(range.nearPlane, c.nearPlane, 1e-6 * c.farPlane);
        EXPECT_NEAR(range.farPlane, c.farPlane, 1e-6 * c.farPlane);
        EXPECT_GE(range.nearPlane, range.farPlane / kMaxDepthRatio);
        EXPECT_GT(range.nearPlane, 0);
    }
}

TEST(ViewFit, ADragAcross400PixelsMovesTheCameraByTheBoxDiagonal) {
    const struct {
        const char* what;
        FittedBox box;
        double step;
    } cases[] = {
        {"cube", kCube, 2 * std::sqrt(3.0) / 400},
        {"centimetre figure", {Vec3f(-50, 0, -20), Vec3f(50, 170, 20)}, std::sqrt(40500.0) / 400},
        {"box of no size keeps the fixed step", {Vec3f(3, 3, 3), Vec3f(3, 3, 3)}, 0.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(fittedStepPerPixel(c.box), c.step, 1e-9 * c.step);
    }
}

}  // namespace
