// Runs the built chaosplot in a fresh temporary directory and checks the
// image it writes, its output and its exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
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
// Each line after the count is one map: its probability, then a 3 x 3 matrix row by row with the
// shift in the third column. All three maps halve a point's coordinates and shift it by (0, 0),
// (0.5, 0) or (0.25, 0.5): the third takes (1, 1) to (0.75, 1). The maps pull points to different
// places, so the picture depends on the random choices, which the tests comparing whole files rely
// on.
const char* const kTriangle =
    "3\n0.33 0.5 0 0 0 0.5 0 0 0 1\n0.33 0.5 0 0.5 0 0.5 0 0 0 1\n0.33 0.5 0 0.25 0 0.5 0.5 0 0 1\n";

// Gives the tests four descriptions to run on, two that draw and two that are refused, along with
// shortcuts for running chaosplot and listing what its folder holds.
class Chaosplot : public program_test::ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // A fatal failure in the base SetUp leaves that function but not this one, so it has to be
        // asked for here before anything is written into the directory.
        if (HasFatalFailure()) return;
        write("centre.txt", kCentre);
        write("triangle.txt", kTriangle);
        write("short.txt", "2\n1.0\n0 0 0.5 0 0 0.5 0 0 1\n");
        // A count of zero is refused when this file is the description in force. The GNU-style
        // test also names it in an option that a later one overrides, where it must do no harm.
        write("none.txt", "0\n");
    }

    // Hides the base class's run, so that the tests below pass the arguments alone.
    Outcome run(const std::vector<std::string>& arguments) const { return ProgramTest::run("chaosplot", arguments); }

    // Names of everything in the directory, folders included. They are sorted because a directory
    // iterator promises no order, and the tests compare the whole list with an expected one or
    // with an earlier listing.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// Lists the white pixels as (x, y) pairs, row by row from y = 0 and by rising x within a row;
// expected lists must be in that same order. A pixel that is neither pure white nor pure black
// fails the calling test, but the scan goes on, so further bad pixels are reported too.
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
    // One iteration is enough: the map ignores where a point starts, so all points land on (0.5,
    // 0.5), which is pixel (50, 50) of the 100 x 100 image drawn when no -size is given.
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
    // The sides differ so that a swap would show: the centre is 0.5 * 300 = 150 across and 0.5 *
    // 200 = 100 down the pixel rows. No -iters is given, so the single white pixel also shows that
    // at least one iteration is done by default.
    Outcome r = run({"-size", "10", "10", "-output", "wrong.tga", "-input", "centre.txt", "-size", "300", "200",
                 "-output", "out.tga"});
    EXPECT_EQ(r.status, 0) << r.err;
    auto out = image("out.tga");
    EXPECT_EQ(out->Width(), 300);
    EXPECT_EQ(out->Height(), 200);
    EXPECT_EQ(whitePixels(*out), (Pixels{{150, 100}}));
    // The full listing proves that wrong.tga was not made: an overridden -output leaves no file
    // behind.
    EXPECT_EQ(files(), (std::vector<std::string>{"centre.txt", "none.txt", "out.tga", "short.txt", "triangle.txt"}));
}

