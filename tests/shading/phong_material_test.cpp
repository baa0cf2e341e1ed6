#include "shading/PhongMaterial.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>

#include "shading_test_support.h"

namespace {

// Every case shades the point (0, 0, 0) with normal +z.
struct ShadeCase {
    const char* name;
    Vec3f rayDirection;  // of the ray being shaded, arriving at the point
    Vec3f dirToLight;
    Vec3f lightColor;
    Vec3f diffuse, specular;
    float exponent;
    Vec3f expected;
};

TEST(PhongMaterial, ShadeAddsUnclampedDiffuseAndMirroredSpecular) {
    const ShadeCase cases[] = {
        // d = -1, R = (0, 0, -1) points away from the eye: s = -1, no highlight.
        {"light behind the surface", Vec3f(0, 0, -1), Vec3f(0, 0, -1), Vec3f(1, 1, 1), Vec3f(0.5f, 0.25f, 1),
         Vec3f(1, 1, 1), 10, Vec3f(-0.5f, -0.25f, -1)},
        // d = 0.8; R = (0, -0.6, 0.8); V = (0, 0, 1) (the ray's length does not matter), s = 0.8,
        // s^2 = 0.64: diffuse (0.5, 0.5, 0.25) * 0.8 plus specular (1, 0.5, 0) * 0.64, not clamped.
        {"highlight, exponent 2", Vec3f(0, 0, -2), Vec3f(0, 0.6f, 0.8f), Vec3f(1, 1, 0.5f), Vec3f(0.5f, 0.5f, 0.5f),
         Vec3f(1, 0.5f, 0), 2, Vec3f(1.04f, 0.72f, 0.2f)},
        // As above with exponent 0.5: s^0.5 = sqrt(0.8).
        {"highlight, exponent 0.5", Vec3f(0, 0, -2), Vec3f(0, 0.6f, 0.8f), Vec3f(1, 1, 0.5f), Vec3f(0.5f, 0.5f, 0.5f),
         Vec3f(1, 0.5f, 0), 0.5f,
         Vec3f(0.4f + std::sqrt(0.8f), 0.4f + 0.5f * std::sqrt(0.8f), 0.2f)},
        // Grazing light: d = 0 and R = (-1, 0, 0) is perpendicular to V, s = 0: no highlight even
        // though 0^0 would be 1.
        {"s exactly zero", Vec3f(0, 0, -1), Vec3f(1, 0, 0), Vec3f(1, 1, 1), Vec3f(1, 1, 1), Vec3f(1, 1, 1), 0,
         Vec3f(0, 0, 0)},
        // Viewed along the mirrored direction: s = 1, the full specular colour.
        {"looking into the reflection", Vec3f(0, 0.6f, -0.8f), Vec3f(0, 0.6f, 0.8f), Vec3f(1, 1, 1),
         Vec3f(0, 0, 0), Vec3f(0.25f, 0.5f, 0.75f), 50, Vec3f(0.25f, 0.5f, 0.75f)},
    };
    for (const ShadeCase& c : cases) {
        SCOPED_TRACE(c.name);
        PhongMaterial material(c.diffuse, c.specular, c.exponent, Vec3f(), Vec3f(), 1);
        Hit hit = hitAt(Vec3f(0, 0, 0), Vec3f(0, 0, 1), &material);
        expectNear(material.shade(Ray(c.rayDirection, Vec3f(0, 0, 5)), &hit, c.dirToLight, c.lightColor), c.expected);
    }
}

TEST(PhongMaterial, DiffuseOnlyMaterialGivesTheDiffuseTermAlone) {
    PhongMaterial material(Vec3f(0.5f, 0.25f, 1));
    Hit hit = hitAt(Vec3f(0, 0, 0), Vec3f(0, 0, 1), &material);
    // s = 1 here, so any specular colour would show.
    Vec3f color = material.shade(Ray(Vec3f(0, 0.6f, -0.8f), Vec3f(0, 0, 5)), &hit, Vec3f(0, 0.6f, 0.8f),
                                 Vec3f(1, 1, 1));
    expectNear(color, Vec3f(0.4f, 0.2f, 0.8f));
}

const char kDiffuseOnlyText[] =
    "Phong Material: \n"
    "~~~~~~\n"
    "\tDiffuse: 0.500000 0.250000 1.000000\n"
    "\tTransparent: 0.000000 0.000000 0.000000\n"
    "\tReflective: 0.000000 0.000000 0.000000\n"
    "\tIndex of refraction : 1\n"
    "\tSpecular: 0.000000 0.000000 0.000000\n"
    "\tExponent: 1\n"
    "~~~~~~\n";

TEST(PhongMaterial, PrintsEachFieldOnItsOwnLine) {
    struct Case {
        const char* name;
        PhongMaterial material;
        const char* text;
    };
    const Case cases[] = {
        {"diffuse colour only", PhongMaterial(Vec3f(0.5f, 0.25f, 1)), kDiffuseOnlyText},
        {"every field",
         PhongMaterial(Vec3f(0.1f, 0.2f, 0.3f), Vec3f(1, 0.9f, 0.8f), 20.5f, Vec3f(0.4f, 0.5f, 0.6f),
                       Vec3f(0.7f, 0.75f, 0.125f), 1.3333333f),
         "Phong Material: \n"
         "~~~~~~\n"
         "\tDiffuse: 0.100000 0.200000 0.300000\n"
         "\tTransparent: 0.400000 0.500000 0.600000\n"
         "\tReflective: 0.700000 0.750000 0.125000\n"
         "\tIndex of refraction : 1.33333\n"
         "\tSpecular: 1.000000 0.900000 0.800000\n"
         "\tExponent: 20.5\n"
         "~~~~~~\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStdout();
        c.material.print();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
    }
}

// Runs print in a child whose standard output is a pipe and whose C++
// streams are not synchronised with C output, so each has its own buffer:
// the lines only come out in order if print flushes each side in turn.
std::string printThroughUnsynchronisedStreams(const PhongMaterial& material) {
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    std::fflush(stdout);
    std::cout.flush();
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        close(fds[1]);
        std::ios::sync_with_stdio(false);
        material.print();
        std::cout.flush();
        std::fflush(stdout);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, size_t(n));
    close(fds[0]);
    waitpid(child, nullptr, 0);
    return text;
}

TEST(PhongMaterial, PrintKeepsStreamAndCOutputInOrderThroughAPipe) {
    EXPECT_EQ(printThroughUnsynchronisedStreams(PhongMaterial(Vec3f(0.5f, 0.25f, 1))), kDiffuseOnlyText);
}

}  // namespace
