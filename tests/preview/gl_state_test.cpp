// The cameras', lights' and materials' OpenGL side, read back from a real
// context: projection and model-view matrices, light and material values.

#include <cmath>

#include "camera/OrthographicCamera.h"
#include "camera/PerspectiveCamera.h"
#include "shading/Checkerboard.h"
#include "shading/PhongMaterial.h"
#include "shading/area_light.h"
#include "shading/light.h"
#include "tests/preview/gl_test_support.h"

namespace {

using GLState = gltest::GLTest;

// The matrix OpenGL holds for `which`, column by column.
std::vector<double> matrix(GLenum which) {
    // glGetDoublev writes sixteen values without checking the room, so the vector is sized first.
    // Element 4 * c + r is column c, row r, which puts a translation at 12 to 14.
    std::vector<double> m(16);
    glGetDoublev(which, m.data());
    return m;
}

// glOrtho(l, r, b, t, 0.5, 40): scales 2/(r-l), 2/(t-b), -2/39.5; z offset -40.5/39.5.
struct OrthoCase {
    int w, h;
    // Half the extents of the visible box: r - l is 2 * halfWidth, so the x scale 2/(r-l) is 1 /
    // halfWidth.
    double halfWidth, halfHeight;
};

TEST_F(GLState, OrthographicProjectionSpansSizeOnTheLongerSide) {
    // With size 5 the longer side spans 5 units and the shorter its share: at 400 x 200 the height
    // is 5 * 200 / 400 = 2.5, so the halves are 2.5 and 1.25. The square window is the boundary
    // between the two cases.
    const OrthoCase cases[] = {{400, 200, 2.5, 1.25}, {200, 400, 1.25, 2.5}, {400, 400, 2.5, 2.5}};
    OrthographicCamera camera(Vec3f(0, 0, 10), Vec3f(0, 0, -1), Vec3f(0, 1, 0), 5);
    for (const OrthoCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        glMatrixMode(GL_MODELVIEW);  // glInit selects the projection itself
        camera.glInit(c.w, c.h);
        GLint mode;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_PROJECTION);
        std::vector<double> m = matrix(GL_PROJECTION_MATRIX);
        const double expected[16] = {1 / c.halfWidth, 0, 0, 0, 0, 1 / c.halfHeight, 0, 0,
                                     0, 0, -2 / 39.5, 0, 0, 0, -40.5 / 39.5, 1};
        for (int k = 0; k < 16; k++) EXPECT_NEAR(m[k], expected[k], 1e-6) << "element " << k;
    }
}

// gluPerspective(fovy, aspect, 0.5, 40) with f = cot(fovy / 2). For angle
// pi/4 stored as a float and 3.14159 for pi, fovy is 45.0000393 degrees:
// f = 2.4142112, not cot(22.5 degrees) = 2.4142136.
TEST_F(GLState, PerspectiveProjectionTakesTheAngleWith3_14159ForPi) {
    struct Case {
        int w, h;
        double aspect;
    };
    const Case cases[] = {{400, 400, 1}, {400, 200, 2}, {200, 400, 0.5}};
    // Written out as a number so that the test does not repeat the camera's own arithmetic. The
    // two values of f above differ by about 2.4e-6, hence the tolerance of 2e-7 below: it tells
    // them apart even in the x scale, where aspect 2 halves the difference.
    const double f = 2.4142112227724786;
    PerspectiveCamera camera(Vec3f(0, 0, 10), Vec3f(0, 0, -1), Vec3f(0, 1, 0), float(M_PI / 4));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        camera.glInit(c.w, c.h);
        std::vector<double> m = matrix(GL_PROJECTION_MATRIX);
        // The third column holds (far + near) / (near - far) and the -1 that makes w the distance
        // ahead of the eye; the last holds 2 * far * near / (near - far).
        const double expected[16] = {f / c.aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, 40.5 / -39.5, -1,
                                     0, 0, 2 * 40 * 0.5 / -39.5, 0};
        for (int k = 0; k < 16; k++) EXPECT_NEAR(m[k], expected[k], 2e-7) << "element " << k;
    }
}

