// The MTL reader: what each statement maps to, names with spaces, textures
// found beside the library (backslashes read as folders when needed, one
// texture shared by the materials that name it), and refusals at the line
// and column of the mistake.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ray/hit.h"
#include "scene/mtl_reader.h"
#include "scene/named_file.h"
#include "tests/scene/scene_test_support.h"
#include "shading/TexturedPhongMaterial.h"
#include "tests/support/check_capture.h"
#include "tests/support/stdout_capture.h"
#include "tests/support/texture_files.h"
#include "tests/support/vec3f_expect.h"

namespace {

using test_support::expectEqual;

// What a refused library printed before its check, and the check.
struct Refusal {
    std::string expression;
    // The first line of standard error with its newline, or empty if no complete line was printed.
    std::string located;
};

// Reads the library inside failedCheck, which hands back the text of the check that stopped it,
// while standard error is captured around the call. The path says which file to open; "lib.mtl" is
// the name that appears in messages, so the expected texts need not contain the temporary folder.
Refusal refusalOf(const std::string& path) {
    testing::internal::CaptureStderr();
    const std::string expression = test_support::failedCheck([&] {
        MtlLibrary library;
        library.read(path, "lib.mtl", SourcePosition{});
    });
    std::string err = testing::internal::GetCapturedStderr();
    // Without a newline find returns npos, and npos + 1 wraps to 0, so the result is then the
    // empty string.
    return Refusal{expression, err.substr(0, err.find('\n') + 1)};
}

class MtlReader : public testing::Test {
protected:
    // Writes the text under the same name on each call, so a test may call it repeatedly, and
    // reads it back from disk, which gives the library a real folder in which textures can be
    // found.
    MtlLibrary read(const std::string& text) {
        const std::string path = dir.write("lib.mtl", text);
        MtlLibrary library;
        library.read(path, "lib.mtl", SourcePosition{});
        return library;
    }
    // gtest builds the fixture anew for each test, so no library or texture is left over from
    // another one.
    TemporaryDirectory dir;
};

TEST_F(MtlReader, StatementsMapOntoThePhongFields) {
    const MtlLibrary library = read(
        "# made by hand\n"
        "newmtl glass\n"
        "Ka 0.1 0.1 0.1\n"
        "Kd 0.8 0.2 0.1\n"
        "Ks 0.5 0.4 0.3\n"
        "Ns 20\n"
        "Ni 1.5\n"
        "d 0.25\n"
        "illum 3\n"
        "newmtl plain\n"
        "Kd 0.5\n"
        "Tr 0.75\n"
        "illum 2\n"
        "newmtl bare\n");
    const MtlMaterial* glass = library.find("glass");
    ASSERT_NE(glass, nullptr);
    expectEqual(glass->diffuse, Vec3f(0.8f, 0.2f, 0.1f));
    expectEqual(glass->specular, Vec3f(0.5f, 0.4f, 0.3f));
    EXPECT_EQ(glass->exponent, 20);
    EXPECT_EQ(glass->index, 1.5f);
    EXPECT_EQ(glass->dissolve, 0.25f);
    // illum 3 asks for mirror reflection; illum 2, used by "plain" below, does not.
    EXPECT_TRUE(glass->mirror);
    const auto made = glass->makeMaterial();
    // Transparency is what the dissolve leaves over, the same in each channel: 1 - 0.25 = 0.75.
    expectEqual(made->getTransparentColor(), Vec3f(0.75f, 0.75f, 0.75f));
    // A mirror material reflects with its specular colour; without the mirror flag the reflective
    // colour is black, as "plain" shows.
    expectEqual(made->getReflectiveColor(), Vec3f(0.5f, 0.4f, 0.3f));
    EXPECT_EQ(made->getIndex(), 1.5f);
    expectEqual(made->flatColor(), Vec3f(0.8f, 0.2f, 0.1f));

    const MtlMaterial* plain = library.find("plain");
    ASSERT_NE(plain, nullptr);
    expectEqual(plain->diffuse, Vec3f(0.5f, 0.5f, 0.5f));  // one number for all three
    EXPECT_EQ(plain->dissolve, 0.25f);                     // Tr = 1 - d
    EXPECT_FALSE(plain->mirror);
    const auto plainMade = plain->makeMaterial();
    expectEqual(plainMade->getTransparentColor(), Vec3f(0.75f, 0.75f, 0.75f));
    expectEqual(plainMade->getReflectiveColor(), Vec3f(0, 0, 0));

    // What a material leaves out: white diffuse, no highlight, exponent and index 1, opaque.
    const MtlMaterial* bare = library.find("bare");
    ASSERT_NE(bare, nullptr);
    const auto bareMade = bare->makeMaterial();
    expectEqual(bareMade->flatColor(), Vec3f(1, 1, 1));
    expectEqual(bareMade->getTransparentColor(), Vec3f(0, 0, 0));
    EXPECT_EQ(bareMade->getIndex(), 1);
    EXPECT_EQ(library.find("missing"), nullptr);
}

TEST_F(MtlReader, NamesKeepInnerSpacesAndTheLastDefinitionWins) {
    // Blanks around the name and the carriage return are cut off, while the single spaces between
    // the words belong to the name.
    const MtlLibrary library = read(
        "newmtl  Hard Shiny Plastic  \r\n"
        "Kd 1 0 0\r\n"
        "newmtl twice\nKd 0 1 0\nnewmtl twice\nKd 0 0 1\n");
    ASSERT_NE(library.find("Hard Shiny Plastic"), nullptr);
    expectEqual(library.find("Hard Shiny Plastic")->diffuse, Vec3f(1, 0, 0));
    expectEqual(library.find("twice")->diffuse, Vec3f(0, 0, 1));
}

// LF, CRLF and a lone CR each end a statement and a comment, mixed too.
TEST_F(MtlReader, EveryLineEndEndsAStatementAndAComment) {
    for (const std::string end : {"\n", "\r\n", "\r"}) {
        // PrintToString writes the line end as a visible escape; a raw carriage return would
        // garble the trace.
        SCOPED_TRACE(testing::PrintToString(end));
        // The line after "newmtl b" always ends in a plain LF, which mixes it with the ending
        // under test. A comment that ran past its line end would swallow "newmtl a" or "newmtl b",
        // and the lookup would give null.
        const MtlLibrary library =
            read("# two" + end + "newmtl a" + end + "Kd 1 0 0 # red" + end + "newmtl b\nKd 0 1 0" + end);
        ASSERT_NE(library.find("a"), nullptr);
        ASSERT_NE(library.find("b"), nullptr);
        expectEqual(library.find("a")->diffuse, Vec3f(1, 0, 0));
        expectEqual(library.find("b")->diffuse, Vec3f(0, 1, 0));
        EXPECT_EQ(refusalOf(dir.write("lib.mtl", "newmtl m" + end + end + "Ns x" + end)).located,
                  "lib.mtl:3:4: expected a number, found \"x\"\n");
    }
}

namespace {

}  // namespace

// Many materials, one of them defined twice: each name finds its own
// definition, the twice-defined one its latest, and a prefix of a name none.
// (How long the lookups take is measured by the MTL bench.)
TEST_F(MtlReader, EachOfManyMaterialsFindsItsLatestDefinition) {
    constexpr int kMaterials = 5000;
    std::string text;
    // Neighbours differ in green, m4 having 0 and m5 having 1, so a lookup that lands one entry
    // off shows in y.
    for (int i = 0; i < kMaterials; ++i) text += "newmtl m" + std::to_string(i) + "\nKd 0 " + std::to_string(i % 2) + " 0\n";
    text += "newmtl m7\nKd 1 1 1\n";
    MtlLibrary library;
    library.readText(text, "lib.mtl", "lib.mtl");
    for (int i = 0; i < kMaterials; ++i) {
        const MtlMaterial* m = library.find("m" + std::to_string(i));
        ASSERT_NE(m, nullptr) << i;
        EXPECT_EQ(m->diffuse.y(), i == 7 ? 1.0f : float(i % 2)) << i;
    }
    EXPECT_EQ(library.find("m"), nullptr);
}

TEST_F(MtlReader, StatementsBeforeTheFirstMaterialAndUnknownOnesAreIgnored) {
    // The first Kd has no material to go to. Ke and map_Bump are passed over, so bump.png need not
    // exist, and the spectral form of Kd is skipped instead of being refused as a bad number. So m
    // keeps the white default.
    const MtlLibrary library = read("Kd 1 0 0\nnewmtl m\nKe 1 1 1\nmap_Bump bump.png\nKd spectral x.rfl\n");
    expectEqual(library.find("m")->diffuse, Vec3f(1, 1, 1));
}

TEST_F(MtlReader, ATextureIsFoundBesideTheLibraryAndSharedByTheMaterialsNamingIt) {
    std::filesystem::create_directories(dir.path() + "/maps");
    // A single texel, so any texture coordinates give the same red.
    test_support::writeTga(dir.path() + "/maps/red.tga", 1, 1, {255, 0, 0}, true);
    // The texture name comes after its options, -s with three numbers and -clamp with one word.
    // The two materials spell the path differently but reach the same file.
    const MtlLibrary library =
        read("newmtl a\nKd 0.5 1 1\nmap_Kd -s 1 1 1 -clamp on .\\maps\\red.tga\nnewmtl b\nmap_Kd maps/red.tga\n");
    const MtlMaterial* a = library.find("a");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->texture, nullptr);
    EXPECT_EQ(a->texture, library.find("b")->texture);
    const auto made = a->makeMaterial();
    Hit hit;
    // The hit is given a bare pointer to the material, so made has to outlive it.
    hit.set(1, made.get(), Vec3f(0, 0, 1), Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 1)));
    expectEqual(made->colorAt(hit), Vec3f(0.5f, 1, 1));  // no texture coordinates: Kd
    hit.setTextureCoordinates(Vec2f(0.3f, 0.6f));
    expectEqual(made->colorAt(hit), Vec3f(0.5f, 0, 0));  // the texel times Kd
}

