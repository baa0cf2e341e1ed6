#pragma once
// A real OpenGL context for in-process tests (a small GLUT window on the
// private Xvfb server, Mesa's software renderer), and feedback-mode capture
// of what a drawing call sends down the pipeline.

#include <GL/glut.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

#include <functional>
#include <string>
#include <vector>

#include "math/vectors.h"
#include "tests/preview/x_session.h"

namespace gltest {

// Keeps every library loaded so far mapped until the process ends. The GL
// driver is loaded with the first window and unloaded when the display is
// closed at exit; pinned, it is still mapped when the leak checker reports,
// so that its allocations carry the driver's name, by which they are
// suppressed (tools/lsan.supp).
inline void pinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

// "" once a context is current, otherwise why there is none.
inline const std::string& contextUnavailable() {
    static const std::string reason = [] {
        if (!xtest::Xvfb::shared()) return xtest::Xvfb::reason();
        int argc = 1;
        char name[] = "test_preview";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGB | GLUT_DOUBLE | GLUT_DEPTH);
        glutInitWindowSize(64, 64);
        glutCreateWindow("test_preview");
        pinLoadedLibraries();
        return std::string();
    }();
    return reason;
}

// Fixture: fails without a display (a missing tool is a failure, so that a
// machine without one cannot pass the suite); starts every test from identity
// matrices, no lights and OpenGL's default material.
class GLTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!contextUnavailable().empty()) FAIL() << contextUnavailable();
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_LIGHTING);
        for (int i = 0; i < 8; i++) glDisable(GL_LIGHT0 + i);
    }
};

struct FeedbackVertex {
    Vec3f position;  // in the coordinates the drawing used (see captureTriangles)
    Vec3f color;     // the lit colour, with GL_3D_COLOR
};
using Triangles = std::vector<std::vector<FeedbackVertex>>;

// Runs `draw` in feedback mode and returns the triangles it sent, in order.
// The projection maps the cube of half-edge `extent` onto the clip volume,
// and the positions are converted back, so they come out in the model-view
// space the drawing used. A line or point token fails the test.
inline Triangles captureTriangles(const std::function<void()>& draw, float extent, bool withColor = false) {
    glViewport(0, 0, 2, 2);  // window coordinate = normalised coordinate + 1
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glScalef(1 / extent, 1 / extent, 1 / extent);
    glMatrixMode(GL_MODELVIEW);

    std::vector<GLfloat> buffer(1 << 20);
    glFeedbackBuffer(GLsizei(buffer.size()), withColor ? GL_3D_COLOR : GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    GLint used = glRenderMode(GL_RENDER);
    EXPECT_GE(used, 0) << "feedback buffer overflow";

    Triangles triangles;
    for (GLint k = 0; k < used;) {
        GLint token = GLint(buffer[k++]);
        if (token != GL_POLYGON_TOKEN) {
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
        int corners = int(buffer[k++]);
        std::vector<FeedbackVertex> polygon;
        for (int c = 0; c < corners; c++) {
            FeedbackVertex v;
            v.position = Vec3f((buffer[k] - 1) * extent, (buffer[k + 1] - 1) * extent,
                               (2 * buffer[k + 2] - 1) * extent);
            k += 3;
            if (withColor) {
                v.color = Vec3f(buffer[k], buffer[k + 1], buffer[k + 2]);
                k += 4;
            }
            polygon.push_back(v);
        }
        triangles.push_back(polygon);
    }
    return triangles;
}

// Three directional lights along +x, +y and +z (sign -1: along -x, -y, -z)
// coloured red, green and blue, with no ambient term: a white diffuse
// surface then shows, per vertex, the positive parts of sign * its normal.
inline void lightByNormal(float sign) {
    const GLfloat black[4] = {0, 0, 0, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glEnable(GL_LIGHTING);
    for (int axis = 0; axis < 3; axis++) {
        GLfloat position[4] = {0, 0, 0, 0};
        GLfloat color[4] = {0, 0, 0, 1};
        position[axis] = sign;
        color[axis] = 1;
        glLightfv(GL_LIGHT0 + axis, GL_POSITION, position);
        glLightfv(GL_LIGHT0 + axis, GL_DIFFUSE, color);
        glLightfv(GL_LIGHT0 + axis, GL_SPECULAR, black);
        glLightfv(GL_LIGHT0 + axis, GL_AMBIENT, black);
        glEnable(GL_LIGHT0 + axis);
    }
}

// Captures `draw` twice, lit from the positive and from the negative axes, and
// returns the triangles with each vertex's unit normal in place of its colour.
inline Triangles captureWithNormals(const std::function<void()>& draw, float extent) {
    lightByNormal(1);
    Triangles positive = captureTriangles(draw, extent, true);
    lightByNormal(-1);
    Triangles negative = captureTriangles(draw, extent, true);
    glDisable(GL_LIGHTING);
    EXPECT_EQ(positive.size(), negative.size());
    for (size_t t = 0; t < positive.size() && t < negative.size(); t++)
        for (size_t v = 0; v < positive[t].size(); v++)
            positive[t][v].color = positive[t][v].color - negative[t][v].color;
    return positive;
}

inline void expectNear(const Vec3f& actual, const Vec3f& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x(), expected.x(), tolerance) << what;
    EXPECT_NEAR(actual.y(), expected.y(), tolerance) << what;
    EXPECT_NEAR(actual.z(), expected.z(), tolerance) << what;
}

}  // namespace gltest
