// The preview window as a whole: GLCanvas opens its window on a scene, and
// a screenshot read back with glReadPixels shows the background, the
// axes and the object where the camera puts them. GLCanvas runs the GLUT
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

// Reads the frame once one has been drawn (the background at a corner),
// writes it as raw RGB rows from the bottom and ends the process. Mesa's
// software GLX has no readable front buffer (it reads back black); its back
// buffer still holds the frame just swapped, so that is read.
void grabWhenDrawn(int) {
    std::vector<unsigned char> pixels(kSize * kSize * 3);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kSize, kSize, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    bool drawn = pixels[0] == 51 && pixels[1] == 102 && pixels[2] == 153;
    if (!drawn && ++attempts < 200) {
        glutTimerFunc(50, grabWhenDrawn, 0);
        return;
    }
    std::ofstream(screenshotPath, std::ios::binary).write(reinterpret_cast<const char*>(pixels.data()),
                                                         std::streamsize(pixels.size()));
    gltest::pinLoadedLibraries();
    std::exit(drawn ? 0 : 2);
}

void showAndGrab(const std::string& scenePath) {
    alarm(60);  // a window that never draws must not hang the test
    int argc = 1;
    char name[] = "test_preview";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    SceneParser* scene = new SceneParser(scenePath.c_str());
    glutTimerFunc(100, grabWhenDrawn, 0);
    GLCanvas().initialize(scene, nullptr);
}

// A directory shared by the test and its re-executed child.
std::string sharedDirectory() {
    if (const char* dir = std::getenv("RT_CANVAS_TEST_DIR")) return dir;
    char pattern[] = "/tmp/rt_canvas_XXXXXX";
    std::string dir = mkdtemp(pattern);
    setenv("RT_CANVAS_TEST_DIR", dir.c_str(), 1);
    return dir;
}

TEST(CanvasDeathTest, ScreenshotShowsBackgroundAxesAndObjectWhereTheCameraPutsThem) {
    if (!xtest::Xvfb::shared()) FAIL() << xtest::Xvfb::reason();
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    std::string dir = sharedDirectory();
    std::string scenePath = dir + "/scene.txt";
    screenshotPath = dir + "/screenshot.rgb";
    std::ofstream(scenePath) << kScene;

    EXPECT_EXIT(showAndGrab(scenePath), ::testing::ExitedWithCode(0), "");

    std::ifstream in(screenshotPath, std::ios::binary);
    std::vector<unsigned char> pixels(kSize * kSize * 3);
    in.read(reinterpret_cast<char*>(pixels.data()), std::streamsize(pixels.size()));
    ASSERT_EQ(in.gcount(), std::streamsize(pixels.size()));
    auto at = [&](int column, int rowFromTop) {
        const unsigned char* p = &pixels[((kSize - 1 - rowFromTop) * kSize + column) * 3];
        return Rgb{p[0], p[1], p[2]};
    };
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
        Rgb got = at(probe.column, probe.row);
        EXPECT_NEAR(got.r, probe.expected.r, probe.tolerance) << probe.what;
        EXPECT_NEAR(got.g, probe.expected.g, probe.tolerance) << probe.what;
        EXPECT_NEAR(got.b, probe.expected.b, probe.tolerance) << probe.what;
    }
    std::remove(scenePath.c_str());
    std::remove(screenshotPath.c_str());
    rmdir(dir.c_str());
}

}  // namespace
