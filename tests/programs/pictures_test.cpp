// The pictures' options through the built programs: --size and --samples,
// the PNG and PPM names, and the refusals, each one located line with
// nothing written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/programs/program_test_support.h"
#include "tests/support/png_decode.h"

namespace {

// Each test writes its scene files into the fixture's directory, runs a built program on them, and
// judges the run by its exit status, its output and the picture files it leaves there. Refused
// runs are checked for the exact message and for an empty pictures() list. Accepted runs are
// compared with each other, either as whole files or pixel by pixel after decoding. The two scenes
// below are shared, and some tests swap the first one's camera for another.
class Pictures : public program_test::ProgramTest {
protected:
    // The picture files in the test's directory.
    std::vector<std::string> pictures() const {
        // The names come in whatever order the directory gives them, which is enough for callers
        // that only ask whether the list is empty.
        std::vector<std::string> names;
        for (const auto& entry : program_test::fs::directory_iterator(directory)) {
            const std::string name = entry.path().filename().string();
            // The length test comes first because size() - 4 would wrap around for a shorter name
            // and make compare throw. It also leaves out a bare ".tga": "b.tga" has five
            // characters and is compared from position 1.
            for (const char* suffix : {".tga", ".png", ".ppm"})
                if (name.size() > 4 && name.compare(name.size() - 4, 4, suffix) == 0) names.push_back(name);
        }
        return names;
    }
};

// The camera must stay alone on the first line: two tests cut the text after its first newline and
// put a perspective camera in front of the rest. The material is purely diffuse, which the ray
// count further down relies on.
const char* const kBall =
    "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }\n"
    "Lights { numLights 1 DirectionalLight { direction 0 0 -1 color 1 1 1 } }\n"
    "Background { color 0.3 0.5 0.7 ambientLight 0.2 0.2 0.2 }\n"
    "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.6 0.4 0.2 } }\n"
    "Group { num_objects 1 MaterialIndex 0 Sphere { center 0.3 0 0 radius 1 } }\n";

// This scene has no lights and gives its material inside the group; the silhouette runs that must
// succeed use it.
const char* const kSilhouetteBall =
    "OrthographicCamera { center 0 0 14 direction 0 0 -1 up 0 1 0 size 4 }\n"
    "Background { color 0 0 0 }\n"
    "Group { num_objects 1 Material { diffuseColor 1 1 1 } Sphere { center 0 0 0 radius 1 } }\n";

// The scene file exists, so a row that names it can't be refused merely because the scene is
// missing.
TEST_F(Pictures, BadOptionsAreOneLocatedLineAndWriteNothing) {
    write("ball.txt", kBall);
    // Both rules end in "not ", so that a row only has to append the rejected value in quotes.
    const std::string sizeRule = "--size must be W or WxH, each side a whole number from 2 to 65535, not ";
    const std::string samplesRule = "--samples must be k x k for k from 1 to 16 (1, 4, 9, 16, 25, 36, 49, 64, 81, "
                                    "100, 121, 144, 169, 196, 225 or 256), not ";
    // One run: the program, its arguments, and the exact first line expected from it.
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        std::string firstLine;
    };
    // Arguments are numbered from 1 after the program's name, and the message points at the one
    // holding the bad text: "--size 0" blames argument 2, "--size=x12" argument 1. A repeated
    // option is blamed where it comes again, so "--size 8 --size 9" gives argument 3. For
    // 20000x20000 each side is within 65535, but the product, 400,000,000, is over the pixel
    // limit. A --jitter after --samples still changes which rule the count is held to.
    const Case cases[] = {
        {"lumen", {"--size", "0", "ball.txt", "b.tga"}, "lumen: argument 2: " + sizeRule + "\"0\""},
        {"voxel", {"--size", "1x5", "ball.txt", "b.tga"}, "voxel: argument 2: " + sizeRule + "\"1x5\""},
        {"shapes", {"--size", "70000", "ball.txt", "b.tga"}, "shapes: argument 2: " + sizeRule + "\"70000\""},
        {"silhouette", {"--size", "12x", "ball.txt", "b.tga"}, "silhouette: argument 2: " + sizeRule + "\"12x\""},
        {"lumen", {"--size=x12", "ball.txt", "b.tga"}, "lumen: argument 1: " + sizeRule + "\"x12\""},
        {"studio", {"--size", "1e3"}, "studio: argument 2: " + sizeRule + "\"1e3\""},
        {"lumen", {"--size", "20000x20000", "ball.txt", "b.tga"},
         "lumen: argument 2: --size \"20000x20000\" asks for 400000000 pixels; at most 134217728 are accepted"},
        {"voxel", {"--samples", "5", "ball.txt", "b.tga"}, "voxel: argument 2: " + samplesRule + "\"5\""},
        {"studio", {"--samples", "0"}, "studio: argument 2: " + samplesRule + "\"0\""},
        {"lumen", {"--size"}, "lumen: argument 1: --size needs a value"},
        {"silhouette", {"--samples"}, "silhouette: argument 1: --samples needs a value"},
        {"lumen", {"--size", "8", "--size", "9", "ball.txt", "b.tga"},
         "lumen: argument 3: --size is given twice (first as argument 1)"},
        {"studio", {"--samples=4", "--samples", "9"},
         "studio: argument 2: --samples is given twice (first as argument 1)"},
        {"shapes", {"ball.txt", "b.tga", "--size", "8"}, "shapes: argument 3: --size must come before the names"},
        {"lumen", {"--output", "b.png", "ball.txt", "b.tga"}, "lumen: argument 1: unknown option \"--output\""},
        {"studio", {"--output", "b.jpg"},
         "studio: argument 2: --output must name an image ending in \".tga\", \".png\" or \".ppm\", not \"b.jpg\""},
        {"lumen", {"ball.txt", "b.gif"},
         "lumen: argument 2: an image name must end in \".tga\", \".png\" or \".ppm\", not \"b.gif\""},
        {"lumen", {"--jitter", "--samples", "257", "ball.txt", "b.tga"},
         "lumen: argument 3: --samples with --jitter must be a whole number from 1 to 256, not \"257\""},
        {"voxel", {"--samples", "0", "--jitter", "ball.txt", "b.tga"},
         "voxel: argument 2: --samples with --jitter must be a whole number from 1 to 256, not \"0\""},
        {"studio", {"--jitter", "--jitter"}, "studio: argument 2: --jitter is given twice (first as argument 1)"},
        {"shapes", {"ball.txt", "b.tga", "--jitter"}, "shapes: argument 3: --jitter must come before the names"},
        // The value of --samples is never taken for --jitter.
        {"silhouette", {"--samples", "--jitter", "ball.txt", "b.tga"},
         "silhouette: argument 2: " + samplesRule + "\"--jitter\""},
    };
    for (const Case& c : cases) {
        expectRefusedWithUsage(c.program, c.arguments, c.firstLine);
        // The rows share one directory, so this has to hold after each of them; a picture left by
        // one row would fail the later rows too.
        EXPECT_TRUE(pictures().empty()) << c.firstLine;
    }
}

