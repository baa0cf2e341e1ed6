// What the objects send down the OpenGL pipeline, captured in feedback mode
// with a real context and compared with the tessellation worked out by hand.

#include <cmath>
#include <string>

#include "accel/Grid.h"
#include "accel/Group.h"
#include "geometry/Plane.h"
#include "geometry/Sphere.h"
#include "geometry/Transform.h"
#include "geometry/Triangle.h"
#include "math/matrix.h"
#include "shading/PhongMaterial.h"
#include "tests/preview/gl_test_support.h"

namespace {

using gltest::captureTriangles;
using gltest::captureWithNormals;
using gltest::expectNear;
using gltest::Triangles;

class Paint : public gltest::GLTest {
protected:
    PhongMaterial white{Vec3f(1, 1, 1)};
};

// The sphere's corner (i, j) on the unit sphere: latitude i of 25 bands from
// the south pole, longitude j of 50 sectors, y the polar axis.
Vec3f unitCorner(int i, int j) {
    float phi = float(i / 25.0f * 3.14159265359 - 1.570796326795);
    float theta = float(j / 50.0f * 2 * 3.14159265359);
    return Vec3f(float(std::cos(double(phi)) * std::cos(double(theta))), float(std::sin(double(phi))),
                 float(std::cos(double(phi)) * std::sin(double(theta))));
}

// Per band and sector: A C B unless in the top band, C D B unless in the bottom one.
std::vector<Vec3f> expectedSphereCorners() {
    std::vector<Vec3f> corners;
    for (int i = 0; i < 25; i++) {
        for (int j = 0; j < 50; j++) {
            Vec3f a = unitCorner(i + 1, j + 1), b = unitCorner(i + 1, j), c = unitCorner(i, j + 1),
                  d = unitCorner(i, j);
            if (i != 24) corners.insert(corners.end(), {a, c, b});
            if (i != 0) corners.insert(corners.end(), {c, d, b});
        }
    }
    return corners;
}

std::string where(size_t triangle, size_t corner) {
    return "triangle " + std::to_string(triangle) + " corner " + std::to_string(corner);
}

TEST_F(Paint, SphereIsTheSpecifiedTessellationWithRadialNormals) {
    const Vec3f center(0.1f, -0.2f, 0.3f);
    const float radius = 0.5f;
    Sphere sphere(center, radius, &white);
    Triangles triangles = captureWithNormals([&] { sphere.paint(); }, 1);

    std::vector<Vec3f> expected = expectedSphereCorners();
    ASSERT_EQ(expected.size(), 2400u * 3);
    ASSERT_EQ(triangles.size(), 2400u);
    for (size_t t = 0; t < triangles.size(); t++) {
        ASSERT_EQ(triangles[t].size(), 3u);
        for (size_t v = 0; v < 3; v++) {
            const gltest::FeedbackVertex& got = triangles[t][v];
            expectNear(got.position, expected[3 * t + v] * radius + center, 2e-6f, where(t, v));
            expectNear(got.color, expected[3 * t + v], 2e-3f, where(t, v) + " normal");
            if (::testing::Test::HasFailure()) return;  // one bad vertex is enough to read
        }
    }
}

TEST_F(Paint, SpheresFirstBandTouchesTheSouthPole) {
    Sphere sphere(Vec3f(0, 0, 0), 1, &white);
    Triangles triangles = captureTriangles([&] { sphere.paint(); }, 1.5f);
    ASSERT_FALSE(triangles.empty());
    // Triangle one of band 0, sector 0 is A C B, and C lies on the pole.
    expectNear(triangles[0][1].position, Vec3f(0, -1, 0), 1e-5f, "C");
    // A is at latitude pi/25 - pi/2 and longitude 2 pi/50.
    expectNear(triangles[0][0].position, Vec3f(0.1243449f, -0.9921147f, 0.0157084f), 1e-5f, "A");
}

struct PlaneCase {
    const char* name;
    Vec3f normal;
    float offset;
    Vec3f c1, c2, c3, c4;  // worked out by hand from b1 = n x v, b2 = n x b1
};

const PlaneCase kPlanes[] = {
    // v = (1,0,0): b1 = (0,0,-1), b2 = (-1,0,0).
    {"floor", Vec3f(0, 1, 0), -1, Vec3f(-1000, -1, -1000), Vec3f(-1000, -1, 1000), Vec3f(1000, -1, -1000),
     Vec3f(1000, -1, 1000)},
    // The normal is the x axis, so v = (0,1,0): b1 = (0,0,1), b2 = (0,-1,0).
    {"x axis", Vec3f(1, 0, 0), 2, Vec3f(2, -1000, 1000), Vec3f(2, -1000, -1000), Vec3f(2, 1000, 1000),
     Vec3f(2, 1000, -1000)},
    // Along -x v is (0,1,0) too (with (1,0,0), b1 and b2 would vanish): b1 = (0,0,-1), b2 = (0,-1,0).
    {"-x axis", Vec3f(-1, 0, 0), 2, Vec3f(-2, -1000, -1000), Vec3f(-2, -1000, 1000), Vec3f(-2, 1000, -1000),
     Vec3f(-2, 1000, 1000)},
};

// The two triangles c1 c2 c3 and c4 c3 c2, each once, wound counter-clockwise
// seen from the side the normal points to.
TEST_F(Paint, PlaneIsASquareDrawnOnceFacingItsNormal) {
    for (const PlaneCase& test : kPlanes) {
        SCOPED_TRACE(test.name);
        Plane plane(test.normal, test.offset, &white);
        Triangles triangles = captureWithNormals([&] { plane.paint(); }, 1500);
        const Vec3f order[6] = {test.c1, test.c2, test.c3, test.c4, test.c3, test.c2};
        ASSERT_EQ(triangles.size(), 2u);
        for (size_t t = 0; t < 2; t++) {
            for (size_t v = 0; v < 3; v++) {
                expectNear(triangles[t][v].position, order[3 * t + v], 2e-3f, where(t, v));
                expectNear(triangles[t][v].color, test.normal, 2e-3f, where(t, v) + " normal");
            }
            Vec3f facing;
            Vec3f::Cross3(facing, triangles[t][1].position - triangles[t][0].position,
                          triangles[t][2].position - triangles[t][0].position);
            EXPECT_GT(facing.Dot3(test.normal), 0) << "triangle " << t << " faces away from the normal";
        }
    }
}

TEST_F(Paint, TriangleSendsItsCornersInOrderWithTheFaceNormal) {
    Triangle triangle(Vec3f(0, 0, 0), Vec3f(0, 0, 1), Vec3f(0, 1, 0), &white);  // normal (-1, 0, 0)
    Triangles triangles = captureWithNormals([&] { triangle.paint(); }, 2);
    ASSERT_EQ(triangles.size(), 1u);
    const Vec3f corners[3] = {Vec3f(0, 0, 0), Vec3f(0, 0, 1), Vec3f(0, 1, 0)};
    for (size_t v = 0; v < 3; v++) {
        expectNear(triangles[0][v].position, corners[v], 2e-6f, where(0, v));
        expectNear(triangles[0][v].color, Vec3f(-1, 0, 0), 2e-3f, where(0, v) + " normal");
    }
}

TEST_F(Paint, TriangleWithCornerNormalsSendsEachCornersNormal) {
    Triangle triangle(Vec3f(0, 0, 0), Vec3f(0, 0, 1), Vec3f(0, 1, 0), &white);
    TriangleCorners corners;
    corners.normals[0] = Vec3f(-1, 0, 0);
    corners.normals[1] = Vec3f(0, 1, 0);
    corners.normals[2] = Vec3f(0, 0, 1);
    corners.hasNormals = true;
    triangle.setCorners(&corners);
    Triangles triangles = captureWithNormals([&] { triangle.paint(); }, 2);
    ASSERT_EQ(triangles.size(), 1u);
    for (size_t v = 0; v < 3; v++) expectNear(triangles[0][v].color, corners.normals[v], 2e-3f, where(0, v) + " normal");
}

TEST_F(Paint, TransformDrawsUnderItsMatrixAndRestoresTheModelView) {
    Triangle triangle(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), &white);
    Transform transform(Matrix::MakeTranslation(Vec3f(0.5f, 0, -1)) * Matrix::MakeScale(Vec3f(2, 2, 2)), &triangle);
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0, 1, 0);  // whatever was loaded before stays below the object's matrix
    Triangles triangles = captureTriangles([&] { transform.paint(); }, 4);
    ASSERT_EQ(triangles.size(), 1u);
    const Vec3f placed[3] = {Vec3f(0.5f, 1, -1), Vec3f(2.5f, 1, -1), Vec3f(0.5f, 3, -1)};
    for (size_t v = 0; v < 3; v++) expectNear(triangles[0][v].position, placed[v], 1e-5f, where(0, v));

    GLfloat modelView[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
    EXPECT_FLOAT_EQ(modelView[13], 1);  // only the translation set before
    EXPECT_FLOAT_EQ(modelView[0], 1);
}

