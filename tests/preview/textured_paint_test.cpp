// Textured mesh faces in the preview, drawn for real and read back from the
// window: the texture the ray tracer samples, the right way up, mip-mapped;
// faces without texture coordinates and untextured materials stay plain.

#include <memory>
#include <vector>

#include "geometry/Triangle.h"
#include "image/texture.h"
#include "shading/PhongMaterial.h"
#include "shading/TexturedPhongMaterial.h"
#include "tests/preview/gl_test_support.h"

namespace {

const int kSide = 64;  // the test window's size

// 4 x 4 texels, 2 x 2 of each colour: red bottom left, green bottom right,
// blue top left, white top right (the first row given is the bottom one).
std::shared_ptr<const Texture> quadrants() {
    const unsigned char colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
    std::vector<unsigned char> rgb;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) rgb.insert(rgb.end(), colours[(j / 2) * 2 + i / 2], colours[(j / 2) * 2 + i / 2] + 3);
    return std::make_shared<Texture>(4, 4, rgb);
}

// The window's square from (-1, -1) to (1, 1) as two mesh faces, with the
// texture's corners on the square's corners when `withCoordinates`.
struct Square {
    TriangleCorners corners[2];
    std::unique_ptr<Triangle> faces[2];

    // At depth z (nearer for smaller z); with the `cutout` texture's holes.
    Square(Material* material, bool withCoordinates, float z = 0, const Texture* cutout = nullptr) {
        const Vec3f p[4] = {Vec3f(-1, -1, z), Vec3f(1, -1, z), Vec3f(1, 1, z), Vec3f(-1, 1, z)};
        const Vec2f uv[4] = {Vec2f(0, 0), Vec2f(1, 0), Vec2f(1, 1), Vec2f(0, 1)};
        const int at[2][3] = {{0, 1, 2}, {0, 2, 3}};
        for (int f = 0; f < 2; ++f) {
            faces[f] = std::make_unique<Triangle>(p[at[f][0]], p[at[f][1]], p[at[f][2]], material);
            for (int c = 0; c < 3; ++c) corners[f].coordinates[c] = uv[at[f][c]];
            corners[f].hasCoordinates = withCoordinates;
            corners[f].cutout = cutout;
            faces[f]->setCorners(&corners[f]);
        }
    }
    void paint() {
        for (auto& face : faces) face->paint();
    }
};