// The angle belongs to the shorter side, and the longer one grows by the ratio of the sides less
// one pixel, here 999 / 99. The widest angle is cut to two decimals, not rounded: 17.83 degrees
// spans 179.92 and still fits, while 17.84 would span 180.02.
TEST_F(Pictures, ASizeTooWideForTheAngleIsRefusedAtTheCamerasLine) {
    write("wide.txt", std::string("\n  PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 60 }\n") +
                          (kBall + std::string(kBall).find('\n') + 1));
    for (const char* program : {"lumen", "voxel"}) {
        SCOPED_TRACE(program);
        const program_test::Outcome outcome = run(program, {"--size", "1000x100", "wide.txt", "wide.png"});
        EXPECT_EQ(outcome.status, 1);
        const std::vector<std::string> lines = program_test::linesOf(outcome.err);
        ASSERT_EQ(lines.size(), 2u) << outcome.err;
        // 999 / 99 x 60 = 605.5 degrees; 180 x 99 / 999 = 17.8378...
        EXPECT_EQ(lines[0], "wide.txt:2:3: the camera's angle of 60 degrees is too wide for a 1000 x 100 image: its "
                            "longer side would span 605.455 degrees and fold back on itself; at this size the widest "
                            "angle is 17.83 degrees");
        EXPECT_NE(lines[1].find("Check `fault.empty()' failed."), std::string::npos) << lines[1];
        // This must come before the two renders below, which do leave pictures behind.
        EXPECT_TRUE(pictures().empty());
    }
    // Square, and in the other orientation with room enough, it renders.
    EXPECT_EQ(run("lumen", {"--size", "100", "wide.txt", "square.tga"}).status, 0);
    EXPECT_EQ(run("lumen", {"--size", "100x250", "wide.txt", "tall.tga"}).status, 0);  // 249 / 99 x 60 = 150.9
}

