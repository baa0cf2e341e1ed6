/*
 * Checks an orthographic camera by building it from hand-picked vectors and comparing its getters,
 * rays and printed text with values worked out by hand. The ray tests share one pattern: a table
 * pairs image points with expected origins, and a loop generates a ray for each point. Origins
 * follow center + H * (x - 0.5) * size + up * (y - 0.5) * size, where H is direction x up.
 */
#include "camera/OrthographicCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "camera_test_support.h"

namespace {

struct OriginCase {
    float x, y;
    Vec3f origin;
};

TEST(OrthographicCamera, ConstructorNormalisesDirectionAndUpOnly) {
    OrthographicCamera camera(Vec3f(1, 2, 3), Vec3f(0, 0, -4), Vec3f(0, 3, 4), 5);
    expectNearUlps(camera.getCenter(), Vec3f(1, 2, 3));
    expectNearUlps(camera.getDirection(), Vec3f(0, 0, -1));
    // Up has length 5, so it becomes (0, 3/5, 4/5); it keeps its lean along the view direction
    // rather than being made perpendicular.
    expectNearUlps(camera.getUp(), Vec3f(0, 0.6f, 0.8f));
    EXPECT_EQ(camera.getSize(), 5.0f);
}

TEST(OrthographicCamera, RaysStartOnTheSquareAndShareTheDirection) {
    // Non-unit direction and up: the constructor's normalisation must apply.
    OrthographicCamera camera(Vec3f(0, 0, 10), Vec3f(0, 0, -3), Vec3f(0, 2, 0), 5);
    // With size 5 the edges lie 2.5 from the center, and x = 1.5 gives (1.5 - 0.5) * 5 = 5, so
    // points are not clamped to the square.
    const OriginCase cases[] = {
        {0.5f, 0.5f, Vec3f(0, 0, 10)},       {0, 0, Vec3f(-2.5f, -2.5f, 10)},   {1, 0, Vec3f(2.5f, -2.5f, 10)},
        {0, 1, Vec3f(-2.5f, 2.5f, 10)},      {1, 1, Vec3f(2.5f, 2.5f, 10)},     {1, 0.5f, Vec3f(2.5f, 0, 10)},
        {0, 0.5f, Vec3f(-2.5f, 0, 10)},      {0.5f, 0, Vec3f(0, -2.5f, 10)},    {0.5f, 1, Vec3f(0, 2.5f, 10)},
        {1.5f, 0.5f, Vec3f(5, 0, 10)},  // outside [0, 1]: extrapolated
    };
    for (const OriginCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "point (" << c.x << ", " << c.y << ")");
        Ray ray = camera.generateRay(Vec2f(c.x, c.y));
        expectNearUlps(ray.getOrigin(), c.origin);
        expectNearUlps(ray.getDirection(), Vec3f(0, 0, -1));
    }
}

TEST(OrthographicCamera, UpNotPerpendicularShortensTheHorizontalAxis) {
    // up is 45 degrees off the view direction: H = direction x up has length sin 45.
    OrthographicCamera camera(Vec3f(0, 0, 0), Vec3f(0, 0, -1), Vec3f(0, 1, -1), 2);
    const float h = std::sqrt(0.5f);
    const OriginCase cases[] = {
        {1, 0.5f, Vec3f(h, 0, 0)},
        {0.5f, 1, Vec3f(0, h, -h)},  // the vertical axis follows up itself
        {1, 1, Vec3f(h, h, -h)},
    };
    for (const OriginCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "point (" << c.x << ", " << c.y << ")");
        // The expected values hold a rounded sqrt(0.5), so the comparison allows an absolute
        // error.
        expectNear(camera.generateRay(Vec2f(c.x, c.y)).getOrigin(), c.origin, 1e-6);
    }
}

TEST(OrthographicCamera, UpParallelToDirectionCollapsesOriginsOntoOneLine) {
    // Direction x up is zero here, so x has no effect, while y still moves the origin along up: y
    // = 1 gives z = 1 + 0.5 * 2 = 2.
    OrthographicCamera camera(Vec3f(1, 1, 1), Vec3f(0, 0, -1), Vec3f(0, 0, 2), 2);
    const OriginCase cases[] = {
        {0, 0.5f, Vec3f(1, 1, 1)},
        {1, 0.5f, Vec3f(1, 1, 1)},
        {1, 1, Vec3f(1, 1, 2)},
        {0, 0, Vec3f(1, 1, 0)},
    };
    for (const OriginCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "point (" << c.x << ", " << c.y << ")");
        Ray ray = camera.generateRay(Vec2f(c.x, c.y));
        expectNearUlps(ray.getOrigin(), c.origin);
        expectNearUlps(ray.getDirection(), Vec3f(0, 0, -1));
    }
}

TEST(OrthographicCamera, PrintsFiveLinesWithNormalisedVectors) {
    // The last center coordinate has seven digits, which shows the stream's default rounding to
    // six: 0.123457.
    OrthographicCamera camera(Vec3f(1.5f, -2, 0.1234567f), Vec3f(0, 0, -2), Vec3f(0, 3, 0), 5);
    testing::internal::CaptureStdout();
    camera.print();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Orthographic Camera: \n"
              "\tCentered at: 1.5, -2, 0.123457\n"
              "\tDirection : 0, 0, -1\n"
              "\tUp: 0, 1, 0\n"
              "\tSize: 5\n");
}

}  // namespace

TEST(OrthographicCamera, ShowsAnySize) {
    OrthographicCamera camera(Vec3f(0, 0, 10), Vec3f(0, 0, -1), Vec3f(0, 1, 0), 5);
    // The extreme ratio is tried both ways round, so a limit on either width or height alone would
    // show.
    EXPECT_EQ(camera.sizeFault(65535, 2), "");
    EXPECT_EQ(camera.sizeFault(2, 65535), "");
}
