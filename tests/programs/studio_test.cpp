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

// --output and --size are looked at once the scene is read, before the
// window opens: a folder that takes no file, or a size too wide for the
// camera's angle, ends the program with a line naming it.
TEST_F(Studio, AnOutputThatCannotBeWrittenOrASizeTooWideStopsBeforeTheWindowOpens) {
    studio.write("scene2_bunny_mesh_5k.txt", kScene);
    studio.start({"--output", "nowhere/view.png"});
    EXPECT_EQ(studio.waitForExit(30), 1);
    EXPECT_EQ(studio.output(), "LOADING SCENE...\n");
    EXPECT_EQ(studio.errors().rfind("nowhere/view.png: ", 0), 0u) << studio.errors();

    studio.write("wide.txt", "PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 100 }\n"
                             "Group { num_objects 0 }\n");
    studio.start({"--size", "800x400", "wide.txt"});
    EXPECT_EQ(studio.waitForExit(30), 1);
    EXPECT_EQ(studio.output(), "LOADING SCENE...\n");
    const std::string refusal = "wide.txt:1:1: the camera's angle of 100 degrees is too wide for a 800 x 400 image";
    EXPECT_EQ(studio.errors().rfind(refusal, 0), 0u) << studio.errors();
}

}  // namespace
