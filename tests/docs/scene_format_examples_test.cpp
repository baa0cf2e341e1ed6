// Every example of docs/scene-format.md, rendered by the program it is written
// for, shows what its text says: an example's files are the fenced blocks
// after the marker lines "<!-- example: <program> <file> -->", and for each
// example the table below names points of the world where the text puts an
// object, or nothing, and what the pixel there must look like. The pixel is
// found by projecting the point through the example's own camera, worked out
// below from the camera model, never read from a program's output.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "image/image.h"
#include "tests/preview/studio_session.h"
#include "tests/programs/program_test_support.h"

namespace {

// ---------------------------------------------------------------------------
// The examples as the markdown holds them.

struct ExampleFile {
    std::string name, text;
};

// The example files of each program, in the order written.
std::map<std::string, std::vector<ExampleFile>> examplesInSceneFormat() {
    std::ifstream in(RT_SOURCE_DIR "/docs/scene-format.md");
    std::map<std::string, std::vector<ExampleFile>> examples;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string open, tag, program, name, close;
        if (!(words >> open >> tag >> program >> name >> close) || open != "<!--" || tag != "example:" ||
            close != "-->")
            continue;
        while (std::getline(in, line) && line.rfind("```", 0) != 0) {
        }
        std::string text;
        while (std::getline(in, line) && line.rfind("```", 0) != 0) text += line + "\n";
        examples[program].push_back({name, text});
    }
    return examples;
}

// ---------------------------------------------------------------------------
// Where a scene's camera shows a point of the world.

struct Point {
    double x, y, z;
};

