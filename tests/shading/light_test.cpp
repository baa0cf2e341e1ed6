/*
 * Checks what the two kinds of light report and print, through shared pointers to the base class
 * so that every call is a virtual one. The first test asks a light for the direction, colour and
 * distance seen from a point. The second compares the printed text character for character.
 */
#include "shading/light.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>

#include "shading_test_support.h"

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// The direction runs from the point to the light at unit length. A directional light set to (0, 0,
// -2) gives (0, 0, 1); a point light at (1, 2, 3) seen from (4, 6, 3) has offset (-3, -4, 0),
// length 5, so (-0.6, -0.8, 0).
TEST(Light, GetIlluminationWritesDirectionColourAndDistance) {
    struct Case {
        const char* name;
        std::shared_ptr<Light> light;
        Vec3f point;
        Vec3f dir;
        float distance;
    };
    const Vec3f color(1, 0.5f, 0.25f);
    const Case cases[] = {
        {"directional, non-unit direction", std::make_shared<DirectionalLight>(Vec3f(0, 0, -2), color), Vec3f(0, 0, 0),
         Vec3f(0, 0, 1), kInfinity},
        {"directional, the point does not matter", std::make_shared<DirectionalLight>(Vec3f(0, 0, -2), color),
         Vec3f(5, -3, 2), Vec3f(0, 0, 1), kInfinity},
        {"directional, zero direction stays zero", std::make_shared<DirectionalLight>(Vec3f(0, 0, 0), color),
         Vec3f(1, 1, 1), Vec3f(0, 0, 0), kInfinity},
        {"point light above", std::make_shared<PointLight>(Vec3f(0, 5, 0), color), Vec3f(0, 1, 0), Vec3f(0, 1, 0), 4},
        {"point light, 3-4-5", std::make_shared<PointLight>(Vec3f(1, 2, 3), color), Vec3f(4, 6, 3),
         Vec3f(-0.6f, -0.8f, 0), 5},
        {"point light at the point itself", std::make_shared<PointLight>(Vec3f(2, 3, 4), color), Vec3f(2, 3, 4),
         Vec3f(0, 0, 0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These starting values match no expected result, so an output left unwritten fails even
        // where zero is expected.
        Vec3f dir(9, 9, 9), col(9, 9, 9);
        float distance = -1;
        c.light->getIllumination(c.point, dir, col, distance);
        expectNear(dir, c.dir);
        expectNear(col, color, 0);
        EXPECT_EQ(distance, c.distance);
    }
}

// The direction is printed normalised but not reversed: (3, 0, 4) becomes (0.6, 0, 0.8). Numbers
// carry six significant digits, so 0.1234567 shows as 0.123457.
TEST(Light, PrintsOneLineWithCommaSeparatedComponents) {
    struct Case {
        std::shared_ptr<Light> light;
        const char* text;
    };
    const Case cases[] = {
        {std::make_shared<DirectionalLight>(Vec3f(0, 0, -2), Vec3f(1, 1, 1)),
         "Directional Light: dir=(0,0,-1) color=(1,1,1)\n"},
        {std::make_shared<DirectionalLight>(Vec3f(3, 0, 4), Vec3f(0.1234567f, 0.5f, 0)),
         "Directional Light: dir=(0.6,0,0.8) color=(0.123457,0.5,0)\n"},
        {std::make_shared<PointLight>(Vec3f(0, 5, 0), Vec3f(1, 1, 1)), "Point Light:  pos=(0,5,0) color=(1,1,1)\n"},
        {std::make_shared<PointLight>(Vec3f(-1.5f, 1e-7f, 250000), Vec3f(0.2f, 0.4f, 0.6f)),
         "Point Light:  pos=(-1.5,1e-07,250000) color=(0.2,0.4,0.6)\n"},
    };
    for (const Case& c : cases) {
        testing::internal::CaptureStdout();
        c.light->print();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
    }
}

}  // namespace
