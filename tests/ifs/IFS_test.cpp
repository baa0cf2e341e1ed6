#include "ifs/IFS.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/ifs/fresh_process.h"
#include "tests/support/check_capture.h"
#include "tests/support/drand48.h"

using test_support::Drand48;

namespace fs = std::filesystem;

namespace {

// Puts the C library's generator back into its unseeded state, so that the
// test's own sequence runs in step with it.
void restartDrand48() {
    unsigned short zero[3] = {0, 0, 0};
    seed48(zero);
}

struct Point {
    float x, y;
};

// One map as the description file gives it: x' = a x + b y + c, y' = d x + e y + f.
struct Map {
    float probability;
    float a, b, c, d, e, f;
};

class IFSTest : public ::testing::Test {
protected:
    void SetUp() override { restartDrand48(); }
    void TearDown() override { fs::remove(file); }

    const char* describe(const std::string& text) {
        std::ofstream(file) << text;
        return file.c_str();
    }
    const char* describe(const std::vector<Map>& maps) {
        std::string text = std::to_string(maps.size()) + "\n";
        for (const Map& m : maps) {
            char line[200];
            std::snprintf(line, sizeof line, "%.9g\n%.9g %.9g %.9g\n%.9g %.9g %.9g\n0 0 1\n", m.probability, m.a, m.b,
                          m.c, m.d, m.e, m.f);
            text += line;
        }
        return describe(text);
    }

    // The check that reading `description` fails, or "" when it reads.
    std::string failedCheck(const std::string& description) {
        return test_support::failedCheck([&] { IFS ifs(describe(description)); });
    }

    std::string file = (fs::temp_directory_path() / ("ifs_test_" + std::to_string(getpid()) + ".txt")).string();

private:
    test_support::ThrowingChecks throwing;
};

// The chaos game worked out independently: starting points drawn y first,
// then one draw per point and iteration, the iterations the outer loop.
std::vector<Point> expectedPoints(const std::vector<Map>& maps, int points, int iters) {
    Drand48 random;
    std::vector<Point> result(points);
    for (Point& p : result) {
        p.y = float(random.next());
        p.x = float(random.next());
    }
    for (int iteration = 0; iteration < iters; iteration++) {
        for (Point& p : result) {
            double r = random.next(), sum = 0;
            size_t chosen = maps.size() - 1;
            for (size_t i = 0; i < maps.size(); i++) {
                sum += maps[i].probability;
                if (sum > r) {
                    chosen = i;
                    break;
                }
            }
            const Map& m = maps[chosen];
            p = Point{m.a * p.x + m.b * p.y + m.c, m.d * p.x + m.e * p.y + m.f};
        }
    }
    return result;
}

// The white pixels the points give in a w x h image.
std::vector<bool> expectedPixels(const std::vector<Point>& points, int w, int h) {
    std::vector<bool> white(size_t(w) * h, false);
    for (const Point& p : points) {
        float sx = w * p.x, sy = h * p.y;
        if (sx > -1 && sx < w && sy > -1 && sy < h) white[size_t(int(sy)) * w + size_t(int(sx))] = true;
    }
    return white;
}

// The white pixels of an image as text, then the next draw of drand48.
std::string pictureAndNextDraw(const Image& image) {
    std::string text;
    for (int y = 0; y < image.Height(); y++)
        for (int x = 0; x < image.Width(); x++)
            if (image.GetPixel(x, y).r() == 1) text += std::to_string(x) + "," + std::to_string(y) + " ";
    return text + "next " + std::to_string(drand48());
}

// The chaos game exactly as the one-thread loop plays it, on drand48 itself
// and the matrices' own product, from the description file.
std::string oneThreadLoop(const char* file, int width, int height, int points, int iters) {
    FILE* input = std::fopen(file, "r");
    int n = 0;
    std::fscanf(input, "%d", &n);
    std::vector<float> probability(n);
    std::vector<Matrix> maps(n);
    for (int i = 0; i < n; i++) {
        std::fscanf(input, "%f", &probability[i]);
        maps[i].Read3x3(input);
    }
    std::fclose(input);
    std::vector<Vec2f> positions(points);
    for (Vec2f& p : positions) {
        float y = float(drand48());
        float x = float(drand48());
        p.Set(x, y);
    }
    for (int iteration = 0; iteration < iters; iteration++)
        for (Vec2f& p : positions) {
            double r = drand48(), sum = 0;
            int chosen = n - 1;
            for (int i = 0; i < n; i++) {
                sum += double(probability[i]);
                if (sum > r) {
                    chosen = i;
                    break;
                }
            }
            maps[chosen].Transform(p);
        }
    Image image(width, height);
    image.SetAllPixels(Vec3f(0, 0, 0));
    for (const Vec2f& p : positions) {
        float sx = width * p.x(), sy = height * p.y();
        if (sx > -1 && sx < width && sy > -1 && sy < height) image.SetPixel(int(sx), int(sy), Vec3f(1, 1, 1));
    }
    return pictureAndNextDraw(image);
}

int whitePixels(const Image& image) {
    int count = 0;
    for (int y = 0; y < image.Height(); y++)
        for (int x = 0; x < image.Width(); x++) {
            const Vec3f& c = image.GetPixel(x, y);
            if (c.r() == 1 && c.g() == 1 && c.b() == 1) count++;
            else EXPECT_TRUE(c.r() == 0 && c.g() == 0 && c.b() == 0) << x << "," << y;
        }
    return count;
}

}  // namespace

