// Runs the built chaosplot in a fresh temporary directory and checks the
// image it writes, its output and its exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "image/image.h"
#include "tests/programs/program_test_support.h"
#include "tests/support/drand48.h"

namespace fs = std::filesystem;

namespace {

using program_test::contentsOf;
using program_test::Outcome;
using test_support::Drand48;

// The single map that sends every point to (0.5, 0.5).
const char* const kCentre = "1\n1.0\n0 0 0.5\n0 0 0.5\n0 0 1\n";
const char* const kTriangle =
    "3\n0.33 0.5 0 0 0 0.5 0 0 0 1\n0.33 0.5 0 0.5 0 0.5 0 0 0 1\n0.33 0.5 0 0.25 0 0.5 0.5 0 0 1\n";

class Chaosplot : public program_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        if (HasFatalFailure()) return;
        write("centre.txt", kCentre);
        write("triangle.txt", kTriangle);
        write("short.txt", "2\n1.0\n0 0 0.5 0 0 0.5 0 0 1\n");
        write("none.txt", "0\n");
    }

    Outcome run(const std::vector<std::string>& arguments) const { return ProgramTest::run("chaosplot", arguments); }

    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

std::vector<std::pair<int, int>> whitePixels(const Image& image) {
    std::vector<std::pair<int, int>> white;
    for (int y = 0; y < image.Height(); y++)
        for (int x = 0; x < image.Width(); x++) {
            const Vec3f& c = image.GetPixel(x, y);
            if (c.r() == 1 && c.g() == 1 && c.b() == 1) white.emplace_back(x, y);
            else EXPECT_TRUE(c.r() == 0 && c.g() == 0 && c.b() == 0) << x << "," << y;
        }
    return white;
}

using Pixels = std::vector<std::pair<int, int>>;

}  // namespace

TEST_F(Chaosplot, SingleConstantMapGivesOneWhitePixelAtTheCentre) {
    Outcome r = run({"-input", "centre.txt", "-output", "out.tga", "-iters", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    auto out = image("out.tga");
    EXPECT_EQ(out->Width(), 100);
    EXPECT_EQ(out->Height(), 100);
    EXPECT_EQ(whitePixels(*out), (Pixels{{50, 50}}));
}

TEST_F(Chaosplot, SizeIsWidthThenHeightAndTheLastOfARepeatedOptionCounts) {
    Outcome r = run({"-size", "10", "10", "-output", "wrong.tga", "-input", "centre.txt", "-size", "300", "200",
                 "-output", "out.tga"});
    EXPECT_EQ(r.status, 0) << r.err;
    auto out = image("out.tga");
    EXPECT_EQ(out->Width(), 300);
    EXPECT_EQ(out->Height(), 200);
    EXPECT_EQ(whitePixels(*out), (Pixels{{150, 100}}));
    EXPECT_EQ(files(), (std::vector<std::string>{"centre.txt", "none.txt", "out.tga", "short.txt", "triangle.txt"}));
}

TEST_F(Chaosplot, NoIterationsPlotTheUnseededStartingPoints) {
    Outcome r = run({"-input", "triangle.txt", "-output", "out.tga", "-iters", "0", "-points", "1000"});
    EXPECT_EQ(r.status, 0) << r.err;
    Drand48 random;
    Pixels expected;
    for (int i = 0; i < 1000; i++) {
        float y = float(random.next());
        float x = float(random.next());
        expected.emplace_back(int(100 * x), int(100 * y));
    }
    // In the order whitePixels lists them: row by row.
    std::sort(expected.begin(), expected.end(),
              [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(whitePixels(*image("out.tga")), expected);
    EXPECT_GT(expected.size(), 900u);
}

TEST_F(Chaosplot, NoPointsGiveABlackImageAndTheSameArgumentsTheSameBytes) {
    EXPECT_EQ(run({"-input", "triangle.txt", "-output", "black.tga", "-points", "0", "-size", "8", "4"}).status, 0);
    EXPECT_EQ(contentsOf(directory / "black.tga"), std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x08\0\x04\0\x18\x20", 18) +
                                                 std::string(8 * 4 * 3, '\0'));

    EXPECT_EQ(run({"-input", "triangle.txt", "-output", "a.tga"}).status, 0);
    EXPECT_EQ(run({"-input", "triangle.txt", "-output", "b.tga"}).status, 0);
    EXPECT_EQ(contentsOf(directory / "a.tga"), contentsOf(directory / "b.tga"));
    size_t white = whitePixels(*image("a.tga")).size();
    EXPECT_GT(white, 100u);
    EXPECT_LE(white, 1000u);
}

TEST_F(Chaosplot, RefusedCommandLinesAndDescriptionsWriteNothing) {
    struct Case {
        std::vector<std::string> arguments;
        std::string expression;
        std::string out;
    } cases[] = {
        {{"-Size", "10", "10"}, "0", "whoops error with command line argument 1: '-Size'\n"},
        {{"-input", "centre.txt", "-output", "out.tga", "extra"}, "0",
         "whoops error with command line argument 5: 'extra'\n"},
        {{"-output", "out.tga", "-input"}, "i < argc", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-size", "100"}, "i < argc", ""},
        {{"-output", "out.tga"}, "options.input != NULL", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-size", "0", "100"},
         "options.width >= 1 && options.width <= 65535", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-size", "100", "65536"},
         "options.height >= 1 && options.height <= 65535", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-size", "100", "x"},
         "options.height >= 1 && options.height <= 65535", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-points", "-1"}, "options.points >= 0", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-points", "268435457"}, "options.points <= MAX_POINTS", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-points", "99999999999999999999"},
         "options.points <= MAX_POINTS", ""},
        {{"-input", "missing.txt", "-output", "out.tga"}, "file != NULL", ""},
        {{"-input", "none.txt", "-output", "out.tga"}, "num_transforms >= 1", ""},
        {{"-input", "short.txt", "-output", "out.tga"}, "scanned == 1", ""},
        {{"-input", "centre.txt"}, "filename != NULL", ""},
        {{"-input", "centre.txt", "-output", "out.TGA"}, "!strcmp(ext,\".tga\")", ""},
    };
    const std::vector<std::string> inputs = files();
    for (const Case& c : cases) {
        Outcome r = run(c.arguments);
        std::string arguments;
        for (const std::string& a : c.arguments) arguments += a + " ";
        EXPECT_EQ(r.status, 1) << arguments;
        EXPECT_EQ(r.out, c.out) << arguments;
        EXPECT_EQ(r.err.rfind("chaosplot: ", 0), 0u) << r.err;
        std::string ending = ": Check `" + c.expression + "' failed.\n";
        bool endsWithTheCheck =
            r.err.size() >= ending.size() && r.err.compare(r.err.size() - ending.size(), ending.size(), ending) == 0;
        EXPECT_TRUE(endsWithTheCheck) << arguments << "\n" << r.err;
        EXPECT_EQ(files(), inputs) << arguments;
    }
}