class TexturedPaint : public gltest::GLTest {
protected:
    void SetUp() override {
        gltest::GLTest::SetUp();
        if (HasFatalFailure()) return;
        glViewport(0, 0, kSide, kSide);
        glDisable(GL_DEPTH_TEST);
        // Lit by a white global ambient alone: a face shows its ambient colour.
        const GLfloat white[4] = {1, 1, 1, 1};
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
        glEnable(GL_LIGHTING);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override { glDisable(GL_TEXTURE_2D); }

    // The colour drawn at the window point of texture coordinates (u, v).
    static Vec3f drawnAt(float u, float v) {
        glFinish();
        unsigned char rgb[3];
        glReadPixels(int(u * kSide), int(v * kSide), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return Vec3f(rgb[0], rgb[1], rgb[2]);
    }
};

const Vec2f kQuadrantCentres[4] = {Vec2f(0.25f, 0.25f), Vec2f(0.75f, 0.25f), Vec2f(0.25f, 0.75f),
                                   Vec2f(0.75f, 0.75f)};

TEST_F(TexturedPaint, AFaceWithCoordinatesShowsTheTracedTextureTheRightWayUp) {
    const std::shared_ptr<const Texture> texture = quadrants();
    TexturedPhongMaterial material(texture, Vec3f(1, 1, 1), Vec3f(0, 0, 0), 1, Vec3f(), Vec3f(), 1);
    Square square(&material, true);
    square.paint();
    const Vec3f expected[4] = {Vec3f(255, 0, 0), Vec3f(0, 255, 0), Vec3f(0, 0, 255), Vec3f(255, 255, 255)};
    for (int q = 0; q < 4; ++q) {
        const Vec2f uv = kQuadrantCentres[q];
        SCOPED_TRACE(q);
        gltest::expectNear(texture->sample(uv.x(), uv.y()) * 255, expected[q], 1e-3f, "traced");
        gltest::expectNear(drawnAt(uv.x(), uv.y()), expected[q], 2, "drawn");
    }
    // Mip-mapped: the 4 x 4 image has a 2 x 2 and a 1 x 1 level, used for minification.
    GLint filter = 0, levelOne = 0, levelTwo = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_WIDTH, &levelOne);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 2, GL_TEXTURE_WIDTH, &levelTwo);
    EXPECT_EQ(filter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(levelOne, 2);
    EXPECT_EQ(levelTwo, 1);
}

// The texture multiplies the material's diffuse colour; a face without
// coordinates shows that colour alone, and so does a plain material drawn
// after a textured one.
TEST_F(TexturedPaint, PlainFacesAndPlainMaterialsStayUntextured) {
    TexturedPhongMaterial halfTextured(quadrants(), Vec3f(0.5f, 0.5f, 0.5f), Vec3f(0, 0, 0), 1, Vec3f(), Vec3f(), 1);
    PhongMaterial plain(Vec3f(0.2f, 0.4f, 0.6f), Vec3f(0, 0, 0), 1, Vec3f(), Vec3f(), 1);
    struct Case {
        const char* what;
        Material* material;
        bool withCoordinates;
        Vec3f expected[4];
    };
    const Case cases[] = {
        {"textured, half the colour", &halfTextured, true,
         {Vec3f(128, 0, 0), Vec3f(0, 128, 0), Vec3f(0, 0, 128), Vec3f(128, 128, 128)}},
        {"no coordinates", &halfTextured, false,
         {Vec3f(128, 128, 128), Vec3f(128, 128, 128), Vec3f(128, 128, 128), Vec3f(128, 128, 128)}},
        {"plain after textured", &plain, true,
         {Vec3f(51, 102, 153), Vec3f(51, 102, 153), Vec3f(51, 102, 153), Vec3f(51, 102, 153)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glClear(GL_COLOR_BUFFER_BIT);
        Square square(c.material, c.withCoordinates);
        square.paint();
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(q);
            gltest::expectNear(drawnAt(kQuadrantCentres[q].x(), kQuadrantCentres[q].y()), c.expected[q], 2, "drawn");
        }
    }
}

// The preview keeps one OpenGL copy per texture for the run; a texture made
// after an earlier one is gone, perhaps at the same address, is drawn with
// its own texels.
TEST_F(TexturedPaint, EachTextureIsDrawnWithItsOwnTexelsAlsoWhereAnEarlierOneStood) {
    const Vec3f colours[3] = {Vec3f(255, 0, 0), Vec3f(0, 255, 0), Vec3f(0, 0, 255)};
    for (const Vec3f& colour : colours) {
        std::vector<unsigned char> rgb;
        for (int texel = 0; texel < 4; ++texel)
            rgb.insert(rgb.end(), {(unsigned char)colour.x(), (unsigned char)colour.y(), (unsigned char)colour.z()});
        auto plain = std::make_shared<const Texture>(2, 2, rgb);
        TexturedPhongMaterial material(plain, Vec3f(1, 1, 1), Vec3f(0, 0, 0), 1, Vec3f(), Vec3f(), 1);
        glClear(GL_COLOR_BUFFER_BIT);
        Square square(&material, true);
        square.paint();
        gltest::expectNear(drawnAt(0.5f, 0.5f), colour, 2, "drawn");
    }
}

// 4 x 4 texels whose left two columns are holes and right two solid: by
// their alpha (0 and 255, colour white), or without alpha by their grey
// level (black and white).
std::shared_ptr<const Texture> leftHalfCut(bool withAlpha) {
    std::vector<unsigned char> rgb, alpha;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const unsigned char solid = i < 2 ? 0 : 255;
            const unsigned char grey = withAlpha ? 255 : solid;
            rgb.insert(rgb.end(), {grey, grey, grey});
            alpha.push_back(solid);
        }
    return std::make_shared<Texture>(4, 4, rgb, withAlpha ? alpha : std::vector<unsigned char>());
}

// A cut-out face in front of a green one: through its holes the green face
// shows, also when the cut-out face is drawn first and the depth test is on
// (a hole writes no depth), and a face without holes drawn after it is
// whole again. Without the alpha test the cut-out face would cover all.
TEST_F(TexturedPaint, ACutOutFaceShowsWhatLiesBehindItsHoles) {
    const std::shared_ptr<const Texture> alphaCut = leftHalfCut(true);
    const std::shared_ptr<const Texture> greyCut = leftHalfCut(false);
    TexturedPhongMaterial decal(alphaCut, Vec3f(1, 0, 0), Vec3f(0, 0, 0), 1, Vec3f(), Vec3f(), 1);
    PhongMaterial red(Vec3f(1, 0, 0), Vec3f(0, 0, 0), 1, Vec3f(), Vec3f(), 1);
    PhongMaterial green(Vec3f(0, 1, 0), Vec3f(0, 0, 0), 1, Vec3f(), Vec3f(), 1);
    struct Case {
        const char* what;
        Material* material;
        const Texture* cutout;
        bool frontFirst;
    };
    const Case cases[] = {
        {"map_Kd with alpha, back face first", &decal, alphaCut.get(), false},
        {"map_Kd with alpha, front face first", &decal, alphaCut.get(), true},
        {"grey map_d on a plain material, back face first", &red, greyCut.get(), false},
        {"grey map_d on a plain material, front face first", &red, greyCut.get(), true},
    };
    const Vec3f shown[4] = {Vec3f(0, 255, 0), Vec3f(255, 0, 0), Vec3f(0, 255, 0), Vec3f(255, 0, 0)};
    glEnable(GL_DEPTH_TEST);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Square front(c.material, true, -0.5f, c.cutout);
        Square back(&green, true, 0.5f);
        if (c.frontFirst) front.paint();
        back.paint();
        if (!c.frontFirst) front.paint();
        for (int q = 0; q < 4; ++q) {
            SCOPED_TRACE(q);
            gltest::expectNear(drawnAt(kQuadrantCentres[q].x(), kQuadrantCentres[q].y()), shown[q], 2, "drawn");
        }
        EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        Square whole(&red, true);
        whole.paint();
        for (int q = 0; q < 4; ++q) gltest::expectNear(drawnAt(kQuadrantCentres[q].x(), kQuadrantCentres[q].y()),
                                                        Vec3f(255, 0, 0), 2, "whole");
    }
    glDisable(GL_DEPTH_TEST);
}

}  // namespace