TEST_F(Paint, GroupPaintsItsMembersInOrder) {
    Triangle first(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), &white);
    Triangle second(Vec3f(0, 0, 1), Vec3f(1, 0, 1), Vec3f(0, 1, 1), &white);
    Group group(2);
    group.addObject(&first);
    group.addObject(&second);
    Triangles triangles = captureTriangles([&] { group.paint(); }, 2);
    ASSERT_EQ(triangles.size(), 2u);
    EXPECT_NEAR(triangles[0][0].position.z(), 0, 1e-6);
    EXPECT_NEAR(triangles[1][0].position.z(), 1, 1e-6);
}

TEST_F(Paint, GridDrawsNothing) {
    Grid grid(Vec3f(-1, -1, -1), Vec3f(1, 1, 1), 2, 2, 2, &white);
    grid.rasterizeSphere(Vec3f(0, 0, 0), 1);
    EXPECT_TRUE(captureTriangles([&] { grid.paint(); }, 2).empty());
}

TEST_F(Paint, PrimitiveWithoutMaterialIsDrawnInTheDefaultMaterial) {
    PhongMaterial red(Vec3f(1, 0, 0), Vec3f(1, 1, 1), 10, Vec3f(), Vec3f(), 1);
    red.glSetMaterial();
    Triangle bare(Vec3f(0, 0, 0), Vec3f(1, 0, 0), Vec3f(0, 1, 0), nullptr);
    captureTriangles([&] { bare.paint(); }, 2);
    GLfloat diffuse[4], specular[4];
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    EXPECT_FLOAT_EQ(diffuse[0], 0.8f);
    EXPECT_FLOAT_EQ(diffuse[1], 0.8f);
    EXPECT_FLOAT_EQ(specular[0], 0);
}

}  // namespace
