// The preview window as a whole: GLCanvas opens its window on a scene, and
// a screenshot read back with glReadPixels shows the background, the
// axes and the object where the camera puts them, and planes as even
// surfaces, whichever way they face. GLCanvas runs the GLUT
// event loop until the process ends, so each window lives in a child process
// (a death test re-executing this binary) that writes its screenshot to a file.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "preview/glCanvas.h"
#include "scene/scene_parser.h"
#include "tests/preview/gl_test_support.h"

namespace {

const int kSize = 400;  // the window's initial size

// Orthographic, 4 units across 400 pixels: world (x, y) is at window pixel
// (200 + 100 x, 200 - 100 y) counted from the top left.
const char* kScene = R"(
OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }
Background { color 0.2 0.4 0.6 ambientLight 0.2 0.2 0.2 }
Lights { numLights 1 DirectionalLight { direction 0 0 -1 color 0.5 0.5 0.5 } }
Materials { numMaterials 1 PhongMaterial { diffuseColor 0 1 0 } }
Group { num_objects 1 MaterialIndex 0 Sphere { center -1 -1 0 radius 0.5 } }
)";

struct Rgb {
    int r, g, b;
};

std::string screenshotPath;
int attempts = 0;

// Reads the frame once one has been drawn (the background at the top left corner),
// writes it as raw RGB rows from the bottom and ends the process. Mesa's
// software GLX has no readable front buffer (it reads back black); its back
// buffer still holds the frame just swapped, so that is read.
void grabWhenDrawn(int) {
    std::vector<unsigned char> pixels(kSize * kSize * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    const unsigned char* corner = &pixels[(kSize - 1) * kSize * 3];
    bool drawn = corner[0] == 51 && corner[1] == 102 && corner[2] == 153;
    if (!drawn && ++attempts < 200) {
        glutTimerFunc(50, grabWhenDrawn, 0);
        return;
    }
    std::ofstream(screenshotPath, std::ios::binary).write(reinterpret_cast<const char*>(pixels.data()),
                                                         std::streamsize(pixels.size()));
    gltest::pinLoadedLibraries();
    std::exit(drawn ? 0 : 2);
}

void showAndGrab(const std::string& scenePath, Framing framing) {
    alarm(60);  // a window that never draws must not hang the test
    int argc = 1;
    char name[] = "test_preview";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    SceneParser* scene = new SceneParser(scenePath.c_str());
    glutTimerFunc(100, grabWhenDrawn, 0);
    GLCanvas().initialize(scene, nullptr, framing);
}

// A directory shared by the running test and its re-executed child, which
// inherits its name; each screenshot of a test makes its own (the child
// counts them as the test does, from the test's start).
std::string sharedDirectory() {
    static std::string lastTest;
    static int screenshot = 0;
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    if (test != lastTest) screenshot = 0;
    lastTest = test;
    const std::string variable = "RT_CANVAS_TEST_DIR_" + test + "_" + std::to_string(screenshot++);
    if (const char* dir = std::getenv(variable.c_str())) return dir;
    char pattern[] = "/tmp/rt_canvas_XXXXXX";
    std::string dir = mkdtemp(pattern);
    setenv(variable.c_str(), dir.c_str(), 1);
    return dir;
}

// The window's first frame for a scene whose background is (0.2, 0.4, 0.6)
// and shows at the top left corner: read in a child process, which must end
// with status 0, and handed back as pixel rows from the bottom.
class Screenshot {
public:
    explicit Screenshot(const char* sceneText, Framing framing = Framing::Fixed) : pixels(kSize * kSize * 3) {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        std::string dir = sharedDirectory();
        std::string scenePath = dir + "/scene.txt";
        screenshotPath = dir + "/screenshot.rgb";
        std::ofstream(scenePath) << sceneText;

        EXPECT_EXIT(showAndGrab(scenePath, framing), ::testing::ExitedWithCode(0), "");

        std::ifstream in(screenshotPath, std::ios::binary);
        in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
        complete = in.gcount() == std::streamsize(pixels.size());
        std::remove(scenePath.c_str());
        std::remove(screenshotPath.c_str());
        rmdir(dir.c_str());
    }

    bool complete = false;

    Rgb at(int column, int rowFromTop) const {
        const unsigned char* p = &pixels[((kSize - 1 - rowFromTop) * kSize + column) * 3];
        return Rgb{p[0], p[1], p[2]};
    }

private:
    std::vector<unsigned char> pixels;
};

bool operator==(const Rgb& a, const Rgb& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

TEST(CanvasDeathTest, ScreenshotShowsBackgroundAxesAndObjectWhereTheCameraPutsThem) {
    if (!xtest::Xvfb::shared()) FAIL() << xtest::Xvfb::reason();
    const Screenshot shot(kScene);
    ASSERT_TRUE(shot.complete);
    struct Probe {
        const char* what;
        int column, row;
        Rgb expected;
        int tolerance;
    };
    const Probe probes[] = {
        {"background, top left", 2, 2, {51, 102, 153}, 0},
        {"background, top right", 397, 2, {51, 102, 153}, 0},
        {"background, left of the sphere", 40, 300, {51, 102, 153}, 0},
        // The arrowheads: 0.2 long, 0.07 wide, unlit, at the unit points.
        {"x arrowhead at (0.85, 0.02)", 285, 198, {255, 0, 0}, 0},
        {"y arrowhead at (0.02, 0.85)", 202, 115, {0, 255, 0}, 0},
        {"z arrowhead, facing the camera at the origin", 202, 197, {0, 0, 255}, 0},
        // The sphere at (-1, -1), lit head-on: 0.2 ambient + 0.5 diffuse of green.
        {"sphere centre", 100, 300, {0, 178, 0}, 3},
        {"sphere, 42 pixels up: normal 0.54 towards the light", 100, 258, {0, 120, 0}, 8},
        {"beyond the sphere's rim", 100, 245, {51, 102, 153}, 0},
    };
    for (const Probe& probe : probes) {
        Rgb got = shot.at(probe.column, probe.row);
        EXPECT_NEAR(got.r, probe.expected.r, probe.tolerance) << probe.what;
        EXPECT_NEAR(got.g, probe.expected.g, probe.tolerance) << probe.what;
        EXPECT_NEAR(got.b, probe.expected.b, probe.tolerance) << probe.what;
    }
}

// A floor below the camera and a wall to its right whose normal is -x, both
// in one material without highlights under one directional light: each is lit
// alike all over, so each shows one colour. A square drawn twice at one depth
// shows the copy lit from behind in stripes; a wall whose square collapses is
// not drawn at all.
const char* kFloorAndWall = R"(
PerspectiveCamera { center 0 0.5 8 direction 0 -0.1 -1 up 0 1 -0.1 angle 40 }
Background { color 0.2 0.4 0.6 ambientLight 0.2 0.2 0.2 }
Lights { numLights 1 DirectionalLight { direction 0.5 -1 -0.3 color 0.6 0.6 0.6 } }
Materials {
    numMaterials 2
    PhongMaterial { diffuseColor 0.9 0.8 0.3 specularColor 0 0 0 exponent 1 }
    PhongMaterial { diffuseColor 0.3 0.7 0.9 specularColor 0 0 0 exponent 1 }
}
Group {
    num_objects 2
    MaterialIndex 0
    Plane { normal 0 1 0 offset -1 }
    MaterialIndex 1
    Plane { normal -1 0 0 offset -3 }
}
)";

// Every pixel of the rectangle has the colour of its first pixel, which is
// not the background.
void expectOneColour(const Screenshot& shot, const char* what, int left, int top, int right, int bottom) {
    SCOPED_TRACE(what);
    const Rgb first = shot.at(left, top);
    EXPECT_FALSE(first == (Rgb{51, 102, 153})) << "the background shows where the plane should be";
    int differing = 0;
    for (int column = left; column <= right; column++)
        for (int row = top; row <= bottom; row++)
            if (!(shot.at(column, row) == first)) {
                if (differing++ < 5)
                    ADD_FAILURE() << "pixel (" << column << ", " << row << ") is " << shot.at(column, row)
                                  << ", not " << first;
            }
    EXPECT_EQ(differing, 0);
}

TEST(CanvasDeathTest, PlanesShowAsEvenSurfacesOnEitherSideOfTheXAxis) {
    if (!xtest::Xvfb::shared()) FAIL() << xtest::Xvfb::reason();
    const Screenshot shot(kFloorAndWall);
    ASSERT_TRUE(shot.complete);
    expectOneColour(shot, "floor", 0, 340, 230, 399);
    expectOneColour(shot, "wall", 340, 60, 399, 200);
    EXPECT_FALSE(shot.at(0, 399) == shot.at(399, 100)) << "floor and wall in one colour";
}

// A ball 100 units across, 560 units from the camera, on a floor: beyond the
// fixed far plane (40), so the fixed preview shows the background alone. The
// fitted preview takes its depth range from the ball's box (the floor's does
// not count) and shows the ball; the floor shows up to the far plane.
const char* kCentimetreBall = R"(
PerspectiveCamera { center 0 85 560 direction 0 0 -1 up 0 1 0 angle 30 }
Background { color 0.2 0.4 0.6 ambientLight 0.2 0.2 0.2 }
Lights { numLights 1 DirectionalLight { direction 0 0 -1 color 0.5 0.5 0.5 } }
Materials { numMaterials 1 PhongMaterial { diffuseColor 0 1 0 } }
Group {
    num_objects 2
    MaterialIndex 0
    Plane { normal 0 1 0 offset -1000 }
    Sphere { center 0 85 0 radius 50 }
}
)";

TEST(CanvasDeathTest, AFittedPreviewShowsAScenePastTheFixedFarPlane) {
    if (!xtest::Xvfb::shared()) FAIL() << xtest::Xvfb::reason();
    struct Case {
        Framing framing;
        const char* what;
        Rgb centre;
    };
    // Lit head-on: 0.2 ambient + 0.5 diffuse of green.
    const Case cases[] = {{Framing::Fixed, "fixed", {51, 102, 153}}, {Framing::Fitted, "fitted", {0, 178, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Screenshot shot(kCentimetreBall, c.framing);
        // Not ASSERT: the child that draws the second case runs the first one's lines too.
        EXPECT_TRUE(shot.complete);
        if (!shot.complete) continue;
        const Rgb centre = shot.at(200, 200);
        EXPECT_NEAR(centre.r, c.centre.r, 3);
        EXPECT_NEAR(centre.g, c.centre.g, 3);
        EXPECT_NEAR(centre.b, c.centre.b, 3);
    }
}

}  // namespace