// Each GNU-style command line draws the picture of its one-dash twin, byte
// for byte; across the two forms the last value of an option counts.
TEST_F(Chaosplot, GnuStyleOptionsDrawWhatTheirOneDashFormsDraw) {
    // The first two pairs cover a value in its own argument and one joined by an equals sign;
    // --size=40 with a single number means 40 x 40. The last two mix the forms in both orders:
    // -size 30 20 after --size 7 wins, and so does --size 16x9 after -size 30 20. In the third
    // pair the overridden --input names a description that would be refused if it were used.
    const struct {
        std::vector<std::string> gnu;
        std::vector<std::string> plain;
    } cases[] = {
        {{"--input", "triangle.txt", "--output", "gnu.tga", "--size", "30x20", "--points", "500", "--iters", "3"},
         {"-input", "triangle.txt", "-output", "plain.tga", "-size", "30", "20", "-points", "500", "-iters", "3"}},
        {{"--input=triangle.txt", "--output=gnu.tga", "--size=40", "--points=0"},
         {"-input", "triangle.txt", "-output", "plain.tga", "-size", "40", "40", "-points", "0"}},
        {{"--size", "7", "-size", "30", "20", "--points", "9", "-points", "300", "--input", "none.txt", "-input",
          "triangle.txt", "--output", "gnu.tga"},
         {"-input", "triangle.txt", "-output", "plain.tga", "-size", "30", "20", "-points", "300"}},
        {{"-size", "30", "20", "--size", "16x9", "-points", "300", "--points", "20", "-iters", "1", "--iters", "0",
          "-input", "triangle.txt", "--output", "gnu.tga"},
         {"-input", "triangle.txt", "-output", "plain.tga", "-size", "16", "9", "-points", "20", "-iters", "0"}},
    };
    for (const auto& c : cases) {
        // The pairs reuse the same two file names, so a failed plain run ends the test here rather
        // than leave the previous pair's plain.tga to be compared.
        ASSERT_EQ(run(c.plain).status, 0);
        const Outcome gnu = run(c.gnu);
        EXPECT_EQ(gnu.status, 0) << gnu.err;
        EXPECT_EQ(gnu.err, "");
        const std::string picture = contentsOf(directory / "gnu.tga");
        // Two empty strings would compare equal, so the picture must hold something before the
        // comparison below means anything.
        EXPECT_FALSE(picture.empty());
        EXPECT_EQ(picture, contentsOf(directory / "plain.tga")) << c.gnu[c.gnu.size() - 1];
    }
    // A GNU-style size is width x height, as the one-dash form's two numbers.
    ASSERT_EQ(run({"--input", "centre.txt", "--output", "wide.tga", "--size", "300x200", "--iters", "1"}).status, 0);
    auto wide = image("wide.tga");
    EXPECT_EQ(wide->Width(), 300);
    EXPECT_EQ(wide->Height(), 200);
    EXPECT_EQ(whitePixels(*wide), (Pixels{{150, 100}}));
}

