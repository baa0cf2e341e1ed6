#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "camera/OrthographicCamera.h"
#include "camera/PerspectiveCamera.h"
#include "camera_test_support.h"
#include "math/matrix.h"

namespace {

// Both cameras move the same way; they differ only in renormalising the
// direction after a rotation.
template <typename CameraType>
class CameraMotion : public testing::Test {
protected:
    // At (0, 0, 10) looking at the origin along -z, up +y.
    CameraType camera{Vec3f(0, 0, 10), Vec3f(0, 0, -1), Vec3f(0, 1, 0), 1.0f};
};

using CameraTypes = testing::Types<OrthographicCamera, PerspectiveCamera>;
TYPED_TEST_SUITE(CameraMotion, CameraTypes);

// The angle in radians between the (not necessarily unit) direction and up = +y.
double angleFromUp(const Vec3f& d) { return std::atan2(std::hypot(d.x(), d.z()), double(d.y())); }

TYPED_TEST(CameraMotion, DollyMovesAlongTheViewDirection) {
    this->camera.dollyCamera(2);
    expectNearUlps(this->camera.getCenter(), Vec3f(0, 0, 8));
    this->camera.dollyCamera(-3);
    expectNearUlps(this->camera.getCenter(), Vec3f(0, 0, 11));
    expectNearUlps(this->camera.getDirection(), Vec3f(0, 0, -1));
}

TYPED_TEST(CameraMotion, TruckMovesRightAndScreenUp) {
    this->camera.truckCamera(1, 0);
    expectNearUlps(this->camera.getCenter(), Vec3f(1, 0, 10));
    this->camera.truckCamera(0, 1);
    expectNearUlps(this->camera.getCenter(), Vec3f(1, 1, 10));
    this->camera.truckCamera(-0.5f, -2);
    expectNearUlps(this->camera.getCenter(), Vec3f(0.5f, -1, 10));
    expectNearUlps(this->camera.getDirection(), Vec3f(0, 0, -1));
    expectNearUlps(this->camera.getUp(), Vec3f(0, 1, 0));
}

TYPED_TEST(CameraMotion, TruckOfALookingDownCameraMovesPerpendicularToTheView) {
    // direction 45 degrees below the horizon: screen up is (0, 1, -1) / sqrt 2, not up.
    TypeParam camera(Vec3f(0, 0, 0), Vec3f(0, -1, -1), Vec3f(0, 1, 0), 1.0f);
    camera.truckCamera(0, 1);
    const float h = std::sqrt(0.5f);
    expectNear(camera.getCenter(), Vec3f(0, h, -h), 1e-6);
    camera.truckCamera(2, 0);
    expectNear(camera.getCenter(), Vec3f(2, h, -h), 1e-6);
}

TYPED_TEST(CameraMotion, QuarterTurnAboutUpOrbitsTheOrigin) {
    this->camera.rotateCamera(float(kPi / 2), 0);
    expectNear(this->camera.getCenter(), Vec3f(10, 0, 0), 1e-5);
    expectNear(this->camera.getDirection(), Vec3f(-1, 0, 0), 1e-6);
    expectNearUlps(this->camera.getUp(), Vec3f(0, 1, 0));
}

TYPED_TEST(CameraMotion, TiltTowardsUpStopsAHundredthOfARadianShort) {
    // tilt pi/2 - 2 is below 0.01, so ry becomes pi/2 - 0.01.
    this->camera.rotateCamera(0, 2);
    Vec3f d = this->camera.getDirection();
    EXPECT_NEAR(angleFromUp(d), 0.01, 1e-5);
    EXPECT_NEAR(d.x(), 0, 1e-7);
    EXPECT_LT(d.z(), 0);  // still in front, not past up
    // The camera still looks at the origin from distance 10.
    expectNear(this->camera.getCenter(), d * -10, 1e-5);
}

TYPED_TEST(CameraMotion, TiltAwayFromUpStopsAt3Point13Radians) {
    // tilt pi/2 + 2 exceeds 3.13, so ry becomes pi/2 - 3.13, about -1.5592.
    this->camera.rotateCamera(0, -2);
    Vec3f d = this->camera.getDirection();
    EXPECT_NEAR(angleFromUp(d), 3.13, 1e-5);
    EXPECT_NEAR(kPi - angleFromUp(d), 0.0116, 1e-4);
    EXPECT_LT(d.z(), 0);
    expectNear(this->camera.getCenter(), d * -10, 1e-5);
}

TYPED_TEST(CameraMotion, RepeatedTiltsStopAtTheLimits) {
    // Rounding accumulates over the calls (the orthographic direction is
    // never renormalised), hence the looser tolerance.
    for (int i = 0; i < 8; ++i) this->camera.rotateCamera(0, 0.5f);
    Vec3f stopped = this->camera.getDirection();
    EXPECT_NEAR(angleFromUp(stopped), 0.01, 5e-5);
    this->camera.rotateCamera(0, 0.5f);
    expectNear(this->camera.getDirection(), stopped, 1e-5);

    for (int i = 0; i < 10; ++i) this->camera.rotateCamera(0, -0.5f);
    stopped = this->camera.getDirection();
    EXPECT_NEAR(angleFromUp(stopped), 3.13, 5e-5);
    this->camera.rotateCamera(0, -0.5f);
    expectNear(this->camera.getDirection(), stopped, 1e-5);
}

// The rotation worked through with the matrix unit: M = R(up, rx) * R(H, ry)
// applied to the direction, H = direction x up = +x here.
Vec3f rotatedDirection(float rx, float ry) {
    Matrix m = Matrix::MakeAxisRotation(Vec3f(0, 1, 0), rx);
    m *= Matrix::MakeAxisRotation(Vec3f(1, 0, 0), ry);
    Vec3f d(0, 0, -1);
    m.TransformDirection(d);
    return d;
}

TEST(CameraRotation, OnlyThePerspectiveCameraRenormalisesTheDirection) {
    const float rx = 0.4f, ry = 0.35f;
    Vec3f rotated = rotatedDirection(rx, ry);
    Vec3f normalised = rotated;
    normalised.Normalize();
    // The case is chosen so that the rotation leaves a length that is not exactly 1.
    ASSERT_NE(rotated.Length(), 1.0f);
    ASSERT_NE(rotated.x(), normalised.x());

    OrthographicCamera orthographic(Vec3f(0, 0, 10), Vec3f(0, 0, -1), Vec3f(0, 1, 0), 1.0f);
    PerspectiveCamera perspective(Vec3f(0, 0, 10), Vec3f(0, 0, -1), Vec3f(0, 1, 0), 1.0f);
    orthographic.rotateCamera(rx, ry);
    perspective.rotateCamera(rx, ry);
    for (auto [actual, expected] : {std::pair{orthographic.getDirection(), rotated},
                                    std::pair{perspective.getDirection(), normalised}})
        expectEqual(actual, expected);
}

}  // namespace
