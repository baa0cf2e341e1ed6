// A camera written back as its scene-file section: read again, the section
// makes a camera of exactly the same floats, also after the preview's mouse
// has moved it about.

#include "scene/camera_section.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <sstream>

#include "camera/OrthographicCamera.h"
#include "camera/PerspectiveCamera.h"
#include "scene_test_support.h"

namespace {

bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

::testing::AssertionResult sameBits(const char* what, const Vec3f& actual, const Vec3f& expected) {
    if (sameBits(actual.x(), expected.x()) && sameBits(actual.y(), expected.y()) && sameBits(actual.z(), expected.z()))
        return ::testing::AssertionSuccess();
    char text[160];
    std::snprintf(text, sizeof text, "%s: (%.9g %.9g %.9g), written from (%.9g %.9g %.9g)", what, actual.x(),
                  actual.y(), actual.z(), expected.x(), expected.y(), expected.z());
    return ::testing::AssertionFailure() << text;
}

// What a camera holds: its kind, frame, lens (radians or size) and a
// perspective camera's thin lens (aperture 0 for the pinhole camera, whose
// focus distance means nothing).
struct Held {
    bool perspective;
    Vec3f center, direction, up;
    float lens;
    float aperture, focusDistance;
};

Held heldBy(const Camera& camera) {
    if (auto* p = dynamic_cast<const PerspectiveCamera*>(&camera))
        return {true, p->getCenter(), p->getDirection(), p->getUp(), p->getAngle(), p->getAperture(),
                p->hasAperture() ? p->getFocusDistance() : 1};
    auto* o = dynamic_cast<const OrthographicCamera*>(&camera);
    return {false, o->getCenter(), o->getDirection(), o->getUp(), o->getSize(), 0, 1};
}

// Two cameras holding the same floats, bit for bit.
::testing::AssertionResult sameCamera(const Camera& actualCamera, const Camera& expectedCamera) {
    const Held actual = heldBy(actualCamera), expected = heldBy(expectedCamera);
    if (actual.perspective != expected.perspective) return ::testing::AssertionFailure() << "cameras of two kinds";
    for (auto same : {sameBits("center", actual.center, expected.center),
                      sameBits("direction", actual.direction, expected.direction),
                      sameBits("up", actual.up, expected.up)})
        if (!same) return same;
    if (!sameBits(actual.lens, expected.lens)) return ::testing::AssertionFailure() << "lens " << actual.lens;
    if (!sameBits(actual.aperture, expected.aperture) || !sameBits(actual.focusDistance, expected.focusDistance))
        return ::testing::AssertionFailure() << "aperture " << actual.aperture << " focus " << actual.focusDistance;
    return ::testing::AssertionSuccess();
}

// The camera the scene reader makes from the section's text is the one the
// section says it makes; and, where `exact`, the camera it was written from.
::testing::AssertionResult readsBack(const Camera& written, bool exact) {
    const CameraSection section = sectionOf(written);
    const std::unique_ptr<SceneParser> scene = acceptedScene(section.text());
    if (!scene || !scene->getCamera()) return ::testing::AssertionFailure() << "not read: " << section.text();
    const std::unique_ptr<Camera> made = section.camera();
    ::testing::AssertionResult same = sameCamera(*scene->getCamera(), *made);
    if (!same) return same << " (the reader's camera and the section's)\n" << section.text();
    if (!exact) return same;
    same = sameCamera(*scene->getCamera(), written);
    if (!same) return same << " (the reader's camera and the one written)\n" << section.text();
    return same;
}

struct SectionCase {
    const char* section;  // as a scene file gives it
    const char* block;    // as its section is written, worked out by hand
};

TEST(CameraSection, ACameraReadFromASceneIsWrittenOneFieldALine) {
    const SectionCase cases[] = {
        {"PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 }",
         "PerspectiveCamera {\n    center 0 0 10\n    direction 0 0 -1\n    up 0 1 0\n    angle 30\n}\n"},
        // Direction and up are kept normalised: (0, 0, -2) is read as (0, 0, -1).
        {"OrthographicCamera { center 1.5 -2 0.25 direction 0 0 -2 up 0 3 0 size 4.5 }",
         "OrthographicCamera {\n    center 1.5 -2 0.25\n    direction 0 0 -1\n    up 0 1 0\n    size 4.5\n}\n"},
        // 0.1 has no float of its own: nine digits name the float that is read.
        {"OrthographicCamera { center 0.1 0 0 direction 1 0 0 up 0 0 1 size 0.1 }",
         "OrthographicCamera {\n    center 0.100000001 0 0\n    direction 1 0 0\n    up 0 0 1\n    size 0.100000001\n}\n"},
        // A thin lens is written after the angle, to the float it was read as.
        {"PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 aperture 0.3 focusDistance 7.5 }",
         "PerspectiveCamera {\n    center 0 0 10\n    direction 0 0 -1\n    up 0 1 0\n    angle 30\n"
         "    aperture 0.300000012\n    focusDistance 7.5\n}\n"},
        // Aperture 0 is the pinhole camera: no lens is written.
        {"PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 aperture 0 focusDistance 3 }",
         "PerspectiveCamera {\n    center 0 0 10\n    direction 0 0 -1\n    up 0 1 0\n    angle 30\n}\n"},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.section);
        const std::unique_ptr<SceneParser> scene = acceptedScene(c.section);
        ASSERT_TRUE(scene && scene->getCamera());
        EXPECT_EQ(sectionOf(*scene->getCamera()).text(), c.block);
        EXPECT_TRUE(readsBack(*scene->getCamera(), true));
    }
}