TEST_F(MtlReader, MistakesAreRefusedAtTheirLineAndColumn) {
    const std::string png = dir.path() + "/broken.png";
    // The bytes begin with the PNG signature, so the file is taken for a PNG and fails only when
    // its contents are decoded.
    dir.write("broken.png", "\x89PNG\r\n\x1a\nnot really");
    // A missing value is placed one past the end of its statement: "Ns" fills columns 1 and 2, so
    // 2:3. The wide texts contain zero bytes and need their length of 8 spelled out, or the string
    // would end at the first zero. The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE,
    // so the longer one has to be recognised first.
    const struct {
        std::string text;
        const char* expression;
        std::string located;
    } cases[] = {
        {"newmtl m\nKd 1 x 1\n", "read", "lib.mtl:2:6: expected a number, found \"x\"\n"},
        {"newmtl m\nNs\n", "i < line.size()", "lib.mtl:2:3: \"Ns\" needs a number\n"},
        {"newmtl m\nKd 1 1 1 1\n", "line.size() == 4", "lib.mtl:2:10: a colour has three numbers, found more\n"},
        {"newmtl\n", "!name.empty()", "lib.mtl:1:7: \"newmtl\" needs a material name\n"},
        {"newmtl m\nNi nan\n", "read", "lib.mtl:2:4: expected a number, found \"nan\"\n"},
        {"newmtl m\n  map_Kd gone.jpg\n", "located.found()",
         "lib.mtl:2:10: cannot open \"gone.jpg\": no such file, tried \"gone.jpg\" and \"" + dir.path() +
             "/gone.jpg\"\n"},
        {"newmtl m\nmap_Kd broken.png\n", "loaded.texture != nullptr",
         "lib.mtl:2:8: cannot read the texture \"" + png + "\": PNG: "},
        {std::string("\xFF\xFEn\0e\0w\0", 8), "wide == nullptr", "lib.mtl: is UTF-16 text; save it as UTF-8\n"},
        {std::string("\xFE\xFF\0n\0e\0w", 8), "wide == nullptr", "lib.mtl: is UTF-16 text; save it as UTF-8\n"},
        {std::string("\xFF\xFE\0\0n\0\0\0", 8), "wide == nullptr", "lib.mtl: is UTF-32 text; save it as UTF-8\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Refusal refusal = refusalOf(dir.write("lib.mtl", c.text));
        EXPECT_EQ(refusal.expression, c.expression);
        // Only as much as the row gives is compared, which leaves the decoder's own words after
        // "PNG: " open.
        EXPECT_EQ(refusal.located.substr(0, c.located.size()), c.located);
    }
}

TEST(NamedFile, TriedAsWrittenThenBesideTheNamingFileThenWithBackslashesAsFolders) {
    TemporaryDirectory dir;
    std::filesystem::create_directories(dir.path() + "/sub");
    dir.write("sub/tex.jpg", "x");
    const std::string naming = dir.path() + "/lib.mtl";
    EXPECT_EQ(locateNamedFile("sub/tex.jpg", naming, false).path, dir.path() + "/sub/tex.jpg");
    // Only the backslashes are changed; the leading "./" stays in the path, which is not otherwise
    // tidied up.
    EXPECT_EQ(locateNamedFile(".\\sub\\tex.jpg", naming, true).path, dir.path() + "/./sub/tex.jpg");
    // With the last argument false a backslash is an ordinary character of the name, so both
    // places are tried with it and neither has such a file.
    const NamedFile notWithout = locateNamedFile("sub\\tex.jpg", naming, false);
    EXPECT_FALSE(notWithout.found());
    EXPECT_EQ(notWithout.triedText(), "\"sub\\tex.jpg\" and \"" + dir.path() + "/sub\\tex.jpg\"");
    // A name beside a file in the working folder is tried once.
    EXPECT_EQ(locateNamedFile("none.obj", "scene.txt", false).triedText(), "\"none.obj\"");
    // An absolute name does not depend on the naming file's folder, so there is only one place to
    // try.
    EXPECT_EQ(locateNamedFile("/no/such.obj", naming, false).triedText(), "\"/no/such.obj\"");
}

}  // namespace
