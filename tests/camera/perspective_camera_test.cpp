#include "camera/PerspectiveCamera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "camera/image_plane.h"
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

// Whether the ray's half-line passes within `radius` of `centre`, in double.
bool passesWithin(const Ray& ray, const Vec3f& centre, double radius) {
    const Vec3f o = ray.getOrigin(), d = ray.getDirection();
    const double v[3] = {double(centre.x()) - o.x(), double(centre.y()) - o.y(), double(centre.z()) - o.z()};
    const double dd = double(d.x()) * d.x() + double(d.y()) * d.y() + double(d.z()) * d.z();
    const double along = std::max(0.0, (v[0] * d.x() + v[1] * d.y() + v[2] * d.z()) / dd);
    const double dv[3] = {d.x(), d.y(), d.z()};
    double gap = 0;
    for (int i = 0; i < 3; ++i) {
        const double g = v[i] - along * dv[i];
        gap += g * g;
    }
    return gap <= radius * radius;
}

TEST(PerspectiveCamera, ABallIsRefusedOnlyWhereItLiesOutsideTheView) {
    // Looking along -z, up +y, 60 degrees, a 40 x 30 image.
    const PerspectiveCamera camera(Vec3f(0, 0, 0), Vec3f(0, 0, -1), Vec3f(0, 1, 0), float(M_PI / 3));
    const PerspectiveCamera lens(Vec3f(0, 0, 0), Vec3f(0, 0, -1), Vec3f(0, 1, 0), float(M_PI / 3), 0.5f, 4);
    const PerspectiveCamera tilted(Vec3f(0, 0, 0), Vec3f(0, 0, -1), Vec3f(0, 1, 0.2f), float(M_PI / 3));
    // A 90 degree view whose up lies nearly along its direction: the
    // image's edges bend round behind the eye.
    const PerspectiveCamera folded(Vec3f(0, 0, 0), Vec3f(0, 0, -1), Vec3f(0, 0.05f, -1), float(M_PI / 2));
    const struct {
        const char* what;
        const PerspectiveCamera& camera;
        Vec3f centre;
        double radius;
        bool mayShow;
    } cases[] = {
        {"in the middle of the view", camera, Vec3f(0, 0, -5), 0.5, true},
        {"well above the view", camera, Vec3f(0, 10, -5), 0.5, false},
        {"above the view but reaching into it", camera, Vec3f(0, 10, -5), 8, true},
        {"behind the eye", camera, Vec3f(0, 0, 5), 1, false},
        {"holding the eye", camera, Vec3f(0, 0, 0.5f), 1, true},
        // The outermost sub-samples of the longer side look out at a slope
        // of sin(34 / 29 * 60 degrees - 30 degrees) / cos 30 degrees = 0.75.
        {"just inside the longer side's edge", camera, Vec3f(3.6f, 0, -5), 0.1, true},
        {"past the longer side's edge", camera, Vec3f(-4.6f, 0, -5), 0.1, false},
        {"past the shorter side's edge", camera, Vec3f(0, 3.6f, -5), 0.1, false},
        {"inside the shorter side's edge", camera, Vec3f(0, 2.4f, -5), 0.1, true},
        {"seen through a lens", lens, Vec3f(0, 0, 5), 1, true},
        {"behind the eye, with an up off perpendicular", tilted, Vec3f(0, 0, 5), 1, false},
        {"in view, with an up off perpendicular", tilted, Vec3f(0, 0, -5), 1, true},
        {"with an up nearly along the direction", folded, Vec3f(0, 0, 5), 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.camera.mayShowBall(c.centre, c.radius, 40, 30), c.mayShow);
    }
}

// Random cameras (up perpendicular or not), image sizes and balls: wherever a ball is refused, no ray
// of any jittered sub-sample of any pixel passes within its radius.
TEST(PerspectiveCamera, NoRayOfTheImageMeetsARefusedBall) {
    unsigned seed = 12345;
    const auto uniform = [&seed](double lo, double hi) {
        seed = seed * 1103515245u + 12345u;
        return lo + (hi - lo) * double((seed >> 8) & 0xffffff) / double(0xffffff);
    };
    int refused = 0, checked = 0;
    for (int round = 0; round < 300; ++round) {
        const Vec3f direction(float(uniform(-1, 1)), float(uniform(-1, 1)), float(uniform(-1, 1)));
        // Up perpendicular to the direction in half the rounds, leaning
        // towards it by any amount in the others.
        Vec3f side(float(uniform(-1, 1)), float(uniform(-1, 1)), float(uniform(-1, 1)));
        Vec3f up;
        Vec3f::Cross3(up, direction, side);
        if (round % 2 == 1) up = up + direction * float(uniform(-3, 3));
        const float scale = float(std::pow(10.0, uniform(-2, 4)));
        const Vec3f eye(float(uniform(-1, 1)) * scale, float(uniform(-1, 1)) * scale, float(uniform(-1, 1)) * scale);
        const PerspectiveCamera camera(eye, direction, up, float(uniform(0.1, 1.5)));
        const int width = int(uniform(2, 24)), height = int(uniform(2, 24));
        if (!camera.sizeFault(width, height).empty()) continue;
        const Vec3f centre = eye + Vec3f(float(uniform(-1, 1)), float(uniform(-1, 1)), float(uniform(-1, 1))) * scale;
        const double radius = uniform(0, 0.3) * scale;
        if (camera.mayShowBall(centre, radius, width, height)) continue;
        ++refused;
        const ImagePlane plane(width, height, std::min(width, height) - 1, SamplePattern{16, true});
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                plane.meanColor(x, y, [&](const Vec2f& point, const SampleStream&) {
                    ++checked;
                    EXPECT_FALSE(passesWithin(camera.generateRay(point), centre, radius))
                        << "round " << round << " pixel " << x << ", " << y;
                    return Vec3f(0, 0, 0);
                });
    }
    EXPECT_GT(refused, 50);  // the bound refuses often enough to be tested
    EXPECT_GT(checked, 10000);
}

}  // namespace