// A camera at (10, 0, 0) looking at the origin with up y: the view's right
// is -z, so world +z lands on the left, and the origin 10 units ahead.
TEST_F(GLState, BothCamerasPlaceTheEyeAtTheirCenterLookingAlongTheirDirection) {
    OrthographicCamera ortho(Vec3f(10, 0, 0), Vec3f(-1, 0, 0), Vec3f(0, 1, 0), 5);
    PerspectiveCamera perspective(Vec3f(10, 0, 0), Vec3f(-1, 0, 0), Vec3f(0, 1, 0), 1);
    // The casts give both list elements one type, without which the loop could not deduce the
    // list.
    for (Camera* camera : {static_cast<Camera*>(&ortho), static_cast<Camera*>(&perspective)}) {
        // SetUp left the model-view matrix selected, so this clears it for each camera; the second
        // must not be measured on top of the first one's view.
        glLoadIdentity();
        camera->glPlaceCamera();
        std::vector<double> m = matrix(GL_MODELVIEW_MATRIX);
        // By columns: world x goes to eye +z, y stays y, z goes to eye -x, and the origin goes to
        // (0, 0, -10). The eye itself, ten units along x, lands on (0, 0, 10) + (0, 0, -10) = 0.
        const double expected[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, -10, 1};
        for (int k = 0; k < 16; k++) EXPECT_NEAR(m[k], expected[k], 1e-6) << "element " << k;
    }
}

// Four floats fit the position and the colours, the widest values a light returns.
std::vector<float> light(GLenum id, GLenum parameter) {
    std::vector<float> v(4);
    glGetLightfv(id, parameter, v.data());
    return v;
}

struct LightCase {
    const char* name;
    bool directional;
    Vec3f vector;                 // direction or position as the scene file gives it
    std::vector<float> position;  // GL_POSITION read back
};

TEST_F(GLState, LightsBecomeEnabledOpenGLLightsWithTheirColor) {
    // A directional light has w = 0 and a position pointing back towards the light, so the
    // direction is negated and normalised: (3, -4, 0) has length 5 and gives (-0.6, 0.8, 0). A
    // point light has w = 1 and gains 10 in y: -2 becomes 8.
    const LightCase cases[] = {
        {"directional down", true, Vec3f(0, -1, 0), {0, 1, 0, 0}},
        {"directional, normalised", true, Vec3f(3, -4, 0), {-0.6f, 0.8f, 0, 0}},
        {"point raised by 10", false, Vec3f(0, 5, 0), {0, 15, 0, 1}},
        {"point anywhere", false, Vec3f(1, -2, 3), {1, 8, 3, 1}},
    };
    const Vec3f color(0.25f, 0.5f, 0.75f);
    const std::vector<float> rgba = {0.25f, 0.5f, 0.75f, 1};
    for (const LightCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Switched off again for each case, so that the enabled check below proves this glInit and
        // not the previous one.
        glDisable(GL_LIGHT2);
        std::unique_ptr<Light> l;
        if (c.directional)
            l = std::make_unique<DirectionalLight>(c.vector, color);
        else
            l = std::make_unique<PointLight>(c.vector, color);
        l->glInit(2);
        EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
        std::vector<float> position = light(GL_LIGHT2, GL_POSITION);
        for (int k = 0; k < 4; k++) EXPECT_NEAR(position[k], c.position[k], 1e-6) << "component " << k;
        // Exact comparison works because 0.25, 0.5 and 0.75 have exact float representations.
        EXPECT_EQ(light(GL_LIGHT2, GL_DIFFUSE), rgba);
        EXPECT_EQ(light(GL_LIGHT2, GL_SPECULAR), rgba);
        EXPECT_EQ(light(GL_LIGHT2, GL_AMBIENT), (std::vector<float>{0, 0, 0, 1}));  // left at OpenGL's default
    }
}