Point minus(Point a, Point b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Point cross(Point a, Point b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double dot(Point a, Point b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Point unit(Point a) {
    const double length = std::sqrt(dot(a, a));
    return {a.x / length, a.y / length, a.z / length};
}

struct View {
    bool perspective = false;
    Point center{}, direction{}, up{};
    double lens = 0;  // the orthographic square's edge, or the perspective angle in radians
};

// The camera section of a scene text (all its fields are required, in order).
View viewOf(const std::string& scene) {
    std::istringstream words(scene);
    std::string word;
    View view;
    while (words >> word && word != "OrthographicCamera" && word != "PerspectiveCamera") {
    }
    view.perspective = word == "PerspectiveCamera";
    auto vec = [&](Point& p) { words >> word >> p.x >> p.y >> p.z; };
    words >> word;  // {
    vec(view.center);
    vec(view.direction);
    vec(view.up);
    words >> word >> view.lens;
    if (view.perspective) view.lens *= std::acos(-1.0) / 180;
    return view;
}

// The first colour of the scene's Background section.
Vec3f backgroundOf(const std::string& scene) {
    std::istringstream words(scene);
    std::string word;
    while (words >> word && word != "Background") {
    }
    float r, g, b;
    words >> word >> word >> r >> g >> b;  // { color r g b
    return Vec3f(r, g, b);
}

// Both cameras span their rays with d = direction and u = up (made unit
// length, not orthogonal) and h = d x u, and cast pixel (i, j) of an n x n
// image (j counted from the bottom row) through the image point
// (x, y) = (i / n, j / n):
// - orthographic: from center + h (x - 1/2) size + u (y - 1/2) size along d;
// - perspective: from center along d cos(angle / 2) + h sin((x - 1/2) angle)
//   + u sin((y - 1/2) angle).
// Writing p - center = a d + b h + e u, p lies on the orthographic ray of
// x = 1/2 + b / size, y = 1/2 + e / size, and (for a > 0, in front of the
// camera) on the perspective ray of x = 1/2 + asin(b cos(angle / 2) / a) / angle,
// likewise y with e.
struct Pixel {
    int i, j;
};
Pixel pixelOf(const View& view, Point p, int resolution) {
    const Point d = unit(view.direction), u = unit(view.up), h = cross(d, u);
    const Point q = minus(p, view.center);
    const double det = dot(d, cross(h, u));
    const double a = dot(q, cross(h, u)) / det, b = dot(d, cross(q, u)) / det, e = dot(d, cross(h, q)) / det;
    double x, y;
    if (view.perspective) {
        EXPECT_GT(a, 0) << "the point lies behind the camera";
        const double c = std::cos(view.lens / 2);
        x = 0.5 + std::asin(b * c / a) / view.lens;
        y = 0.5 + std::asin(e * c / a) / view.lens;
    } else {
        x = 0.5 + b / view.lens;
        y = 0.5 + e / view.lens;
    }
    return {int(std::lround(x * resolution)), int(std::lround(y * resolution))};
}

// ---------------------------------------------------------------------------
// What a pixel must look like.

struct Look {
    std::string name;
    std::function<bool(const Vec3f& pixel, const Vec3f& background)> matches;
};

float spread(const Vec3f& c) { return std::max({c.r(), c.g(), c.b()}) - std::min({c.r(), c.g(), c.b()}); }
float distance(const Vec3f& a, const Vec3f& b) {
    return std::max({std::fabs(a.r() - b.r()), std::fabs(a.g() - b.g()), std::fabs(a.b() - b.b())});
}

// One step of the 8-bit file, and a half for rounding.
constexpr float kByte = 1.5f / 255;

const Look kBackground{"the background colour",
                       [](const Vec3f& c, const Vec3f& bg) { return distance(c, bg) <= kByte; }};
const Look kLit{"lit, not the background", [](const Vec3f& c, const Vec3f& bg) { return distance(c, bg) > 0.1f; }};
const Look kGrey{"grey, not the background",
                 [](const Vec3f& c, const Vec3f& bg) { return spread(c) < 0.03f && distance(c, bg) > 0.05f; }};
const Look kWhite{"white", [](const Vec3f& c, const Vec3f&) { return spread(c) < 0.03f && c.r() > 0.6f; }};
const Look kBlack{"black", [](const Vec3f& c, const Vec3f&) { return spread(c) < 0.03f && c.r() < 0.2f; }};
const Look kRed{"red", [](const Vec3f& c, const Vec3f&) { return c.r() > c.g() + 0.2f && c.r() > c.b() + 0.2f; }};
const Look kGreen{"green", [](const Vec3f& c, const Vec3f&) { return c.g() > c.r() + 0.2f && c.g() > c.b() + 0.2f; }};
const Look kBlue{"blue", [](const Vec3f& c, const Vec3f&) { return c.b() > c.r() + 0.2f && c.b() > c.g() + 0.1f; }};
const Look kOrange{"orange", [](const Vec3f& c, const Vec3f&) { return c.r() > c.g() + 0.1f && c.g() > c.b() + 0.1f; }};

// The depth image's grey: 1 at distance 12 from the camera, 0 at 17.
Look depthGrey(double away) {
    const float grey = float(1 - (away - 12) / 5);
    return {"the grey " + std::to_string(grey) + " of distance " + std::to_string(away),
            [grey](const Vec3f& c, const Vec3f&) { return distance(c, Vec3f(grey, grey, grey)) <= 2 * kByte; }};
}

// ---------------------------------------------------------------------------
// The examples' probes.

enum class Runner { Depth, Batch, Studio };

struct Probe {
    std::string what;
    Point at;
    Look look;
};

struct Example {
    std::string program;
    Runner runner;
    const char* list;  // the batch list the program reads
    int resolution;
    std::vector<Probe> probes;
};

// Names the parameter in GoogleTest's messages.
void PrintTo(const Example& example, std::ostream* out) { *out << example.program; }

const std::vector<Example>& examples() {
    static const std::vector<Example> table = {
        // The camera stands at z = 14: the large sphere's nearest point is 13
        // away, the small one's 14.5. Pixels that hit nothing stay black.
        {"silhouette",
         Runner::Depth,
         nullptr,
         512,
         {{"the large sphere's nearest point", {0, 0, 1}, depthGrey(13)},
          {"the small sphere's nearest point", {1, 1, -0.5}, depthGrey(14.5)},
          {"empty space below left", {-2, -2, 0}, kBackground},
          {"empty space right of both spheres", {2.2, -1, 0}, kBackground},
          {"empty space above the large sphere", {-1, 1.8, 0}, kBackground}}},
        {"shapes",
         Runner::Batch,
         "scene_list.txt",
         512,
         {{"the egg's centre", {0, 0.5, 0}, kGreen},
          {"the egg near its top", {0, 1.6, 0}, kGreen},
          {"the floor left of the egg", {-2, -1, 2}, kGrey},
          {"the floor in front of the egg", {0, -1, 2}, kGrey},
          {"the sky far behind", {0, 3, -30}, kBackground}}},
        {"lumen",
         Runner::Batch,
         "scene_list.txt",
         512,
         {{"the sphere's centre", {0, 0, 0}, kRed},
          {"the floor left of the sphere", {-1.5, -1, 2}, kLit},
          {"the floor right of the sphere", {1.5, -1, 2}, kLit},
          {"the sky far behind", {0, 4, -30}, kBackground}}},
        {"voxel",
         Runner::Batch,
         "scenelist.txt",
         512,
         {{"the sphere's centre", {-1, 0, 0}, kOrange},
          {"the middle of the tetrahedron's slanted face", {1.1, -0.1, 0.5}, kBlue},
          {"the gap between sphere and tetrahedron", {0.25, 0, 0}, kBackground},
          {"empty space above the sphere", {-1, 1.6, 0}, kBackground},
          {"empty space below the tetrahedron", {1.2, -1.5, 0}, kBackground}}},
        // The floor's cubes are numbered floor(coordinate / 0.5) on each axis;
        // at height -0.25 the y number is -1, and a cube whose three numbers
        // add up to an odd sum has the first material (white).
        {"studio",
         Runner::Studio,
         nullptr,
         300,
         {{"the sphere's centre", {0, 1, 0}, kWhite},
          {"the white floor square at x 0..0.5, z 1..1.5, in front", {0.25, -0.25, 1.25}, kWhite},
          {"the black square right of it", {0.75, -0.25, 1.25}, kBlack},
          {"the white square at x -2.5..-2, z -2.5..-2, far left", {-2.25, -0.25, -2.25}, kWhite},
          {"the black square right of it", {-1.75, -0.25, -2.25}, kBlack},
          {"the black square at x 1..1.5, z -2.5..-2, far right", {1.25, -0.25, -2.25}, kBlack},
          {"the white square right of it", {1.75, -0.25, -2.25}, kWhite},
          {"the sky far behind", {3, 6, -100}, kBackground}}},
    };
    return table;
}

// The half-width of the block of pixels around each probe that must all look
// right: a surface on a boundary of the chequer shows both materials from one
// pixel to the next.
constexpr int kBlock = 2;

class SceneFormatExample : public program_test::ProgramTest, public ::testing::WithParamInterface<Example> {
protected:
    // The image the example's program writes for its files (the first is the scene), or null.
    std::unique_ptr<Image> render(const std::vector<ExampleFile>& files) {
        const Example& example = GetParam();
        if (example.runner == Runner::Studio) return renderInStudio(files);
        for (const ExampleFile& file : files) write(file.name, file.text);
        if (example.list) write(example.list, "RENDER " + files.front().name + " example.tga\n");
        const program_test::Outcome outcome = run(example.program);
        EXPECT_EQ(outcome.status, 0) << outcome.out << outcome.err;
        return image(example.runner == Runner::Depth ? "scene4_depth.tga" : "example.tga");
    }

private:
    // studio reads its scene file when it starts and writes rendering.tga on `r`.
    static std::unique_ptr<Image> renderInStudio(const std::vector<ExampleFile>& files) {
        const std::string why = xtest::StudioSession::unavailable();
        if (!why.empty()) {
            ADD_FAILURE() << why;
            return nullptr;
        }
        xtest::StudioSession studio;
        for (const ExampleFile& file : files) studio.write(file.name, file.text);
        if (!studio.open() || !studio.render()) {
            ADD_FAILURE() << "studio did not render: " << studio.output() << studio.errors();
            return nullptr;
        }
        return Image::LoadTGA(studio.path("rendering.tga").c_str());
    }
};

TEST_P(SceneFormatExample, ShowsItsObjectsWhereTheCameraPutsThemAndBackgroundElsewhere) {
    const Example& example = GetParam();
    const auto all = examplesInSceneFormat();
    const auto found = all.find(example.program);
    ASSERT_NE(found, all.end()) << "no example marked for " << example.program;
    const std::vector<ExampleFile>& files = found->second;
    const std::string& scene = files.front().text;

    std::unique_ptr<Image> image = render(files);
    ASSERT_TRUE(image);
    ASSERT_EQ(image->Width(), example.resolution);
    ASSERT_EQ(image->Height(), example.resolution);
    const View view = viewOf(scene);
    const Vec3f background = example.runner == Runner::Depth ? Vec3f(0, 0, 0) : backgroundOf(scene);
    for (const Probe& probe : example.probes) {
        const Pixel centre = pixelOf(view, probe.at, example.resolution);
        SCOPED_TRACE(probe.what + " at pixel (" + std::to_string(centre.i) + ", " + std::to_string(centre.j) + ")");
        ASSERT_TRUE(centre.i >= kBlock && centre.i < example.resolution - kBlock && centre.j >= kBlock &&
                    centre.j < example.resolution - kBlock)
            << "out of the picture";
        int wrong = 0;
        for (int i = centre.i - kBlock; i <= centre.i + kBlock; i++) {
            for (int j = centre.j - kBlock; j <= centre.j + kBlock; j++) {
                const Vec3f& pixel = image->GetPixel(i, j);
                if (!probe.look.matches(pixel, background) && wrong++ == 0)
                    ADD_FAILURE() << "pixel (" << i << ", " << j << ") is (" << pixel.r() << ", " << pixel.g() << ", "
                                  << pixel.b() << "), not " << probe.look.name;
            }
        }
        EXPECT_EQ(wrong, 0) << "pixels of the block that are not " << probe.look.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Docs, SceneFormatExample, ::testing::ValuesIn(examples()),
                         [](const ::testing::TestParamInfo<Example>& info) { return info.param.program; });

TEST(SceneFormatExamples, EveryMarkedExampleIsProbed) {
    for (const auto& [program, files] : examplesInSceneFormat()) {
        bool probed = false;
        for (const Example& example : examples()) probed = probed || example.program == program;
        EXPECT_TRUE(probed) << program << " has an example but no probes";
    }
}

}  // namespace
