// studio as a user meets it: its console lines, the keys it answers and the
// file it writes, run for real under a private Xvfb server.

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "image/image.h"
#include "tests/preview/studio_session.h"

namespace {

const char* kScene = R"(
OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }
Background { color 0.1 0.2 0.3 }
Lights { numLights 1 DirectionalLight { direction 0 0 -1 color 1 1 1 } }
Materials { numMaterials 1 PhongMaterial { diffuseColor 1 0 0 } }
Group { num_objects 1 MaterialIndex 0 Sphere { center 0 0 0 radius 1 } }
)";

const std::string kLoaded = "LOADING SCENE...\nOPENGL RENDER PREVIEW\n";
const std::string kRendered = "Beginning scene render...\n   ...done.\n";

class Studio : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why = xtest::StudioSession::unavailable();
        if (!why.empty()) FAIL() << why;
    }
    xtest::StudioSession studio;
};

TEST_F(Studio, RKeyTracesRenderingTgaAndOtherKeysDoNothing) {
    studio.write("scene2_bunny_mesh_5k.txt", kScene);
    studio.write("rendering.tga", "an older file that the render replaces");
    ASSERT_TRUE(studio.open()) << studio.errors();
    EXPECT_EQ(studio.output(), kLoaded);

    ASSERT_TRUE(studio.window.key("q"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(studio.output(), kLoaded) << "q must print nothing";

    for (int press = 1; press <= 2; press++) {
        SCOPED_TRACE(press);
        ASSERT_TRUE(studio.render()) << studio.output() << studio.errors();
        std::string expected = kLoaded;
        for (int i = 0; i < press; i++) expected += kRendered;
        EXPECT_EQ(studio.output(), expected);
        std::unique_ptr<Image> image = Image::LoadTGA(studio.path("rendering.tga").c_str());
        ASSERT_TRUE(image);
        EXPECT_EQ(image->Width(), 300);
        EXPECT_EQ(image->Height(), 300);
        // The unit sphere fills the middle of the 4-unit view; the corner is background.
        EXPECT_GT(image->GetPixel(150, 150).r(), 0.9f);
        EXPECT_NEAR(image->GetPixel(0, 0).b(), 0.3f, 0.01f);
    }
    EXPECT_EQ(studio.errors(), "");
}

TEST_F(Studio, AMissingSceneFileStopsBeforeTheWindowOpens) {
    studio.start();
    EXPECT_EQ(studio.waitForExit(30), 1);
    EXPECT_EQ(studio.output(), "LOADING SCENE...\n");
    EXPECT_NE(studio.errors().find("Check `file != NULL' failed."), std::string::npos) << studio.errors();
}

TEST_F(Studio, ASceneWithoutCameraStopsBeforeTheWindowOpens) {
    studio.write("scene2_bunny_mesh_5k.txt", "Group { num_objects 0 }\n");
    studio.start();
    EXPECT_EQ(studio.waitForExit(30), 1);
    EXPECT_EQ(studio.output(), "LOADING SCENE...\n");
    EXPECT_NE(studio.errors().find("Check `theScene->getCamera() != nullptr' failed."), std::string::npos)
        << studio.errors();
}

// --output, --camera-out and --size are looked at once the scene is read,
// before the window opens: a folder that takes no file, or a size too wide
// for the camera's angle, ends the program with a line naming it.
TEST_F(Studio, AnOutputThatCannotBeWrittenOrASizeTooWideStopsBeforeTheWindowOpens) {
    studio.write("scene2_bunny_mesh_5k.txt", kScene);
    studio.start({"--output", "nowhere/view.png"});
    EXPECT_EQ(studio.waitForExit(30), 1);
    EXPECT_EQ(studio.output(), "LOADING SCENE...\n");
    EXPECT_EQ(studio.errors().rfind("nowhere/view.png: ", 0), 0u) << studio.errors();

    studio.start({"--camera-out", "nowhere/view.txt"});
    EXPECT_EQ(studio.waitForExit(30), 1);
    EXPECT_EQ(studio.output(), "LOADING SCENE...\n");
    EXPECT_EQ(studio.errors().rfind("nowhere/view.txt: cannot write the camera in folder \"", 0), 0u)
        << studio.errors();

    studio.write("wide.txt", "PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 100 }\n"
                             "Group { num_objects 0 }\n");
    studio.start({"--size", "800x400", "wide.txt"});
    EXPECT_EQ(studio.waitForExit(30), 1);
    EXPECT_EQ(studio.output(), "LOADING SCENE...\n");
    const std::string refusal = "wide.txt:1:1: the camera's angle of 100 degrees is too wide for a 800 x 400 image";
    EXPECT_EQ(studio.errors().rfind(refusal, 0), 0u) << studio.errors();
}

// --camera-out: every `r` writes the camera it renders through as a scene
// section; pasted into the scene in place of its camera, it renders in lumen,
// at the same size and samples, to the bytes of studio's render. The
// orthographic camera is turned too, the case whose direction no section
// reads back to exactly (studio then renders through the section's camera);
// a camera with a thin lens writes it, one of aperture 0 writes none.
TEST_F(Studio, TheCameraSectionRendersInLumenToTheBytesOfTheRender) {
    // A shiny ball by a mirror, so that highlights and reflections move with the camera too.
    const char* const rest = R"(
Background { color 0.2 0.2 0.3 ambientLight 0.1 0.1 0.1 }
Lights { numLights 1 PointLight { position 2 4 3 color 0.9 0.9 0.8 } }
Materials {
    numMaterials 2
    PhongMaterial { diffuseColor 0.2 0.6 0.9 specularColor 0.8 0.8 0.8 exponent 40 }
    PhongMaterial { diffuseColor 0.1 0.1 0.1 reflectiveColor 0.7 0.7 0.7 }
}
Group { num_objects 2 MaterialIndex 1 Plane { normal 0 1 0 offset -1 } MaterialIndex 0 Sphere { center 0.8 0 -1 radius 1 } }
)";
    struct Case {
        const char* camera;
        bool writesLens;
    };
    const Case cameras[] = {
        {"PerspectiveCamera { center 0 1 8 direction 0 -0.1 -1 up 0 1 -0.1 angle 30 }", false},
        {"OrthographicCamera { center 0 1 8 direction 0 -0.1 -1 up 0 1 -0.1 size 5 }", false},
        {"PerspectiveCamera { center 0 1 8 direction 0 -0.1 -1 up 0 1 -0.1 angle 30 aperture 0.4 focusDistance 8.5 }",
         true},
        {"PerspectiveCamera { center 0 1 8 direction 0 -0.1 -1 up 0 1 -0.1 angle 30 aperture 0 focusDistance 2 }",
         false},
    };
    struct Drag {
        int button, x0, y0, x1, y1;
    };
    const Drag drags[] = {{1, 200, 200, 237, 151}, {2, 200, 150, 190, 213}, {3, 300, 200, 217, 200}};
    for (const Case& c : cameras) {
        const std::string camera = c.camera;
        SCOPED_TRACE(camera);
        xtest::StudioSession session;
        session.write("scene2_bunny_mesh_5k.txt", camera + rest);
        ASSERT_TRUE(session.open({"--size", "48x30", "--samples", "4", "--camera-out", "view.txt"}))
            << session.errors();
        for (const Drag& drag : drags) {
            SCOPED_TRACE(drag.button);
            ASSERT_TRUE(session.window.drag(drag.button, drag.x0, drag.y0, drag.x1, drag.y1));
            ASSERT_TRUE(session.render()) << session.output() << session.errors();
            const std::string section = xtest::readFile(session.path("view.txt"));
            ASSERT_EQ(section.rfind(camera.substr(0, camera.find(' ')) + " {\n", 0), 0u) << section;
            EXPECT_EQ(section.find("    aperture 0.400000006\n    focusDistance 8.5\n}\n") != std::string::npos,
                      c.writesLens)
                << section;
            session.write("again.txt", section + rest);
            ASSERT_EQ(xtest::run({RT_BIN_DIR "/lumen", "--size", "48x30", "--samples", "4",
                                  session.path("again.txt"), session.path("again.tga")},
                                 120),
                      0);
            const std::string rendered = xtest::readFile(session.path("rendering.tga"));
            EXPECT_GT(rendered.size(), 48u * 30 * 3);
            EXPECT_TRUE(rendered == xtest::readFile(session.path("again.tga"))) << section;
        }
        EXPECT_EQ(session.errors(), "");
    }
}

}  // namespace