// A light with a size is an OpenGL point light at its centre, not raised.
TEST_F(GLState, LightsWithASizeBecomePointLightsAtTheirCentre) {
    const Vec3f color(0.25f, 0.5f, 0.75f);
    // The unique_ptr members make the cases uncopyable, so the loop below takes them by reference.
    // A quad's centre is its corner plus half of each edge: (1, 5, -1) + (1, 0, 0) + (0, 0, 2) =
    // (2, 5, 1); with zero edges it is the corner.
    const struct {
        const char* name;
        std::unique_ptr<Light> light;
        std::vector<float> position;
    } cases[] = {
        {"quad", std::make_unique<QuadLight>(Vec3f(1, 5, -1), Vec3f(2, 0, 0), Vec3f(0, 0, 4), color, 3),
         {2, 5, 1, 1}},
        {"quad of zero size", std::make_unique<QuadLight>(Vec3f(1, 5, -1), Vec3f(), Vec3f(), color, 1), {1, 5, -1, 1}},
        {"sphere", std::make_unique<SphereLight>(Vec3f(-3, 2, 0.5f), 1.5f, color, 4), {-3, 2, 0.5f, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        glDisable(GL_LIGHT3);
        c.light->glInit(3);
        EXPECT_TRUE(glIsEnabled(GL_LIGHT3));
        const std::vector<float> position = light(GL_LIGHT3, GL_POSITION);
        for (int k = 0; k < 4; k++) EXPECT_NEAR(position[k], c.position[k], 1e-6) << "component " << k;
        // The colour arrives unscaled, whatever the light's size or last constructor argument.
        EXPECT_EQ(light(GL_LIGHT3, GL_DIFFUSE), (std::vector<float>{0.25f, 0.5f, 0.75f, 1}));
    }
}

// OpenGL keeps light positions in eye coordinates: set after the camera,
// they are world positions seen from the camera.
TEST_F(GLState, LightPositionsAreTakenInTheCurrentModelView) {
    glTranslatef(0, 0, -10);
    // The point light is raised from y = 5 to 15, then the translation takes z from 0 to -10. The
    // temporary may go at once, since OpenGL keeps the values.
    PointLight(Vec3f(0, 5, 0), Vec3f(1, 1, 1)).glInit(0);
    EXPECT_EQ(light(GL_LIGHT0, GL_POSITION), (std::vector<float>{0, 15, -10, 1}));
}

TEST_F(GLState, LightIdsFromEightOnShareTheLastOpenGLLight) {
    std::vector<std::unique_ptr<Light>> lights;
    // Each light's x is its index, so a position read back names the light that wrote it last.
    for (int i = 0; i < 10; i++) lights.push_back(std::make_unique<PointLight>(Vec3f(float(i), 0, 0), Vec3f(1, 1, 1)));
    for (int i = 0; i < 10; i++) lights[i]->glInit(i);
    for (int gl = 0; gl < 8; gl++) {
        float owner = gl < 7 ? float(gl) : 9;  // lights 7, 8 and 9 all configure GL_LIGHT7
        EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + gl));
        EXPECT_FLOAT_EQ(light(GL_LIGHT0 + gl, GL_POSITION)[0], owner) << "GL_LIGHT" << gl;
    }
}

// For GL_SHININESS only the first element is written; the others stay 0.
std::vector<float> material(GLenum face, GLenum parameter) {
    std::vector<float> v(4);
    glGetMaterialfv(face, parameter, v.data());
    return v;
}

TEST_F(GLState, PhongMaterialSetsBothFacesWithShininessClamped) {
    struct Case {
        float exponent, shininess;
    };
    // Shininess is four times the exponent, held to OpenGL's range of 0 to 128, outside which
    // glMaterial raises an error and changes nothing: 50 gives 200, cut to 128; 32 lands exactly
    // on the limit; -1 is raised to 0.
    const Case cases[] = {{20, 80}, {50, 128}, {32, 128}, {-1, 0}, {0.5f, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exponent);
        PhongMaterial phong(Vec3f(0.125f, 0.25f, 0.5f), Vec3f(0.75f, 0.5f, 0.25f), c.exponent, Vec3f(), Vec3f(), 1);
        phong.glSetMaterial();
        // OpenGL stores a material per face, so setting only the front would pass on GL_FRONT and
        // fail on GL_BACK.
        for (GLenum face : {GL_FRONT, GL_BACK}) {
            EXPECT_EQ(material(face, GL_AMBIENT), (std::vector<float>{0.125f, 0.25f, 0.5f, 1}));
            EXPECT_EQ(material(face, GL_DIFFUSE), (std::vector<float>{0.125f, 0.25f, 0.5f, 1}));
            EXPECT_EQ(material(face, GL_SPECULAR), (std::vector<float>{0.75f, 0.5f, 0.25f, 1}));
            EXPECT_FLOAT_EQ(material(face, GL_SHININESS)[0], c.shininess);
        }
    }
}

TEST_F(GLState, CheckerboardShowsItsSecondMaterial) {
    PhongMaterial red(Vec3f(1, 0, 0));
    PhongMaterial white(Vec3f(1, 1, 1));
    Checkerboard(&red, &white, 1).glSetMaterial();
    EXPECT_EQ(material(GL_FRONT, GL_DIFFUSE), (std::vector<float>{1, 1, 1, 1}));
    // The same two materials swapped: the choice follows the argument's place, not its colour, and
    // the new call has to replace the white left by the first.
    Checkerboard(&white, &red, 1).glSetMaterial();
    EXPECT_EQ(material(GL_FRONT, GL_DIFFUSE), (std::vector<float>{1, 0, 0, 1}));
}

}  // namespace