TEST_F(IFSTest, RandTransformPicksTheFirstPartialSumAboveTheDrawAndLeavesTheRestToTheLast) {
    IFS ifs(describe(std::vector<Map>{{0.25f, 1, 0, 0, 0, 1, 0}, {0.25f, 1, 0, 0, 0, 1, 0}, {0.25f, 1, 0, 0, 0, 1, 0}}));
    Drand48 random;
    int counts[3] = {0, 0, 0};
    for (int k = 0; k < 2000; k++) {
        double r = random.next();
        int expected = r < 0.25 ? 0 : r < 0.5 ? 1 : 2;  // 2 also takes [0.75, 1)
        int chosen = ifs.randTransform();
        ASSERT_EQ(chosen, expected) << "draw " << k << ": " << r;
        counts[chosen]++;
    }
    EXPECT_GT(counts[2], counts[0] + counts[1] - 200);  // about half of the draws
}

// Whatever the probabilities (rising sums, negative or NaN ones that make
// them fall, infinities, zeros), the map is the first whose partial sum
// exceeds the draw. The first list's first sum equals the unseeded
// generator's first draw, 11 / 2^48, which goes to the next map.
TEST_F(IFSTest, TheChosenMapIsTheFirstWhosePartialSumExceedsTheDrawForAnyProbabilities) {
    const std::vector<std::vector<float>> lists = {
        {std::ldexp(11.0f, -48), 0.5f, 0.5f}, {0.02f, 0.83f, 0.075f, 0.075f}, {0.5f, -0.25f, 0.5f, 0.25f},
        {0, 0, 1},   {0.4f, NAN, 0.3f},      {2, 0.5f},                     {INFINITY, 0.1f},
        {-INFINITY, INFINITY, 0.2f},         {0.1f, 0.1f},                   {1},
    };
    for (const std::vector<float>& list : lists) {
        std::vector<Map> maps;
        for (float probability : list) maps.push_back({probability, 1, 0, 0, 0, 1, 0});
        IFS ifs(describe(maps));
        restartDrand48();
        Drand48 random;
        for (int k = 0; k < 3000; k++) {
            const double r = random.next();
            double sum = 0;
            int expected = int(list.size()) - 1;
            for (size_t i = 0; i < list.size(); i++) {
                sum += double(list[i]);
                if (sum > r) {
                    expected = int(i);
                    break;
                }
            }
            ASSERT_EQ(ifs.randTransform(), expected) << "list " << list[0] << "... draw " << k << ": " << r;
        }
    }
}

TEST_F(IFSTest, RenderDrawsStartingPointsYFirstThenMovesAllPointsOnceEachIteration) {
    const std::vector<Map> maps = {
        {0.3f, 0.5f, 0, 0, 0, 0.5f, 0},
        {0.3f, 0.5f, 0, 0.5f, 0, 0.5f, 0},
        {0.4f, 0.25f, 0.25f, 0.25f, -0.25f, 0.25f, 0.75f},
    };
    for (int iters : {0, 1, 4}) {
        restartDrand48();
        IFS ifs(describe(maps));
        Image image(64, 48);
        ifs.render(image, 300, iters);
        std::vector<bool> expected = expectedPixels(expectedPoints(maps, 300, iters), 64, 48);
        int expectedCount = 0;
        for (int y = 0; y < 48; y++)
            for (int x = 0; x < 64; x++) {
                bool white = image.GetPixel(x, y).r() == 1;
                EXPECT_EQ(white, expected[size_t(y) * 64 + x]) << "iters " << iters << " pixel " << x << "," << y;
                expectedCount += expected[size_t(y) * 64 + x];
            }
        EXPECT_EQ(whitePixels(image), expectedCount);
        EXPECT_GT(expectedCount, 100);  // the comparison covers a real picture
    }
}

