#include "camera/PerspectiveCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera_test_support.h"
#include "tests/support/check_capture.h"

namespace {

// Hand-worked direction for a camera looking along -z with up +y: the
// sideways components are the sines of the offsets (point - 0.5) * angle, the
// component along the view is cos(angle / 2), then the whole is normalised.
Vec3f sineMapped(double px, double py, double angle) {
    double x = std::sin((px - 0.5) * angle);
    double y = std::sin((py - 0.5) * angle);
    double z = -std::cos(angle / 2);
    double length = std::sqrt(x * x + y * y + z * z);
    return Vec3f(float(x / length), float(y / length), float(z / length));
}

TEST(PerspectiveCamera, ConstructorNormalisesDirectionAndUpOnly) {
    PerspectiveCamera camera(Vec3f(1, 2, 3), Vec3f(0, -4, 0), Vec3f(3, 0, 4), 0.5f);
    expectNearUlps(camera.getCenter(), Vec3f(1, 2, 3));
    expectNearUlps(camera.getDirection(), Vec3f(0, -1, 0));
    expectNearUlps(camera.getUp(), Vec3f(0.6f, 0, 0.8f));
    EXPECT_EQ(camera.getAngle(), 0.5f);
}

TEST(PerspectiveCamera, EdgeMidpointsAndQuarterPointsFollowTheSineMapping) {
    const double angle = kPi / 2;
    PerspectiveCamera camera(Vec3f(1, 2, 3), Vec3f(0, 0, -5), Vec3f(0, 0.5f, 0), float(angle));
    const double s45 = std::sin(kPi / 4), c45 = std::cos(kPi / 4);
    struct Case {
        float x, y;
        Vec3f direction;
    };
    const Case cases[] = {
        {0.5f, 0.5f, Vec3f(0, 0, -1)},
        {1, 0.5f, Vec3f(float(s45), 0, float(-c45))},  // exactly angle / 2 to the right
        {0, 0.5f, Vec3f(float(-s45), 0, float(-c45))},
        {0.5f, 1, Vec3f(0, float(s45), float(-c45))},
        {0.5f, 0, Vec3f(0, float(-s45), float(-c45))},
        {0.75f, 0.5f, sineMapped(0.75, 0.5, angle)},
        {0.25f, 0.5f, sineMapped(0.25, 0.5, angle)},
        {0.5f, 0.75f, sineMapped(0.5, 0.75, angle)},
        {0.5f, 0.25f, sineMapped(0.5, 0.25, angle)},
        {1, 1, sineMapped(1, 1, angle)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point (" << c.x << ", " << c.y << ")");
        Ray ray = camera.generateRay(Vec2f(c.x, c.y));
        expectNearUlps(ray.getOrigin(), Vec3f(1, 2, 3));
        expectNear(ray.getDirection(), c.direction, 1e-6);
    }
}

TEST(PerspectiveCamera, QuarterPointIsAbout28Point4DegreesNotThePinholes26Point6) {
    PerspectiveCamera camera(Vec3f(0, 0, 0), Vec3f(0, 0, -1), Vec3f(0, 1, 0), float(kPi / 2));
    Vec3f d = camera.generateRay(Vec2f(0.75f, 0.5f)).getDirection();
    // (sin 22.5, 0, -cos 45) normalised.
    double degrees = std::atan2(d.x(), -d.z()) * 180 / kPi;
    EXPECT_NEAR(degrees, std::atan(std::sin(kPi / 8) / std::cos(kPi / 4)) * 180 / kPi, 1e-4);
    EXPECT_NEAR(degrees, 28.42, 0.01);
}

TEST(PerspectiveCamera, RoundsOffsetsSinesAndCosineToFloat) {
    // Worked in scalars: with direction -z, up +y and H = +x each component
    // of the unnormalised direction is one rounded value.
    const float angle = 0.7f;
    PerspectiveCamera camera(Vec3f(0, 0, 0), Vec3f(0, 0, -1), Vec3f(0, 1, 0), angle);
    const float px = 0.3f, py = 0.8f;
    float sx = float(std::sin(double(float((double(px) - 0.5) * double(angle)))));
    float sy = float(std::sin(double(float((double(py) - 0.5) * double(angle)))));
    float c = float(std::cos(double(angle) / 2.0));
    float length = std::sqrt(sx * sx + sy * sy + c * c);
    Vec3f d = camera.generateRay(Vec2f(px, py)).getDirection();
    EXPECT_EQ(d.x(), sx / length);
    EXPECT_EQ(d.y(), sy / length);
    EXPECT_EQ(d.z(), -c / length);
}

TEST(PerspectiveCamera, ZeroAngleSendsEveryRayAlongTheDirection) {
    PerspectiveCamera camera(Vec3f(0, 0, 0), Vec3f(0, 0, -2), Vec3f(0, 1, 0), 0);
    const Vec2f points[] = {Vec2f(0, 0), Vec2f(1, 1), Vec2f(0.3f, 0.9f)};
    for (const Vec2f& p : points) expectNearUlps(camera.generateRay(p).getDirection(), Vec3f(0, 0, -1));
}

TEST(PerspectiveCamera, UpNotPerpendicularNarrowsTheHorizontalSpread) {
    // H has length sin 45, so the right edge midpoint is (0.5, 0, -cos 45) normalised, not 45 degrees.
    PerspectiveCamera camera(Vec3f(0, 0, 0), Vec3f(0, 0, -1), Vec3f(0, 1, -1), float(kPi / 2));
    const double c45 = std::cos(kPi / 4), length = std::sqrt(0.25 + c45 * c45);
    expectNear(camera.generateRay(Vec2f(1, 0.5f)).getDirection(), Vec3f(float(0.5 / length), 0, float(-c45 / length)),
               1e-6);
}

TEST(PerspectiveCamera, UpParallelToDirectionGivesNoHorizontalSpread) {
    PerspectiveCamera camera(Vec3f(0, 0, 0), Vec3f(0, 0, -1), Vec3f(0, 0, 3), float(kPi / 2));
    const Vec2f points[] = {Vec2f(0, 0.5f), Vec2f(1, 0.5f), Vec2f(0.5f, 0.75f)};
    for (const Vec2f& p : points) expectNear(camera.generateRay(p).getDirection(), Vec3f(0, 0, -1), 1e-6);
}

TEST(PerspectiveCamera, PrintsFiveLinesWithTheAngleInRadians) {
    PerspectiveCamera camera(Vec3f(0, 1, -0.5f), Vec3f(0, 0, -2), Vec3f(0, 3, 0), 0.5235988f);
    testing::internal::CaptureStdout();
    camera.print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Perspective Camera: \n"
              "\tCentered at: 0, 1, -0.5\n"
              "\tDirection : 0, 0, -1\n"
              "\tUp: 0, 1, 0\n"
              "\tAngle: 0.523599\n");
}

}  // namespace