// The scene reader normalises what it reads and takes the angle in degrees,
// so a section printed from the camera's own floats reads back a step or two
// off; the numbers written are chosen so that it does not. Cameras read
// from scenes, then moved by random drags as the preview moves them: a
// perspective camera always reads back the same, and so does an
// orthographic one moved by truck and dolly alone. An orthographic camera
// the preview has rotated reads back as the camera its section makes.
TEST(CameraSection, EveryCameraTheMouseMadeReadsBackToTheSameFloats) {
    struct Case {
        const char* section;
        bool rotated;
    };
    const Case cases[] = {
        {"PerspectiveCamera { center 0 1 8 direction 0 -0.1 -1 up 0 1 -0.1 angle 30 }", true},
        {"PerspectiveCamera { center 3.7 -120 55.5 direction 0.3 0.8 -0.2 up 0.1 0.2 1 angle 47.3 }", true},
        {"PerspectiveCamera { center 0 85 560 direction 0 0 -1 up 0 1 0 angle 33.3333 }", true},
        {"PerspectiveCamera { center 0 1 8 direction 0 -0.1 -1 up 0 1 -0.1 angle 30 aperture 0.1 focusDistance 8.3 }",
         true},
        {"OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }", false},
        {"OrthographicCamera { center -7 2 3 direction 0.7 -0.1 -0.3 up 0 1 0.05 size 12.5 }", false},
        {"OrthographicCamera { center -7 2 3 direction 0.7 -0.1 -0.3 up 0 1 0.05 size 12.5 }", true},
    };
    std::mt19937 random(27);
    std::uniform_int_distribution<int> pixels(-60, 60);
    int compared = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + (c.rotated ? ", rotated" : ""));
        const std::unique_ptr<SceneParser> scene = acceptedScene(c.section);
        ASSERT_TRUE(scene && scene->getCamera());
        Camera& camera = *scene->getCamera();
        const bool perspective = dynamic_cast<PerspectiveCamera*>(&camera) != nullptr;
        EXPECT_TRUE(readsBack(camera, true));
        std::uniform_int_distribution<int> button(c.rotated ? 0 : 1, 2);
        for (int drag = 0; drag < 300; ++drag) {
            const int dx = pixels(random), dy = pixels(random);
            switch (button(random)) {
                case 0: camera.rotateCamera(float(dx * 0.005), float(dy * 0.005)); break;
                case 1: camera.truckCamera(float(dx * 0.01), float(-dy * 0.01)); break;
                default: camera.dollyCamera(float(-dx * 0.01)); break;
            }
            ASSERT_TRUE(readsBack(camera, perspective || !c.rotated)) << "after drag " << drag;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 7 * 300);
}

TEST(CameraSection, TheFileIsReplacedByTheSection) {
    TemporaryDirectory folder;
    const std::string path = folder.write("camera.txt", "an older camera");
    const std::unique_ptr<SceneParser> scene =
        acceptedScene("PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 }");
    ASSERT_TRUE(scene && scene->getCamera());
    const CameraSection section = sectionOf(*scene->getCamera());
    writeCameraSection(section, path.c_str());
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), section.text());
}

}  // namespace