// Both sides in a fresh process, where drand48 is unseeded: any number of
// threads, for point counts that do not divide among them or into the
// blocks the points are moved in, gives the one-thread loop's picture and
// leaves drand48 where that loop leaves it.
TEST_F(IFSTest, RenderOnAnyNumberOfThreadsGivesTheOneThreadLoopsPictureFromAnUnseededDrand48) {
    const char* fern = describe(std::vector<Map>{
        {0.02f, 0, 0, 0.5f, 0, 0.17f, 0.0166f},
        {0.83f, 0.838849f, 0.0439622f, 0.0796964f, -0.0439622f, 0.838849f, 0.173352f},
        {0.075f, 0.21f, -0.25f, 0.4f, 0.24f, 0.21f, 0.0346889f},
        {0.075f, -0.16f, 0.27f, 0.5746f, 0.25f, 0.23f, -0.0679333f},
    });
    for (int points : {1, 5, 2049, 10007})
        for (int iters : {0, 1, 6}) {
            const std::string expected =
                test_support::inFreshProcess([&] { return oneThreadLoop(fern, 61, 47, points, iters); });
            for (int threads : {1, 3, 13}) {
                const std::string rendered = test_support::inFreshProcess([&] {
                    IFS ifs(fern);
                    Image image(61, 47);
                    ifs.render(image, points, iters, threads);
                    return pictureAndNextDraw(image);
                });
                EXPECT_EQ(rendered, expected) << points << " points, " << iters << " moves, " << threads << " threads";
            }
        }
}

TEST_F(IFSTest, OnlyPointsInsideTheUnitSquareAreDrawn) {
    struct Case {
        float x, y;  // where the single map sends every point
        int column, row;  // -1: nothing drawn
    } cases[] = {
        {0.5f, 0.5f, 50, 50},  {-0.001f, 0.5f, 0, 50}, {0.5f, -0.009f, 50, 0}, {0.999f, 0.999f, 99, 99},
        {1.0f, 0.5f, -1, -1},  {-0.01f, 0.5f, -1, -1}, {0.5f, 1.0f, -1, -1},   {1e30f, 0.5f, -1, -1},
        {NAN, 0.5f, -1, -1},   {0.5f, -INFINITY, -1, -1},
    };
    for (const Case& c : cases) {
        IFS ifs(describe(std::vector<Map>{{1, 0, 0, c.x, 0, 0, c.y}}));
        Image image(100, 100);
        ifs.render(image, 50, 1);
        if (c.column < 0) {
            EXPECT_EQ(whitePixels(image), 0) << c.x << "," << c.y;
        } else {
            EXPECT_EQ(whitePixels(image), 1) << c.x << "," << c.y;
            EXPECT_EQ(image.GetPixel(c.column, c.row).r(), 1) << c.x << "," << c.y;
        }
    }
}

TEST_F(IFSTest, NoPointsGiveABlackImage) {
    IFS ifs(describe(std::vector<Map>{{1, 0, 0, 0.5f, 0, 0, 0.5f}}));
    Image image(10, 10);
    image.SetAllPixels(Vec3f(1, 0, 0));
    ifs.render(image, 0, 10);
    EXPECT_EQ(whitePixels(image), 0);
    EXPECT_EQ(test_support::failedCheck([&] { ifs.render(image, -1, 10); }), "points >= 0");
}

TEST_F(IFSTest, TheThirdRowOfAMapHasNoEffect) {
    IFS ifs(describe("1\n1\n0 0 0.25\n0 0 0.75\n3 4 5\n"));
    Image image(4, 4);
    ifs.render(image, 10, 1);
    EXPECT_EQ(whitePixels(image), 1);
    EXPECT_EQ(image.GetPixel(1, 3).r(), 1);
}

