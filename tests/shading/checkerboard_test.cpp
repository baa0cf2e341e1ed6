#include "shading/Checkerboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "shading/PhongMaterial.h"
#include "shading_test_support.h"

namespace {

// Answers shade with its own tag colour and remembers what it was asked.
class TagMaterial : public Material {
public:
    explicit TagMaterial(const Vec3f& tag) : tag(tag) {}
    Vec3f shade(const Ray& ray, const Hit* hit, const Vec3f& dirToLight, const Vec3f& lightColor) const override {
        lastRay = &ray;
        lastHit = hit;
        lastDirToLight = &dirToLight;
        lastLightColor = &lightColor;
        return tag;
    }
    void print() const override {}

    Vec3f tag;
    mutable const Ray* lastRay = nullptr;
    mutable const Hit* lastHit = nullptr;
    mutable const Vec3f* lastDirToLight = nullptr;
    mutable const Vec3f* lastLightColor = nullptr;
};

const Vec3f kOdd(1, 0, 0), kEven(0, 1, 0);

TEST(Checkerboard, OddCellsGetTheFirstMaterialEvenCellsTheSecond) {
    struct Case {
        float size;
        Vec3f point;
        Vec3f tag;
    };
    const Case cases[] = {
        {1, Vec3f(0.5f, 0.5f, 0.5f), kEven},       // cell (0, 0, 0)
        {1, Vec3f(1.5f, 0.5f, 0.5f), kOdd},        // (1, 0, 0)
        {1, Vec3f(-0.5f, 0.5f, 0.5f), kOdd},       // (-1, 0, 0): floor, not truncation towards 0
        {1, Vec3f(-0.5f, -0.5f, 0.5f), kEven},     // sum -2
        {1, Vec3f(-0.5f, -0.5f, -0.5f), kOdd},     // sum -3: odd below zero too
        {1, Vec3f(1, 0.5f, 0.5f), kOdd},           // on a face: the cell above, index 1
        {1, Vec3f(0, 0.5f, 0.5f), kEven},          // on the face at 0: cell 0
        {1, Vec3f(-1, 0.5f, 0.5f), kOdd},          // on the face at -1: cell -1
        {1, Vec3f(2, 3, 4), kOdd},                 // on a corner: (2, 3, 4)
        {0.5f, Vec3f(0.75f, 0.25f, 0.25f), kOdd},  // (1, 0, 0)
        {0.5f, Vec3f(-0.25f, -0.25f, -0.25f), kOdd},
        {2, Vec3f(3, 1, -1), kEven},               // (1, 0, -1)
        {2, Vec3f(3, 2, -1), kOdd},                // (1, 1, -1)
        // Beyond the int range and NaN: cell 0 on that axis, never an undefined conversion.
        {1, Vec3f(1e30f, 1.5f, 0.5f), kOdd},       // (0, 1, 0)
        {1, Vec3f(NAN, 0.5f, 0.5f), kEven},        // (0, 0, 0)
        {1e-30f, Vec3f(1, 1.5f, 0.5f), kEven},     // quotient 1e30 -> 0
    };
    TagMaterial odd(kOdd), even(kEven);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " point (" << c.point.x() << ", " << c.point.y()
                                        << ", " << c.point.z() << ")");
        Checkerboard board(&odd, &even, c.size);
        Hit hit = hitAt(c.point, Vec3f(0, 0, 1), &board);
        expectNear(board.shade(Ray(), &hit, Vec3f(0, 0, 1), Vec3f(1, 1, 1)), c.tag, 0);
    }
}

TEST(Checkerboard, PassesItsFourArgumentsOn) {
    TagMaterial odd(kOdd), even(kEven);
    Checkerboard board(&odd, &even, 1);
    Hit hit = hitAt(Vec3f(1.5f, 0.5f, 0.5f), Vec3f(0, 0, 1), &board);
    Ray ray(Vec3f(0, 0, -1), Vec3f(1.5f, 0.5f, 3));
    Vec3f dirToLight(0, 1, 0), lightColor(0.5f, 0.5f, 0.5f);
    board.shade(ray, &hit, dirToLight, lightColor);
    EXPECT_EQ(odd.lastRay, &ray);
    EXPECT_EQ(odd.lastHit, &hit);
    EXPECT_EQ(odd.lastDirToLight, &dirToLight);
    EXPECT_EQ(odd.lastLightColor, &lightColor);
    EXPECT_EQ(even.lastHit, nullptr);
}

// A checkerboard made of checkerboards gives the plain material of the
// point's cell at the end of the chain; a long chain is walked, not recursed.
TEST(Checkerboard, AChainOfCheckerboardsEndsInAPlainMaterial) {
    TagMaterial odd(kOdd), even(kEven);
    Checkerboard fine(&odd, &even, 0.5f);
    Checkerboard coarse(&fine, &even, 1);
    // (0.75, 0.25, 0.25): coarse cell (0, 0, 0) is even -> even directly.
    // (1.25, 0.25, 0.25): coarse cell (1, 0, 0) is odd -> fine, whose cell (2, 0, 0) is even.
    // (1.75, 0.25, 0.25): coarse odd -> fine cell (3, 0, 0), odd.
    const struct {
        Vec3f point;
        Vec3f tag;
    } cases[] = {{Vec3f(0.75f, 0.25f, 0.25f), kEven}, {Vec3f(1.25f, 0.25f, 0.25f), kEven}, {Vec3f(1.75f, 0.25f, 0.25f), kOdd}};
    for (const auto& c : cases) {
        Hit hit = hitAt(c.point, Vec3f(0, 0, 1), &coarse);
        expectNear(coarse.shade(Ray(), &hit, Vec3f(0, 0, 1), Vec3f(1, 1, 1)), c.tag, 0);
    }

    // A million levels, each of whose cells is odd at this point, end in `odd`.
    std::vector<std::unique_ptr<Checkerboard>> chain;
    Material* inner = &odd;
    for (int level = 0; level < 1000000; ++level) {
        chain.push_back(std::make_unique<Checkerboard>(inner, &even, 1));
        inner = chain.back().get();
    }
    Hit hit = hitAt(Vec3f(1.5f, 0.5f, 0.5f), Vec3f(0, 0, 1), inner);
    expectNear(inner->shade(Ray(), &hit, Vec3f(0, 0, 1), Vec3f(1, 1, 1)), kOdd, 0);
}

TEST(Checkerboard, HasBlackColoursNoWeightsAndIndexOneWhateverItsMaterials) {
    PhongMaterial shiny(Vec3f(1, 1, 1), Vec3f(1, 1, 1), 10, Vec3f(1, 1, 1), Vec3f(1, 1, 1), 1.5f);
    Checkerboard board(&shiny, &shiny, 1);
    expectNear(board.flatColor(), Vec3f(0, 0, 0), 0);
    EXPECT_EQ(board.reflectWeight(), 0.0f);
    EXPECT_EQ(board.transparency(), 0.0f);
    EXPECT_EQ(board.getIndex(), 1.0f);
}

TEST(Checkerboard, PrintsItsCellSize) {
    struct Case {
        float size;
        const char* text;
    };
    const Case cases[] = {{0.5f, "Checkerboard of size 0.5.\n"}, {1, "Checkerboard of size 1.\n"},
                          {2.1234567f, "Checkerboard of size 2.12346.\n"}};
    TagMaterial odd(kOdd), even(kEven);
    for (const Case& c : cases) {
        Checkerboard board(&odd, &even, c.size);
        testing::internal::CaptureStdout();
        board.print();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.text);
    }
}

}  // namespace