// The longer side sees (longer - 1) / (shorter - 1) times the angle; from 180
// degrees on it folds back, and the size is refused, naming the widest angle
// that fits (four digits, rounded down).
TEST(PerspectiveCamera, RefusesASizeWhoseLongerSideWouldSeeHalfATurnOrMore) {
    struct Case {
        int width, height;
        double degrees;
        const char* widest;  // null: the size fits
    };
    const Case cases[] = {
        {512, 512, 179, nullptr},
        {1920, 1080, 100, nullptr},    // 1919 / 1079 * 100 = 177.8
        {1920, 1080, 120, "101.2"},    // 180 * 1079 / 1919 = 101.2089...
        {1080, 1920, 120, "101.2"},    // tall alike
        {201, 101, 89.99, nullptr},    // 200 / 100 * 89.99 = 179.98
        {201, 101, 90, "89.99"},       // exactly 180: refused, and 90 itself is not allowed
        {65535, 2, 1, "0.002746"},     // 180 / 65534 = 0.0027466...
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.degrees << " degrees");
        PerspectiveCamera camera(Vec3f(0, 0, 0), Vec3f(0, 0, -1), Vec3f(0, 1, 0), float(c.degrees * kPi / 180));
        const std::string fault = camera.sizeFault(c.width, c.height);
        if (c.widest == nullptr) {
            EXPECT_EQ(fault, "");
            continue;
        }
        EXPECT_NE(fault.find(std::to_string(c.width) + " x " + std::to_string(c.height) + " image"), std::string::npos)
            << fault;
        EXPECT_NE(fault.find(std::string("the widest angle is ") + c.widest + " degrees"), std::string::npos) << fault;
    }
    const std::string fault = PerspectiveCamera(Vec3f(0, 0, 0), Vec3f(0, 0, -1), Vec3f(0, 1, 0), float(kPi * 2 / 3))
                                  .sizeFault(1920, 1080);
    EXPECT_EQ(fault,
              "the camera's angle of 120 degrees is too wide for a 1920 x 1080 image: its longer side would span "
              "213.42 degrees and fold back on itself; at this size the widest angle is 101.2 degrees");
}

TEST(PerspectiveCamera, ARefusedSizeIsReportedAtTheCamerasPlace) {
    PerspectiveCamera camera(Vec3f(0, 0, 0), Vec3f(0, 0, -1), Vec3f(0, 1, 0), float(kPi * 2 / 3));
    camera.setSourcePosition(SourcePosition{"room.txt", 3, 1});
    testing::internal::CaptureStderr();
    const std::string expression = test_support::failedCheck([&] { camera.checkImageSize(1920, 1080); });
    const std::string reported = testing::internal::GetCapturedStderr();
    EXPECT_EQ(expression, "fault.empty()");
    EXPECT_EQ(reported.rfind("room.txt:3:1: the camera's angle of 120 degrees is too wide", 0), 0u) << reported;
    EXPECT_EQ(test_support::failedCheck([&] { camera.checkImageSize(1000, 1000); }), "");
}