TEST_F(IFSTest, DescriptionsThatCannotBeReadFailAClearCheck) {
    struct Case {
        const char* description;
        const char* expression;
    } cases[] = {
        {"", "scanned == 1"},
        {"maps", "scanned == 1"},
        {"0\n", "num_transforms >= 1"},
        {"-3\n", "num_transforms >= 1"},
        {"2\n1\n0 0 0.5 0 0 0.5 0 0 1\n", "scanned == 1"},             // ends after a complete map
        {"2000000000\n1\n0 0 0.5 0 0 0.5 0 0 1\n", "scanned == 1"},  // nothing is allocated up front
        {"1\n1\n0 0 0.5 0 0\n", "scanned == 1"},                      // an incomplete map
        {"1\n1 0 0 0.5 0 0 0.5 0 0 1\n", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(failedCheck(c.description), c.expression) << c.description;
}

// Each mistake is placed at the line and column (bytes, from 1) where the
// number that could not be read starts, before the check that refuses it;
// a byte-order mark is not counted, and line ends of any kind are white space.
TEST_F(IFSTest, MistakesInTheDescriptionAreReportedWhereTheyAre) {
    struct Case {
        std::string description;
        std::string located;  // the line before the check report, without the file name
        std::string expression;
        std::string checkFile;
    } cases[] = {
        {"", "1:1: expected the number of maps, found the end of the file", "scanned == 1", "ifs/IFS.cpp"},
        {"  \n\n  maps 1", "3:3: expected the number of maps, found \"maps\"", "scanned == 1", "ifs/IFS.cpp"},
        {"0\n", "1:1: the number of maps must be at least 1, not 0", "num_transforms >= 1", "ifs/IFS.cpp"},
        {"\n 4294967297\n1 0 0 0.5 0 0 0.5 0 0 1\n", "2:2: too many maps: 4294967297, at most 2147483647", "count <= MAX_MAPS",
         "ifs/IFS.cpp"},
        {"2\n1\n0 0 0.5 0 0 0.5 0 0 1\n", "4:1: the file ends after map 1 of the 2 it announces", "scanned == 1",
         "ifs/IFS.cpp"},
        {"2\n1 0 0 0.5 0 0 0.5 0 0 1\n\tp 0 0", "3:2: expected the probability of map 2, found \"p\"",
         "scanned == 1", "ifs/IFS.cpp"},
        {"1\n1\n0 0 0.5\n0 x 0.5\n0 0 1\n", "4:3: expected number 5 of the nine of map 1, found \"x\"",
         "scanned == 1", "math/matrix.cpp"},
        {"1\r\n1\r\n0 0 0.5\r\n0 0 0.5\r\n0 0\r\n",
         "6:1: expected number 9 of the nine of map 1, found the end of the file", "scanned == 1", "math/matrix.cpp"},
        {"\xEF\xBB\xBFx", "1:1: expected the number of maps, found \"x\"", "scanned == 1", "ifs/IFS.cpp"},
        {"1\n\xEF\xBB\xBF" "1 0 0 0.5 0 0 0.5 0 0 1",
         "2:1: expected the probability of map 1, found \"\\xef\\xbb\\xbf1\"", "scanned == 1", "ifs/IFS.cpp"},
    };
    for (const Case& c : cases) {
        describe(c.description);
        std::optional<test_support::CheckFailed> failure;
        testing::internal::CaptureStderr();
        failure = test_support::stoppingCheck([&] { IFS ifs(file.c_str()); });
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(failure.has_value()) << c.description;
        EXPECT_EQ(failure->expression, c.expression) << c.description;
        EXPECT_EQ(failure->file, c.checkFile) << c.description;
        EXPECT_EQ(err.substr(0, err.find('\n')), file + ":" + c.located) << c.description;
    }
}

TEST_F(IFSTest, ADescriptionWithAByteOrderMarkOrCarriageReturnsReadsAsThePlainOne) {
    const std::string plain = "2\n0.5 0.5 0 0 0 0.5 0 0 0 1\n0.5 0.5 0 0.5 0 0.5 0.5 0 0 1\n";
    std::string crlf;
    for (char ch : plain) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    std::string pictures[3];
    const std::string texts[3] = {plain, "\xEF\xBB\xBF" + plain, crlf};
    for (int k = 0; k < 3; k++) {
        restartDrand48();
        IFS ifs(describe(texts[k]));
        Image image(32, 32);
        ifs.render(image, 500, 5);
        pictures[k] = pictureAndNextDraw(image);
    }
    EXPECT_EQ(pictures[1], pictures[0]);
    EXPECT_EQ(pictures[2], pictures[0]);
}

// What is not a regular file is refused before anything is read from it:
// a folder, a device that never ends, a pipe that nobody writes.
TEST_F(IFSTest, ADescriptionThatIsNotARegularFileOrIsMissingIsRefusedByName) {
    const fs::path folder = fs::temp_directory_path() / ("ifs_test_folder_" + std::to_string(getpid()));
    const fs::path pipe = fs::temp_directory_path() / ("ifs_test_pipe_" + std::to_string(getpid()));
    fs::create_directory(folder);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::pair<std::string, std::string> cases[] = {
        {folder.string(), "cannot open the file: it is a directory, not a regular file"},
        {pipe.string(), "cannot open the file: it is a pipe, not a regular file"},
        {"/dev/zero", "cannot open the file: it is a character device, not a regular file"},
        {"no such description.txt", "cannot open the file: No such file or directory"},
    };
    for (const auto& [name, what] : cases) {
        testing::internal::CaptureStderr();
        const std::string expression = test_support::failedCheck([&] { IFS ifs(name.c_str()); });
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(expression, "file != NULL") << name;
        EXPECT_EQ(err.substr(0, err.find('\n')), name + ": " + what);
    }
    fs::remove(folder);
    fs::remove(pipe);
}
