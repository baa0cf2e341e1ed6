/*
 * Checks the mirroring helper on plain vectors, then the colours, weights and refraction index a
 * material reports, using PhongMaterial as the concrete class.
 */
#include "shading/Material.h"

#include <gtest/gtest.h>

#include "shading/PhongMaterial.h"
#include "shading_test_support.h"

namespace {

// The result is n * (2 * dot(v, n)) - v. For v = (0, 1, 1) and n = (0, 1, 0) the dot product is 1,
// giving (0, 2, 0) - v = (0, 1, -1). Small whole numbers keep this exact, hence the zero
// tolerance.
TEST(Mirror, ReflectsAboutTheAxisWithoutNormalising) {
    struct Case {
        Vec3f v, n, mirrored;
    };
    const Case cases[] = {
        {Vec3f(0, 1, 1), Vec3f(0, 1, 0), Vec3f(0, 1, -1)},
        {Vec3f(1, 1, 0), Vec3f(0, 1, 0), Vec3f(-1, 1, 0)},
        {Vec3f(0, 0, -1), Vec3f(0, 0, 1), Vec3f(0, 0, -1)},  // along the axis, pointing away: unchanged
        {Vec3f(0, 1, 0), Vec3f(0, 2, 0), Vec3f(0, 7, 0)},    // n * (2 * 2) - v: n is used as given
        {Vec3f(1, 0, 0), Vec3f(0, 2, 0), Vec3f(-1, 0, 0)},
    };
    for (const Case& c : cases) expectNear(Mirror(c.v, c.n), c.mirrored, 0);
}

// Reflection is (1 + 0.5 + 0) / 3 = 0.5 and transparency (0.2 + 0.4 + 0.6) / 3 = 0.4; the
// comparison allows for rounding in the sums.
TEST(Material, WeightsAreTheMeansOfTheFilterColours) {
    PhongMaterial material(Vec3f(0.1f, 0.2f, 0.3f), Vec3f(1, 1, 1), 5, Vec3f(0.2f, 0.4f, 0.6f), Vec3f(1, 0.5f, 0),
                           1.5f);
    expectNear(material.flatColor(), Vec3f(0.1f, 0.2f, 0.3f), 0);
    expectNear(material.getTransparentColor(), Vec3f(0.2f, 0.4f, 0.6f), 0);
    expectNear(material.getReflectiveColor(), Vec3f(1, 0.5f, 0), 0);
    EXPECT_FLOAT_EQ(material.reflectWeight(), 0.5f);
    EXPECT_FLOAT_EQ(material.transparency(), 0.4f);
    EXPECT_EQ(material.getIndex(), 1.5f);
}

TEST(Material, DiffuseOnlyMaterialHasNoWeightsAndIndexOne) {
    PhongMaterial material(Vec3f(0.5f, 0.25f, 1));
    expectNear(material.flatColor(), Vec3f(0.5f, 0.25f, 1), 0);
    EXPECT_EQ(material.reflectWeight(), 0.0f);
    EXPECT_EQ(material.transparency(), 0.0f);
    EXPECT_EQ(material.getIndex(), 1.0f);
}

}  // namespace