TEST_F(Pictures, CheckingFirstFindsASizeTooWideBeforeAnythingRenders) {
    write("wide.txt", std::string("PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 60 }\n") +
                          (kBall + std::string(kBall).find('\n') + 1));
    write("ball.txt", kBall);
    // The good scene is listed first, so a program that checked each scene only on reaching it
    // would already have written first.tga.
    write("list.txt", "RENDER ball.txt first.tga\nRENDER wide.txt wide.tga\n");
    const program_test::Outcome outcome = run("lumen", {"--check-first", "--size", "1000x100", "list.txt"});
    EXPECT_EQ(outcome.status, 1);
    // Not even the RENDERING line of the first scene may appear.
    EXPECT_EQ(outcome.out, "");
    const std::vector<std::string> lines = program_test::linesOf(outcome.err);
    ASSERT_EQ(lines.size(), 1u) << outcome.err;
    // Searching backwards from position 0 can match only at the start, so this tests the line's
    // beginning. The camera opens the file here, hence 1:1.
    EXPECT_EQ(lines[0].rfind("wide.txt:1:1: the camera's angle of 60 degrees is too wide for a 1000 x 100 image", 0),
              0u)
        << lines[0];
    EXPECT_TRUE(pictures().empty());
}

// The same render as TGA, PNG (read back by libpng) and PPM: the same bytes
// in every pixel, the top row first.
TEST_F(Pictures, PNGAndPPMHoldTheTGAsPixels) {
    write("ball.txt", kBall);
    for (const char* name : {"ball.tga", "ball.png", "ball.ppm"}) {
        // The sides differ, so a swapped width and height can't go unnoticed.
        const program_test::Outcome outcome = run("lumen", {"--size", "64x40", "--samples", "4", "ball.txt", name});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, std::string("RENDERING ball.txt --> ") + name + "\nRENDERING COMPLETE\n");
    }
    const std::unique_ptr<Image> tga = image("ball.tga");
    const std::unique_ptr<Image> ppm = Image::LoadPPM((directory / "ball.ppm").c_str());
    const test_support::DecodedPNG png = test_support::decodePNG((directory / "ball.png").string());
    // These checks stop the test on failure, because the loop below indexes the decoded bytes on
    // the strength of a 64 x 40 picture.
    ASSERT_TRUE(png.ok) << png.error;
    ASSERT_EQ(png.width, 64);
    ASSERT_EQ(png.height, 40);
    ASSERT_EQ(tga->Width(), 64);
    ASSERT_EQ(tga->Height(), 40);
    int differing = 0;
    for (int row = 0; row < 40; row++)
        for (int x = 0; x < 64; x++) {
            // Image counts y from the bottom while the decoded PNG starts with its top row, so row
            // 0 is compared with y = 39.
            const program_test::Bytes expected = bytesAt(*tga, x, 39 - row);
            // Three bytes a pixel, row after row: row 1, x 2 starts at byte (64 + 2) * 3 = 198.
            const unsigned char* p = &png.rgb[(row * 64 + x) * 3];
            if (program_test::Bytes{p[0], p[1], p[2]} != expected) differing++;
            if (bytesAt(*ppm, x, 39 - row) != expected) differing++;
        }
    EXPECT_EQ(differing, 0);
}

// Whole files are compared, headers included, so the defaults must equal 512 x 512 with one
// sample, however the options are spelled.
TEST_F(Pictures, OneSampleAndTheFixedSizeAreTheImageWithoutOptions) {
    write("ball.txt", kBall);
    write("depth.txt", kSilhouetteBall);
    ASSERT_EQ(run("voxel", {"ball.txt", "plain.tga"}).status, 0);
    ASSERT_EQ(run("voxel", {"--samples", "1", "--size", "512", "ball.txt", "options.tga"}).status, 0);
    ASSERT_EQ(run("voxel", {"--size=512x512", "--samples=1", "ball.txt", "equals.tga"}).status, 0);
    ASSERT_EQ(run("silhouette", {"depth.txt", "plain_depth.tga"}).status, 0);
    ASSERT_EQ(run("silhouette", {"--samples", "1", "--size", "512x512", "depth.txt", "options_depth.tga"}).status, 0);
    const std::string plain = program_test::contentsOf(directory / "plain.tga");
    EXPECT_EQ(program_test::contentsOf(directory / "options.tga"), plain);
    EXPECT_EQ(program_test::contentsOf(directory / "equals.tga"), plain);
    EXPECT_EQ(program_test::contentsOf(directory / "options_depth.tga"),
              program_test::contentsOf(directory / "plain_depth.tga"));
}