TEST_F(Chaosplot, NoIterationsPlotTheUnseededStartingPoints) {
    // With no iterations the points stay where they were first placed, which makes the random
    // number sequence itself visible in the image.
    Outcome r = run({"-input", "triangle.txt", "-output", "out.tga", "-iters", "0", "-points", "1000"});
    EXPECT_EQ(r.status, 0) << r.err;
    // Repeats the program's drawing of random numbers in the test, from the generator's unseeded
    // state.
    Drand48 random;
    Pixels expected;
    for (int i = 0; i < 1000; i++) {
        // The order of the two draws matters: y takes the first number of a pair and x the second,
        // and exchanging them would mirror the picture about its diagonal. The numbers are
        // narrowed to float before the multiplication because a rounding there can move a point
        // into the next pixel. The conversion to int cuts off the fraction, so x = 0.507 falls in
        // column 50.
        float y = float(random.next());
        float x = float(random.next());
        expected.emplace_back(int(100 * x), int(100 * y));
    }
    // In the order whitePixels lists them: row by row.
    std::sort(expected.begin(), expected.end(),
              [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    // Points that share a pixel leave one white pixel, which whitePixels lists once. std::unique
    // removes neighbouring duplicates alone, so it depends on the sort above.
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(whitePixels(*image("out.tga")), expected);
    // Guards the expectation itself: 1000 points spread evenly over 100 x 100 = 10000 pixels
    // should hit about 950 different ones, while a generator stuck on a few values would fall far
    // short.
    EXPECT_GT(expected.size(), 900u);
}

TEST_F(Chaosplot, NoPointsGiveABlackImageAndTheSameArgumentsTheSameBytes) {
    EXPECT_EQ(run({"-input", "triangle.txt", "-output", "black.tga", "-points", "0", "-size", "8", "4"}).status, 0);
    // The explicit length 18 is needed because the header contains zero bytes, at which a plain C
    // string would end. After it come 8 * 4 * 3 = 96 zero bytes, three for each black pixel, so
    // the file must be exactly 114 bytes long.
    EXPECT_EQ(contentsOf(directory / "black.tga"), std::string("\0\0\2\0\0\0\0\0\0\0\0\0\x08\0\x04\0\x18\x20", 18) +
                                                 std::string(8 * 4 * 3, '\0'));

    EXPECT_EQ(run({"-input", "triangle.txt", "-output", "a.tga"}).status, 0);
    EXPECT_EQ(run({"-input", "triangle.txt", "-output", "b.tga"}).status, 0);
    EXPECT_EQ(contentsOf(directory / "a.tga"), contentsOf(directory / "b.tga"));
    // Equal files could both be black, so the picture must also show something. A point lights at
    // most one pixel, and points that meet share one, so the count may be lower than the number of
    // points.
    size_t white = whitePixels(*image("a.tga")).size();
    EXPECT_GT(white, 100u);
    EXPECT_LE(white, 1000u);
}

// Every refusal keeps its check and adds one line before it that names the
// mistake: the argument for the command line, the line and column for the
// description, the file for an output folder that takes no file. Nothing is
// written, not even a temporary file.
TEST_F(Chaosplot, RefusedCommandLinesAndDescriptionsWriteNothing) {
    // Must exist before the listing below is taken, as it belongs to the state that the refused
    // runs have to leave unchanged. The case that writes to folder.tga needs it to be a folder.
    fs::create_directory(directory / "folder.tga");
    // Several numbers are picked for how they could slip through: 4294967297 is 2^32 + 1, which
    // cut down to 32 bits would be the valid width 1, so it must be refused as out of range. A
    // -size of 0 and one read as 0 from "x" both meet the range check, but the second has its
    // warning as the first line.
    struct Case {
        std::vector<std::string> arguments;
        std::string located;  // the first line on standard error
        // The text of the failed check, as it stands between the quotes at the very end of
        // standard error.
        std::string expression;
        // Standard output, which stays empty except for unknown options, where the "whoops" line
        // goes there and not to standard error.
        std::string out;
    } cases[] = {
        {{"-Size", "10", "10"}, "chaosplot: argument 1: unknown option \"-Size\" (chaosplot --help lists them)", "0",
         "whoops error with command line argument 1: '-Size'\n"},
        {{"-input", "centre.txt", "-output", "out.tga", "extra"},
         "chaosplot: argument 5: unknown option \"extra\" (chaosplot --help lists them)", "0",
         "whoops error with command line argument 5: 'extra'\n"},
        {{"-output", "out.tga", "-input"}, "chaosplot: argument 3: -input needs a description file after it",
         "i < argc", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-size", "100"},
         "chaosplot: argument 5: -size needs a width and a height after it", "i < argc", ""},
        {{"-output", "out.tga"}, "chaosplot: no description file: -input <file> is missing", "options.input != NULL",
         ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-size", "0", "100"},
         "chaosplot: argument 6: the width must be from 1 to 65535, not 0",
         "options.width >= 1 && options.width <= 65535", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-size", "100", "65536"},
         "chaosplot: argument 7: the height must be from 1 to 65535, not 65536",
         "options.height >= 1 && options.height <= 65535", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-size", "100", "x"},
         "chaosplot: argument 7: warning: \"x\" is not a whole number; it is read as 0",
         "options.height >= 1 && options.height <= 65535", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-size", "4294967297", "1"},
         "chaosplot: argument 6: \"4294967297\" is beyond the numbers -size takes (-2147483648 to 2147483647)",
         "fitsInt", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-iters", "-99999999999999999999"},
         "chaosplot: argument 6: \"-99999999999999999999\" is beyond the numbers -iters takes (-2147483648 to "
         "2147483647)",
         "fitsInt", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-points", "-1"},
         "chaosplot: argument 6: the number of points cannot be negative: -1", "options.points >= 0", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-points", "268435457"},
         "chaosplot: argument 6: too many points: 268435457, at most 268435456",
         "options.points <= MAX_POINTS", ""},
        {{"-input", "centre.txt", "-output", "out.tga", "-points", "99999999999999999999"},
         "chaosplot: argument 6: too many points: 9223372036854775807, at most 268435456", "options.points <= MAX_POINTS",
         ""},
        // The GNU-style forms read no number as atoi would.
        {{"--input", "centre.txt", "--output", "out.tga", "--points", "1e6"},
         "chaosplot: argument 6: --points takes a whole number from 0 to 268435456, not \"1e6\"", "whole", ""},
        {{"--points=268435457", "--input", "centre.txt"},
         "chaosplot: argument 1: --points takes a whole number from 0 to 268435456, not \"268435457\"", "whole", ""},
        {{"--iters", "-1"}, "chaosplot: argument 2: --iters takes a whole number from 0 to 2147483647, not \"-1\"",
         "whole", ""},
        {{"--iters", " 3"}, "chaosplot: argument 2: --iters takes a whole number from 0 to 2147483647, not \" 3\"",
         "whole", ""},
        {{"--size", "300x"},
         "chaosplot: argument 2: --size takes W or WxH, each side a whole number from 1 to 65535, not \"300x\"",
         "sizeIsWholeSides", ""},
        {{"--size=0x5"},
         "chaosplot: argument 1: --size takes W or WxH, each side a whole number from 1 to 65535, not \"0x5\"",
         "sizeIsWholeSides", ""},
        {{"--size", "65536"},
         "chaosplot: argument 2: --size takes W or WxH, each side a whole number from 1 to 65535, not \"65536\"",
         "sizeIsWholeSides", ""},
        {{"--input", "centre.txt", "--output"}, "chaosplot: argument 3: --output needs an image name after it",
         "i < argc", ""},
        // A word that is no option of either form is refused as before, "whoops" and all.
        {{"--inputs", "centre.txt"}, "chaosplot: argument 1: unknown option \"--inputs\" (chaosplot --help lists them)",
         "0", "whoops error with command line argument 1: '--inputs'\n"},
        {{"--Size=3"}, "chaosplot: argument 1: unknown option \"--Size=3\" (chaosplot --help lists them)", "0",
         "whoops error with command line argument 1: '--Size=3'\n"},
        {{"-input", "missing.txt", "-output", "out.tga"}, "missing.txt: cannot open the file: No such file or directory",
         "file != NULL", ""},
        {{"-input", ".", "-output", "out.tga"}, ".: cannot open the file: it is a directory, not a regular file", "file != NULL", ""},
        {{"-input", "/dev/zero", "-output", "out.tga"}, "/dev/zero: cannot open the file: it is a character device, not a regular file",
         "file != NULL", ""},
        {{"-input", "none.txt", "-output", "out.tga"}, "none.txt:1:1: the number of maps must be at least 1, not 0",
         "num_transforms >= 1", ""},
        {{"-input", "short.txt", "-output", "out.tga"}, "short.txt:4:1: the file ends after map 1 of the 2 it announces",
         "scanned == 1", ""},
        {{"-input", "centre.txt"}, "chaosplot: no output image: -output <name.tga> is missing", "filename != NULL", ""},
        {{"-input", "centre.txt", "-output", "out.TGA"},
         "chaosplot: argument 4: an image file name must end in \".tga\", \".png\" or \".ppm\"",
         "!strcmp(ext,\".tga\")", ""},
        {{"-input", "centre.txt", "-output", "nowhere/out.tga"},
         "nowhere/out.tga: cannot write the image in folder \"nowhere\": No such file or directory",
         "file != NULL", ""},
        {{"-input", "centre.txt", "-output", "centre.txt/out.tga"},
         "centre.txt/out.tga: cannot write the image in folder \"centre.txt\": Not a directory",
         "file != NULL", ""},
        {{"-input", "centre.txt", "-output", "folder.tga"},
         "folder.tga: cannot write the image over a folder", "refused.empty()", ""},
        // With several mistakes the description's comes first, as it did.
        {{"-input", "short.txt", "-output", "nowhere/out.tga"},
         "short.txt:4:1: the file ends after map 1 of the 2 it announces", "scanned == 1", ""},
    };
    const std::vector<std::string> inputs = files();
    for (const Case& c : cases) {
        Outcome r = run(c.arguments);
        // Joined for the failure messages, which would otherwise not tell which case of the table
        // went wrong.
        std::string arguments;
        for (const std::string& a : c.arguments) arguments += a + " ";
        EXPECT_EQ(r.status, 1) << arguments;
        EXPECT_EQ(r.out, c.out) << arguments;
        // The first line without its newline. If there is no newline, find gives npos and substr
        // returns the whole text, so the comparison still works.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.located) << arguments;
        std::string ending = ": Check `" + c.expression + "' failed.\n";
        // The sizes are compared first because the subtraction is unsigned: with output shorter
        // than the ending it would wrap round to a huge position, and compare would throw.
        bool endsWithTheCheck =
            r.err.size() >= ending.size() && r.err.compare(r.err.size() - ending.size(), ending.size(), ending) == 0;
        EXPECT_TRUE(endsWithTheCheck) << arguments << "\n" << r.err;
        // One plain line, then the check (a warning may stand before the refusal's line).
        if (c.located.find("warning: ") == std::string::npos) {
            // Starting at size - 2 skips the final newline, so rfind finds the one before it. If
            // that is also the first newline, there are exactly two lines: in "a\nb\n" both
            // searches give 1.
            EXPECT_EQ(r.err.find('\n'), r.err.rfind('\n', r.err.size() - 2)) << arguments << "\n" << r.err;
        }
        // The directory is not emptied between cases, so a file left by one of them makes the
        // later ones fail as well; the first failure reported is the one to look at.
        EXPECT_EQ(files(), inputs) << arguments;
    }
}

// The output name is refused before the render: this one would take years.
TEST_F(Chaosplot, AnOutputNameThatCannotBeWrittenIsRefusedBeforeTheRender) {
    // The three ways to have no usable output name: no -output at all, a name whose ending is
    // refused, and a folder that does not exist.
    for (const char* output : {"", "-output", "nowhere/out.tga"}) {
        // Both numbers are the largest the program accepts, so neither is the reason for the
        // refusal. Together they ask for about 5.8e17 map steps, which means that a check made
        // after the render would show up as a run that does not end.
        std::vector<std::string> arguments = {"-input", "triangle.txt", "-points", "268435456", "-iters", "2147483647"};
        // The first character selects the case. The "-output" entry is just a marker here, and the
        // name passed is out.TGA; the entry starting with n is passed on as the name itself.
        if (*output == '-') arguments.insert(arguments.end(), {"-output", "out.TGA"});
        if (*output == 'n') arguments.insert(arguments.end(), {"-output", output});
        Outcome r = run(arguments);
        EXPECT_EQ(r.status, 1) << output;
        EXPECT_NE(r.err.find("Check `"), std::string::npos) << r.err;
    }
}

TEST_F(Chaosplot, HelpAndVersionPrintOnStandardOutputAndEndWithStatusZero) {
    Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    // Searching backwards from position 0 can match at position 0 alone, so this asks whether the
    // text starts with the usage line.
    EXPECT_EQ(help.out.rfind("usage: chaosplot -input <file> -output <name.tga>", 0), 0u) << help.out;
    for (const char* option : {"-input", "-output", "-size", "-points", "-iters", "--input", "--output", "--size",
                               "--points", "--iters", "--version", "RT_THREADS"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    // Read left to right: a help request after a mistake comes too late.
    EXPECT_EQ(run({"-Size", "--help"}).status, 1);

    Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err, "");
    const std::string digits = "0123456789";
    // Fatal, because the substr below throws if the output is shorter than the ten characters of
    // "chaosplot ".
    ASSERT_EQ(version.out.rfind("chaosplot ", 0), 0u) << version.out;
    const std::string number = version.out.substr(10);
    // Accepts a number such as "1.2.3" with its newline, six characters in all. The size is tested
    // first so that back() and number[0] have something to read. The first character that is
    // neither digit nor dot must be the last one, which rules out a second line or a suffix.
    EXPECT_TRUE(number.size() >= 6 && number.back() == '\n' && digits.find(number[0]) != std::string::npos &&
                number.find_first_not_of(digits + ".") == number.size() - 1)
        << version.out;
}

// atoi reads "1e3" as 1 and "12abc" as 12: the picture stays as it was, with
// a warning for each such number.
TEST_F(Chaosplot, NumbersThatAreNotWholeNumbersAreReadAsBeforeWithAWarning) {
    Outcome warned = run({"-input", "triangle.txt", "-output", "warned.tga", "-points", "1e3", "-size", "12abc", "9"});
    EXPECT_EQ(warned.status, 0);
    // Compared in full, so the valid height 9 must give no warning and the two others come in the
    // order of the arguments. Option names are counted too: -points is the fifth argument, its
    // value the sixth.
    EXPECT_EQ(warned.err,
              "chaosplot: argument 6: warning: \"1e3\" is not a whole number; it is read as 1\n"
              "chaosplot: argument 8: warning: \"12abc\" is not a whole number; it is read as 12\n");
    // The same command with the numbers as they were read, one point and a width of 12. It must
    // draw the same bytes without any warning.
    Outcome plain = run({"-input", "triangle.txt", "-output", "plain.tga", "-points", "1", "-size", "12", "9"});
    EXPECT_EQ(plain.err, "");
    EXPECT_EQ(contentsOf(directory / "warned.tga"), contentsOf(directory / "plain.tga"));
    // Leading white space and a sign are part of a whole number.
    EXPECT_EQ(run({"-input", "triangle.txt", "-output", "signed.tga", "-points", " +1", "-size", "12", "9"}).err, "");
}

// The same bytes for any number of threads; a bad RT_THREADS is refused
// before any argument is looked at.
TEST_F(Chaosplot, AnyThreadCountGivesTheSameImageAndABadOneIsRefusedFirst) {
    const char* inherited = std::getenv("RT_THREADS");
    // Copied at once, since the pointer from getenv need not stay valid after the setenv calls
    // below.
    const std::string before = inherited != nullptr ? inherited : "";
    std::string images[3];
    // 10007 points do not divide evenly among the larger counts: 3 threads leave 2 over and 13
    // leave 10. A mistake in sharing out the remainder would therefore change the picture.
    const char* counts[3] = {"1", "3", "13"};
    for (int k = 0; k < 3; k++) {
        setenv("RT_THREADS", counts[k], 1);
        Outcome r = run({"-input", "triangle.txt", "-output", "out.tga", "-points", "10007", "-iters", "9"});
        EXPECT_EQ(r.status, 0) << r.err;
        // Read back before the next run, which writes to the same file name.
        images[k] = contentsOf(directory / "out.tga");
    }
    EXPECT_EQ(images[1], images[0]);
    EXPECT_EQ(images[2], images[0]);
    setenv("RT_THREADS", "0", 1);
    // The argument is wrong as well, and on its own it would print the "whoops" line on standard
    // output. The empty output expected below shows that the thread count was checked first.
    Outcome refused = run({"-Size"});
    // Puts the environment back for the tests that follow in this process. The checks above do not
    // end the test when they fail, so they cannot skip this. A variable that was not set is
    // removed, since an empty value is not the same as none.
    if (inherited != nullptr) setenv("RT_THREADS", before.c_str(), 1);
    else unsetenv("RT_THREADS");
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.out, "");
    EXPECT_EQ(refused.err, "chaosplot: RT_THREADS must be a whole number from 1 to 1024, not \"0\"\n");
}

TEST_F(Chaosplot, ADescriptionWithAByteOrderMarkDrawsAsWithout) {
    // The mark stands directly before the 3 that gives the number of maps, so a reader that took
    // it for text would find no number there. The std::string is needed because two character
    // pointers cannot be added.
    write("marked.txt", std::string("\xEF\xBB\xBF") + kTriangle);
    Outcome marked = run({"-input", "marked.txt", "-output", "marked.tga"});
    EXPECT_EQ(marked.status, 0) << marked.err;
    EXPECT_EQ(run({"-input", "triangle.txt", "-output", "plain.tga"}).status, 0);
    EXPECT_EQ(contentsOf(directory / "marked.tga"), contentsOf(directory / "plain.tga"));
}
