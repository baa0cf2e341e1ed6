// The ray casters' optional command line, run through the built programs:
// names given there act as the fixed names would, and --help, --version and
// wrong arguments answer without reading or writing anything.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/programs/program_test_support.h"

namespace {

namespace fs = std::filesystem;

// Each test writes its scenes and lists into the fixture's directory, runs a built program through
// run, and checks the exit status, the two output streams and the files left behind. Where a
// picture can be asked for in two ways, the first run supplies the reference for the second, so no
// stored images are needed. The silhouette test instead checks one grey worked out by hand. The
// refusal test writes no input at all, which lets it require that the directory is still empty at
// the end.
class CommandLine : public program_test::ProgramTest {};

// The camera section must stay first and the word "Lights" must not appear before its own section:
// a later test cuts the text at that word to get a scene that starts with another section.
const char* const kScene =
    "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }\n"
    "Lights { numLights 1 DirectionalLight { direction 0 0 -1 color 1 1 1 } }\n"
    "Background { color 0.3 0.5 0.7 ambientLight 0.2 0.2 0.2 }\n"
    "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.6 0.4 0.2 } }\n"
    "Group { num_objects 1 MaterialIndex 0 Sphere { center 0 0 0 radius 1 } }\n";

TEST_F(CommandLine, ASceneAndAnImageRenderAsAListOfThatOneEntry) {
    write("ball.txt", kScene);
    write("mine.txt", "RENDER ball.txt listed.tga\n");
    for (const char* program : {"lumen", "voxel"}) {
        SCOPED_TRACE(program);
        // Both programs write the same two image names, so each pass overwrites the last one's
        // files. The status checks stop the test before a failed run could leave an older picture
        // to be compared.
        const program_test::Outcome listed = run(program, {"mine.txt"});
        ASSERT_EQ(listed.status, 0) << listed.err;
        const program_test::Outcome named = run(program, {"ball.txt", "named.tga"});
        ASSERT_EQ(named.status, 0) << named.err;
        EXPECT_EQ(program_test::contentsOf(directory / "named.tga"), program_test::contentsOf(directory / "listed.tga"));
        // The same lines, but for the image's name and voxel's clock lines.
        std::vector<std::string> expected, actual;
        // Each line is a copy, since it may be replaced. The line with the arrow gives way to the
        // full text expected of the named run, here with named.tga in place of listed.tga.
        for (std::string line : program_test::linesOf(listed.out))
            if (line.find("total time") == std::string::npos && line.find("rays per second") == std::string::npos)
                expected.push_back(line.find(" --> ") != std::string::npos ? "RENDERING ball.txt --> named.tga" : line);
        // These lines are kept as printed, so a wrong scene or image name in the arrow line shows
        // up as a difference.
        for (std::string line : program_test::linesOf(named.out))
            if (line.find("total time") == std::string::npos && line.find("rays per second") == std::string::npos)
                actual.push_back(line);
        EXPECT_EQ(actual, expected);
    }
}

// A scene named alone renders as "<program> scene.txt scene.png" would;
// a file with a RENDER word stays a list, and a list without entries says
// how to name a scene.
TEST_F(CommandLine, ASceneNamedAloneRendersIntoItsNameWithPng) {
    // The comment and the blank line put the first section word on the third line, so telling a
    // scene from a list has to look past both.
    write("ball.txt", std::string("# a ball\n\n") + kScene);
    // The text from "Lights" onwards drops the camera line, which is then added at the end: the
    // same sections in another order.
    write("lights_first.txt", std::string(kScene).substr(std::string(kScene).find("Lights")) +
                                  "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }\n");
    // Starts with a word that also opens a scene section, so the first word alone would mislead.
    write("listing.txt", std::string("Group\nRENDER ball.txt listed.png\n"));
    write("empty.txt", "ball.txt named.png\n");
    for (const char* program : {"shapes", "lumen", "voxel"}) {
        SCOPED_TRACE(program);
        // The std::string is needed for comparing text; two char pointers would be compared by
        // address.
        const std::string scene = std::string(program) == "shapes" ? "shapes_ball.txt" : "ball.txt";
        if (scene != "ball.txt")  // shapes reads no Materials section: its own scene
            write(scene, "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 4 }\n"
                         "Group { num_objects 1 Material { diffuseColor 1 0 0 } Sphere { center 0 0 0 radius 1 } }\n");
        const program_test::Outcome named = run(program, {scene, "named.png"});
        ASSERT_EQ(named.status, 0) << named.err;
        const program_test::Outcome alone = run(program, {scene});
        ASSERT_EQ(alone.status, 0) << alone.err;
        EXPECT_EQ(alone.err, "");
        // Drops the four characters of ".txt": "shapes_ball.txt" has 15, so 11 stay and the image
        // is "shapes_ball.png".
        const std::string image = scene.substr(0, scene.size() - 4) + ".png";
        // Searches instead of comparing the whole output, because voxel also prints clock lines
        // that change between runs. The closing newline makes sure the image name ends there.
        EXPECT_NE(alone.out.find("RENDERING " + scene + " --> " + image + "\n"), std::string::npos) << alone.out;
        EXPECT_EQ(program_test::contentsOf(directory / image), program_test::contentsOf(directory / "named.png"));
        // Two empty results would also compare equal, so the picture must hold some bytes.
        EXPECT_FALSE(program_test::contentsOf(directory / image).empty());
    }
    // Any top-level section may come first.
    ASSERT_EQ(run("lumen", {"lights_first.txt"}).status, 0);
    EXPECT_TRUE(fs::exists(directory / "lights_first.png"));
    // A RENDER word makes a list, whatever comes first.
    const program_test::Outcome listed = run("lumen", {"listing.txt"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.out, "RENDERING ball.txt --> listed.png\nRENDERING COMPLETE\n");
    // This is the name the image would have had if the list had been taken for a scene.
    EXPECT_FALSE(fs::exists(directory / "listing.png"));
    // A list without entries renders nothing, completes, and says how a scene is named.
    const program_test::Outcome empty = run("voxel", {"empty.txt"});
    // A list without entries counts as success: the advice goes to standard error, but the status
    // stays 0.
    EXPECT_EQ(empty.status, 0);
    EXPECT_EQ(empty.out, "--PROGRAM STARTED--\n--PROGRAM COMPLETE--\n");
    EXPECT_EQ(empty.err,
              "empty.txt: nothing rendered: the list holds no \"RENDER\" word; to render one scene, name it alone "
              "(voxel scene.txt) or with its image (voxel scene.txt image.png)\n");
}

TEST_F(CommandLine, SilhouetteTakesASceneAndAnImage) {
    write("ball.txt",
          "OrthographicCamera { center 0 0 14 direction 0 0 -1 up 0 1 0 size 4 }\n"
          "Background { color 0 0 0 }\n"
          "Group { num_objects 1 Material { diffuseColor 1 1 1 } Sphere { center 0 0 0 radius 1 } }\n");
    const program_test::Outcome outcome = run("silhouette", {"ball.txt", "depth.tga"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The ray through the image centre meets the sphere at t = 13: grey 1 - (13 - 12) / 5, stored as 204.
    const std::unique_ptr<Image> image = this->image("depth.tga");
    ASSERT_NE(image, nullptr);
    // The grey is 1 - 1/5 = 0.8, and 0.8 * 255 = 204 in all three components.
    EXPECT_EQ(bytesAt(*image, 256, 256), (program_test::Bytes{204, 204, 204}));
}

TEST_F(CommandLine, HelpAndVersionAnswerOnStandardOutput) {
    for (const char* program : {"silhouette", "shapes", "lumen", "voxel", "studio"}) {
        SCOPED_TRACE(program);
        const program_test::Outcome help = run(program, {"--help"});
        EXPECT_EQ(help.status, 0);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix; text found later gives npos, not 0.
        EXPECT_EQ(help.out.rfind(std::string("usage: ") + program + " ", 0), 0u) << help.out;
        EXPECT_EQ(help.err, "");
        const program_test::Outcome version = run(program, {"--version"});
        EXPECT_EQ(version.status, 0);
        // RT_VERSION must be a string literal, as it is joined to its neighbours at compile time.
        EXPECT_EQ(version.out, std::string(program) + " " RT_VERSION "\n");
    }
}

TEST_F(CommandLine, WrongArgumentsNameTheArgumentAndShowTheUsage) {
    struct Case {
        const char* program;
        std::vector<std::string> arguments;
        const char* firstLine;
    };
    // Argument numbers start at 1 and count option values too: in "--size 64 --exact" the refused
    // option is argument 3. When two options clash, the later one is reported and the earlier one
    // is given in brackets.
    const Case cases[] = {
        {"lumen", {"-x"}, "lumen: argument 1: unknown option \"-x\""},
        {"voxel", {"list.tga"}, "voxel: argument 1: a list name must end in \".txt\", not \"list.tga\""},
        {"shapes", {"a.txt", "b.jpg"},
         "shapes: argument 2: an image name must end in \".tga\", \".png\" or \".ppm\", not \"b.jpg\""},
        {"lumen", {"a.txt", "b.tga", "c"}, "lumen: argument 3: unexpected \"c\": at most two names are taken"},
        {"silhouette", {"a.txt"}, "silhouette: argument 1: a scene needs an image name after it"},
        {"studio", {"scene.obj"}, "studio: argument 1: a scene name must end in \".txt\", not \"scene.obj\""},
        {"studio", {"--camera-out="}, "studio: argument 1: --camera-out needs a file name"},
        {"studio", {"--fit", "--camera-out"}, "studio: argument 2: --camera-out needs a value"},
        {"studio", {"scene.txt", "--fit"}, "studio: argument 2: --fit must come before the names"},
        {"lumen", {"--fit"}, "lumen: argument 1: unknown option \"--fit\""},
        {"voxel", {"--camera-out", "view.txt"}, "voxel: argument 1: unknown option \"--camera-out\""},
        {"voxel", {"--fast"},
         "voxel: argument 1: --fast is refused: voxel traces every mesh through its grid, whose statistics count "
         "each triangle test"},
        {"voxel", {"--size", "64", "--exact", "a.txt", "b.tga"},
         "voxel: argument 3: --exact is refused: voxel traces every mesh through its grid, whose statistics count "
         "each triangle test"},
        {"silhouette", {"--exact", "a.txt", "b.tga"}, "silhouette: argument 1: --exact is refused: silhouette reads no meshes"},
        {"lumen", {"--fast", "--exact"}, "lumen: argument 2: --exact after --fast (argument 1): choose one"},
        {"shapes", {"--fast", "--fast"}, "shapes: argument 2: --fast after --fast (argument 1): choose one"},
        {"lumen", {"a.txt", "--fast"}, "lumen: argument 2: --fast must come before the names"},
    };
    for (const Case& c : cases) expectRefusedWithUsage(c.program, c.arguments, c.firstLine);
    // Counts the directory's entries. None of the files named in the cases exist, so the expected
    // messages must come from the arguments alone, and any image or view file written despite the
    // refusal would make the count non-zero.
    EXPECT_EQ(std::distance(program_test::fs::directory_iterator(directory), program_test::fs::directory_iterator()), 0);
}

}  // namespace