// Every ray is counted, and the report gives the image's real size.
TEST_F(Pictures, VoxelReportsTheSizeAndCountsEveryRay) {
    write("ball.txt", kBall);
    const program_test::Outcome outcome = run("voxel", {"--size", "48x32", "--samples", "9", "ball.txt", "b.png"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // 48 * 32 = 1536 pixels, and with 9 samples each, 13824 rays. The spaces are part of the
    // match, so the report's column layout counts as well.
    EXPECT_NE(outcome.out.find("  num pixels                 1536 (48x32)\n"), std::string::npos) << outcome.out;
    // No mirror, no glass: one non-shadow ray per sample.
    EXPECT_NE(outcome.out.find("  num non-shadow rays        13824\n"), std::string::npos) << outcome.out;
}

// --jitter takes any count, before or after it; the picture is the same for
// any thread count; without --jitter the grid is unchanged, and one jittered
// sample differs from the pixel centre's ray.
TEST_F(Pictures, JitteredSamplesAreTheSameForAnyThreadCount) {
    write("ball.txt", kBall);
    ASSERT_EQ(run("lumen", {"--samples", "5", "--jitter", "--size", "48x32", "ball.txt", "five.tga"}).status, 0);
    const std::string five = program_test::contentsOf(directory / "five.tga");
    // Each entry is passed as an environment setting for that run; the reference picture above was
    // made without one.
    for (const char* threads : {"RT_THREADS=1", "RT_THREADS=7"}) {
        SCOPED_TRACE(threads);
        // The options are also given in another order and with "=", so equal files show that
        // neither matters.
        const std::vector<std::string> arguments{"--jitter", "--samples=5", "--size", "48x32", "ball.txt", "again.tga"};
        ASSERT_EQ(run("lumen", arguments, {threads}).status, 0);
        EXPECT_EQ(program_test::contentsOf(directory / "again.tga"), five);
    }
    ASSERT_EQ(run("lumen", {"--samples", "4", "--size", "48x32", "ball.txt", "grid.tga"}).status, 0);
    ASSERT_EQ(run("lumen", {"--samples", "4", "--jitter", "--size", "48x32", "ball.txt", "jitter.tga"}).status, 0);
    // Four samples are valid with and without --jitter, so the two runs differ in nothing but
    // where the samples fall.
    EXPECT_NE(program_test::contentsOf(directory / "jitter.tga"), program_test::contentsOf(directory / "grid.tga"));
    ASSERT_EQ(run("lumen", {"--size", "48x32", "ball.txt", "plain.tga"}).status, 0);
    ASSERT_EQ(run("lumen", {"--jitter", "--size", "48x32", "ball.txt", "one.tga"}).status, 0);
    EXPECT_NE(program_test::contentsOf(directory / "one.tga"), program_test::contentsOf(directory / "plain.tga"));
}

TEST_F(Pictures, HelpListsTheOptionsTheImageKindsAndTheSettings) {
    for (const char* program : {"silhouette", "shapes", "lumen", "voxel", "studio"}) {
        SCOPED_TRACE(program);
        const program_test::Outcome help = run(program, {"--help"});
        EXPECT_EQ(help.status, 0);
        for (const char* word :
             {"--size W | WxH", "--samples N", "--jitter", ".tga, .png or .ppm", "RT_THREADS", "RT_PROGRESS"})
            EXPECT_NE(help.out.find(word), std::string::npos) << word;
        // The programs other than silhouette and studio must describe RT_SHARD=i/n; those two must
        // have the other wording.
        const bool batch = std::string(program) != "silhouette" && std::string(program) != "studio";
        EXPECT_NE(help.out.find(batch ? "RT_SHARD=i/n" : "RT_SHARD, which splits the lists"), std::string::npos);
        // Comparing two truth values checks both directions: studio's help must mention --output
        // and the others' must not.
        EXPECT_EQ(help.out.find("--output") != std::string::npos, std::string(program) == "studio");
    }
}

TEST_F(Pictures, ChaosplotWritesPNGAndPPMToo) {
    write("maps.txt", "2 0.5 0.5 0 0 0 0.5 0 0 0 1 0.5 0.5 0 0.5 0 0.5 0.5 0 0 1");
    // Each format comes from a separate run, so the pixel comparison below also needs the program
    // to plot the same points every time.
    for (const char* name : {"fern.tga", "fern.png", "fern.ppm"}) {
        const program_test::Outcome outcome =
            run("chaosplot", {"-input", "maps.txt", "-output", name, "-size", "40", "30", "-points", "500"});
        ASSERT_EQ(outcome.status, 0) << outcome.err;
    }
    const std::unique_ptr<Image> tga = image("fern.tga");
    const test_support::DecodedPNG png = test_support::decodePNG((directory / "fern.png").string());
    ASSERT_TRUE(png.ok) << png.error;
    ASSERT_EQ(png.width, 40);
    int differing = 0, white = 0;
    for (int row = 0; row < 30; row++)
        for (int x = 0; x < 40; x++) {
            const unsigned char* p = &png.rgb[(row * 40 + x) * 3];
            if (program_test::Bytes{p[0], p[1], p[2]} != bytesAt(*tga, x, 29 - row)) differing++;
            // Two entirely black pictures would agree in every pixel, so some pixel must also have
            // a red byte of 255.
            white += p[0] == 255;
        }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(white, 0);
    EXPECT_EQ(Image::LoadPPM((directory / "fern.ppm").c_str())->Width(), 40);
}

}  // namespace
