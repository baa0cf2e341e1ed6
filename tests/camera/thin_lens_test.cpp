// The perspective camera's thin lens: without an aperture it is the pinhole
// camera bit for bit; with one, every ray of an image point starts on the
// lens disk and passes through the point where the pinhole ray meets the
// plane of focus.

#include <gtest/gtest.h>

#include <cmath>

#include "camera/PerspectiveCamera.h"
#include "camera_test_support.h"
#include "tests/support/stdout_capture.h"

namespace {

const Vec2f kImagePoints[] = {Vec2f(0.5f, 0.5f), Vec2f(0, 0), Vec2f(1, 0.25f), Vec2f(0.3f, 0.9f)};
const Vec2f kLensPoints[] = {Vec2f(0.5f, 0.5f), Vec2f(0, 0), Vec2f(0.99f, 0.01f), Vec2f(0.2f, 0.7f), Vec2f(1, 1)};

void expectSameRay(const Ray& actual, const Ray& expected) {
    expectEqual(actual.getOrigin(), expected.getOrigin());
    expectEqual(actual.getDirection(), expected.getDirection());
}

TEST(ThinLens, ApertureZeroIsThePinholeCameraForEveryLensPoint) {
    const PerspectiveCamera pinhole(Vec3f(1, 2, 3), Vec3f(0.2f, 0, -1), Vec3f(0, 1, 0), 0.7f);
    const PerspectiveCamera closed(Vec3f(1, 2, 3), Vec3f(0.2f, 0, -1), Vec3f(0, 1, 0), 0.7f, 0, 5);
    EXPECT_FALSE(pinhole.hasAperture());
    EXPECT_FALSE(closed.hasAperture());
    for (const Vec2f& point : kImagePoints)
        for (const Vec2f& lens : kLensPoints) {
            expectSameRay(closed.generateSampleRay(point, lens), pinhole.generateRay(point));
            expectSameRay(closed.generateRay(point), pinhole.generateRay(point));
        }
    EXPECT_EQ(test_support::capturedStdout([&] { closed.print(); }),
              test_support::capturedStdout([&] { pinhole.print(); }));
}

TEST(ThinLens, EveryLensRayStartsOnTheLensAndMeetsTheFocusPoint) {
    const Vec3f eye(1, 2, 3), view(0, 0, -1);
    const float aperture = 0.8f, focus = 6;
    const PerspectiveCamera lensed(eye, view, Vec3f(0, 1, 0), 0.9f, aperture, focus);
    const PerspectiveCamera pinhole(eye, view, Vec3f(0, 1, 0), 0.9f);
    ASSERT_TRUE(lensed.hasAperture());
    for (const Vec2f& point : kImagePoints) {
        const Vec3f d = pinhole.generateRay(point).getDirection();
        const Vec3f focusPoint = eye + d * (focus / d.Dot3(view));
        for (const Vec2f& lens : kLensPoints) {
            const Ray ray = lensed.generateSampleRay(point, lens);
            const Vec3f fromEye = ray.getOrigin() - eye;
            EXPECT_NEAR(fromEye.Dot3(view), 0, 1e-6);             // in the lens plane
            EXPECT_LE(fromEye.Length(), aperture / 2 + 1e-6);     // within the disk
            EXPECT_NEAR(ray.getDirection().Length(), 1, 1e-6);
            // Where the ray reaches the plane of focus.
            const float t = (focus - fromEye.Dot3(view)) / ray.getDirection().Dot3(view);
            expectNear(ray.getOrigin() + ray.getDirection() * t, focusPoint, 2e-5);
        }
    }
    // The lens's centre is the eye, looking along the pinhole ray.
    const Ray central = lensed.generateSampleRay(Vec2f(0.3f, 0.9f), Vec2f(0.5f, 0.5f));
    expectEqual(central.getOrigin(), eye);
    expectNear(central.getDirection(), pinhole.generateRay(Vec2f(0.3f, 0.9f)).getDirection(), 1e-6);
    // The lens's rim, at the middle of the square's right edge: half the aperture to the right.
    expectNear(lensed.generateSampleRay(Vec2f(0.5f, 0.5f), Vec2f(1, 0.5f)).getOrigin(), Vec3f(1.4f, 2, 3), 1e-6);
}

// Up not perpendicular to the view: the lens still lies across the view direction.
TEST(ThinLens, TheLensIsPerpendicularToTheViewEvenWhereUpIsNot) {
    const Vec3f view(0, 0, -1);
    const PerspectiveCamera lensed(Vec3f(0, 0, 0), view, Vec3f(0, 1, 1), 0.9f, 2, 3);
    for (const Vec2f& lens : kLensPoints)
        EXPECT_NEAR(lensed.generateSampleRay(Vec2f(0.5f, 0.5f), lens).getOrigin().Dot3(view), 0, 1e-6);
}

// Up tilted 45 degrees back from the view and an angle of 170: the top
// edge's pinhole ray points away from the plane of focus, and stays the
// pinhole's ray; the middle's goes through the lens.
TEST(ThinLens, ARayThatNeverReachesThePlaneOfFocusStaysThePinholes) {
    const PerspectiveCamera lensed(Vec3f(0, 0, 0), Vec3f(0, 0, -1), Vec3f(0, 1, 1), 170 * float(kPi) / 180, 1, 3);
    const PerspectiveCamera pinhole(Vec3f(0, 0, 0), Vec3f(0, 0, -1), Vec3f(0, 1, 1), 170 * float(kPi) / 180);
    const Vec2f top(0.5f, 1), middle(0.5f, 0.5f);
    ASSERT_LE(pinhole.generateRay(top).getDirection().Dot3(Vec3f(0, 0, -1)), 0);
    expectSameRay(lensed.generateSampleRay(top, Vec2f(0.9f, 0.1f)), pinhole.generateRay(top));
    EXPECT_NE(lensed.generateSampleRay(middle, Vec2f(0.9f, 0.1f)).getOrigin().x(), 0);
}

TEST(ThinLens, PrintAddsTheLensOnlyWithAnAperture) {
    const PerspectiveCamera lensed(Vec3f(0, 0, 5), Vec3f(0, 0, -1), Vec3f(0, 1, 0), 0.5f, 0.25f, 4);
    const PerspectiveCamera pinhole(Vec3f(0, 0, 5), Vec3f(0, 0, -1), Vec3f(0, 1, 0), 0.5f);
    EXPECT_EQ(test_support::capturedStdout([&] { lensed.print(); }),
              test_support::capturedStdout([&] { pinhole.print(); }) + "\tAperture: 0.25\n\tFocus distance: 4\n");
}

}  // namespace
