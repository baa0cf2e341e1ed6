// Triangle meshes read from OBJ fixtures written into a temporary directory.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "accel/Group.h"
#include "accel/embree_mesh.h"
#include "tests/scene/scene_test_support.h"

namespace {

// Checks the mesh reader from the outside: a test writes OBJ text to a file, wraps the file's name
// in a small scene with one material and one mesh, parses that scene, and looks at what came out.
// For accepted text it looks at the mesh's triangles, printed or counted, or at how the mesh is
// classified and traced. For refused text it compares the source text of the failed check, and in
// most cases the message with its line and column. Several tests pair a file with a plainer one
// that must give the same triangles. The expected places are literal, so they depend on the exact
// layout of the scene and vertex text built here.
const char* const kMaterial = "Materials { numMaterials 1 PhongMaterial { diffuseColor 1 0 0 } }\n";
const char* const kTriangleVertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

std::string meshScene(const std::string& objFile) {
    return std::string(kMaterial) + "Group { num_objects 1 MaterialIndex 0 TriangleMesh { obj_file " + objFile +
           " } }";
}

// The cast is unchecked: it holds because meshScene makes the mesh the first and sole object of
// the scene's group. Callers keep the parse outcome alive while they use the pointer, and must
// have checked that parsing did not stop.
Group* meshOf(SceneParser& scene) { return static_cast<Group*>(scene.getGroup()->firstObject()); }

}  // namespace

// The second face, "f 4 3 2", must print as (1,1,1), (0,1,0), (1,0,0): vertices 4, 3 and 2 in the
// order written. A reader that sorted or rotated corners would fail here even though the triangle
// covers the same area.
TEST(SceneMeshes, ReadsTrianglesWithOneBasedIndicesInFileOrder) {
    const TemporaryDirectory dir;
    const std::string obj = dir.write("quad.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 1\nf 1 2 3\nf 4 3 2\n");
    const ParseOutcome outcome = parseScene(meshScene(obj));
    ASSERT_FALSE(outcome.stopped) << outcome.expression;
    Group* mesh = meshOf(*outcome.scene);
    EXPECT_EQ(printed(*mesh),
              "--Group [2]--\n"
              "\t0)Triangle: V1=(0,0,0) V2=(1,0,0) V3=(0,1,0\n"
              "\t1)Triangle: V1=(1,1,1) V2=(0,1,0) V3=(1,0,0\n");
    // The walk takes no index: the group itself remembers the position between firstObject and
    // nextObject, and null ends it. A second walk over the same group inside this loop would
    // disturb the first.
    for (Object3D* t = mesh->firstObject(); t != nullptr; t = mesh->nextObject()) {
        EXPECT_TRUE(t->isTri);
        // Compares pointers, not colours: each triangle must refer to the scene's own material 0,
        // the one MaterialIndex 0 selected ahead of the mesh.
        EXPECT_EQ(t->material, outcome.scene->getMaterials()[0]);
    }
}

// Six sides of two triangles each give 12. Just the count is checked here; corner order is covered
// by the printed comparisons of other tests.
TEST(SceneMeshes, ReadsACubeOfTwelveFaces) {
    const TemporaryDirectory dir;
    const std::string obj = dir.write("cube.obj",
                                      "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0 0 1\nv 1 0 1\nv 1 1 1\nv 0 1 1\n"
                                      "f 1 3 2\nf 1 4 3\nf 5 6 7\nf 5 7 8\nf 1 2 6\nf 1 6 5\n"
                                      "f 4 7 3\nf 4 8 7\nf 1 5 8\nf 1 8 4\nf 2 3 7\nf 2 7 6\n");
    const ParseOutcome outcome = parseScene(meshScene(obj));
    ASSERT_FALSE(outcome.stopped) << outcome.expression;
    EXPECT_EQ(meshOf(*outcome.scene)->getNumObjects(), 12);
}

// The end of the file has to end a record just as a line end does, or the first row would lose its
// face. Vertices without faces, and even a file of no bytes, are a valid mesh of 0 triangles and
// not an error.
TEST(SceneMeshes, ReadsALastLineWithoutLineEndAndAMeshWithoutFaces) {
    const TemporaryDirectory dir;
    const struct {
        const char* content;
        int faces;
    } cases[] = {
        {"v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3", 1},
        {"v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\nf 3 2 1\r\n", 1},
        {"v 0 0 0\nv 1 0 0\nv 0 1 0", 0},
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const std::string obj = dir.write("mesh.obj", c.content);
        const ParseOutcome outcome = parseScene(meshScene(obj));
        ASSERT_FALSE(outcome.stopped) << outcome.expression;
        EXPECT_EQ(meshOf(*outcome.scene)->getNumObjects(), c.faces);
    }
}

TEST(SceneMeshes, OpensTheNameRelativeToTheWorkingDirectory) {
    const TemporaryDirectory dir;
    dir.write("tri.obj", std::string(kTriangleVertices) + "f 1 2 3\n");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The working directory belongs to the whole process, so it is saved first and changed just
    // around the parse.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const ParseOutcome outcome = parseScene(meshScene("tri.obj"));
    // Restored before the outcome is looked at: a failing ASSERT returns from the test at once,
    // and would otherwise leave later tests running in a temporary directory that is about to go
    // away.
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_FALSE(outcome.stopped) << outcome.expression;
    EXPECT_EQ(meshOf(*outcome.scene)->getNumObjects(), 1);
}

namespace {

// A mesh file in one form beside the same mesh in the plain subset.
struct PlainForm {
    // Names the row in failure messages; it takes no part in the comparison.
    const char* form;
    std::string content;
    std::string plain;
};

// The mesh of `content` is read without a word, as the same triangles
// written by hand in the plain subset (`plain`).
void expectReadAsPlain(const TemporaryDirectory& dir, const char* form, const std::string& content,
                       const std::string& plain) {
    SCOPED_TRACE(form);
    const ParseOutcome outcome = parseScene(meshScene(dir.write("form.obj", content)));
    // A failing ASSERT in this helper leaves the helper alone, so the caller's loop still goes on
    // to its next row.
    ASSERT_FALSE(outcome.stopped) << outcome.expression << outcome.located;
    const ParseOutcome expected = parseScene(meshScene(dir.write("plain.obj", plain)));
    ASSERT_FALSE(expected.stopped) << expected.expression;
    // The two meshes come from separate parses and share no objects, so their printed text is
    // compared. That covers the number of triangles, their order and the order of corners in each.
    EXPECT_EQ(printed(*meshOf(*outcome.scene)), printed(*meshOf(*expected.scene)));
    // Text here would mean that the reader complained about the file although it went on to accept
    // it.
    EXPECT_EQ(outcome.located, "");
}

}  // namespace

// What common OBJ loaders read, each form beside a plain file of the same
// triangles, which must come out the same.
TEST(SceneMeshes, ReadsWhatCommonLoadersRead) {
    const TemporaryDirectory dir;
    const std::string v3 = kTriangleVertices;
    // A fourth vertex at (1,1,1), for the rows that need a quad or an index beyond the first
    // triangle.
    const std::string v4 = v3 + "v 1 1 1\n";
    // Relative indices count back from the vertices read so far: "f -3 -2 -1" after three vertices
    // is 1 2 3, and once a fourth has come, "f -1 -2/1 -3//1" is 4 3 2. Absolute ones are judged
    // against the whole file, so "f 1 2 3" may stand after the first vertex. A polygon becomes a
    // fan around its first corner: "f 1 2 4 3" gives (1,2,4) and (1,4,3), and five corners give
    // three triangles, in that order.
    const PlainForm cases[] = {
        {"comments and blank lines", "# made by hand\n\n" + v3 + "   \n\t\nf 1 2 3 # the only face\n#\n", v3 + "f 1 2 3\n"},
        {"ignored statements",
         "mtllib m.mtl\no thing\ng part\ns off\nusemtl red\n" + v3 +
             "vt 0 0\nvt 1 0\nvn 0 0 1\nvp 0.5\nl 1 2\np 3\nf 1 2 3\ncstype bezier\n",
         v3 + "f 1 2 3\n"},
        {"texture and normal indices", v3 + "f 1/1 2/2 3/3\nf 3//1 2//1 1//1\nf 1/1/1 3/3/1 2/2/1\n",
         v3 + "f 1 2 3\nf 3 2 1\nf 1 3 2\n"},
        {"relative indices", v3 + "f -3 -2 -1\nv 1 1 1\nf -1 -2/1 -3//1\n", v4 + "f 1 2 3\nf 4 3 2\n"},
        {"vertices after faces", "v 0 0 0\nf 1 2 3\nv 1 0 0\nv 0 1 0\n", v3 + "f 1 2 3\n"},
        {"CRLF line ends", "v 0 0 0\r\nv 1 0 0\r\nv 0 1 0\r\n\r\nf 1 2 3\r\n", v3 + "f 1 2 3\n"},
        {"continued lines", "v 0 0 \\\n0\nv 1 0 0\nv 0 1 0\nf 1 \\\r\n 2 \\\n 3\n", v3 + "f 1 2 3\n"},
        {"a quad as a fan", v4 + "f 1 2 4 3\n", v4 + "f 1 2 4\nf 1 4 3\n"},
        {"a pentagon as a fan", v4 + "v 2 2 2\nf 1 2 3 4 5\n", v4 + "v 2 2 2\nf 1 2 3\nf 1 3 4\nf 1 4 5\n"},
        {"w and colour after the coordinates", "v 0 0 0 1\nv 1 0 0 1 0.5 0.5\nv 0 1 0\nf 1 2 3\n", v3 + "f 1 2 3\n"},
        {"tabs and leading blanks", "\tv\t0 0 0\n  v 1 0 0\nv 0 1 0\n\t f\t1 2\t3\n", v3 + "f 1 2 3\n"},
        {"a byte-order mark", "\xEF\xBB\xBF" + v3 + "f 1 2 3\n", v3 + "f 1 2 3\n"},
    };
    for (const PlainForm& c : cases) expectReadAsPlain(dir, c.form, c.content, c.plain);
}

// Records as a character-by-character reader with "%f" and "%d" scans them:
// once a line begins with a record, every 'v' or 'f' outside a number starts
// one, whose numbers run over line ends; other characters start nothing.
// Each file beside the same triangles written by hand in the plain subset.
TEST(SceneMeshes, ReadsRecordsAsTheCharacterScanReadsThem) {
    const TemporaryDirectory dir;
    const std::string v3 = kTriangleVertices;
    const std::string v4 = v3 + "v 1 1 1\n";
    // What a line begins with decides whether its later records count. In "4 f 3 2 1" the line
    // begins with a stray number, so the face is skipped; in "0 v 1 0 0" after "v 0 0" the 0
    // completes the open vertex, so the next 'v' starts a record. Extra numbers after a vertex are
    // dropped only up to the line end, so a following "2 f 3 2 1" is again a stray line. Texts
    // holding a NUL are built with their length, 9 or 16 bytes, because a plain literal would be
    // cut at the NUL.
    const PlainForm cases[] = {
        {"keywords touching their numbers", "v0 0 0\nv1 0 0\nv0 1 0\nf1 2 3\n", v3 + "f 1 2 3\n"},
        {"signed and bare-point numbers touching", "v-0.5 0 0\nv.5 0 0\nv+1 1 1\nf-3 +2 -1\n",
         "v -0.5 0 0\nv 0.5 0 0\nv 1 1 1\nf 1 2 3\n"},
        {"a face touching the previous number", v4 + "f1 2 4f1 2 4\n", v4 + "f 1 2 4\nf 1 2 4\n"},
        {"vertices touching the previous number", "v 0 0 0v 1 0 0v 0 1 0\nf 1 2 3\n", v3 + "f 1 2 3\n"},
        {"CR-only line ends", "v 0 0 0\rv 1 0 0\rv 0 1 0\r# a leaf\rf 1 2 3\rf 3 2 1\r",
         v3 + "f 1 2 3\nf 3 2 1\n"},
        {"a corner after a lone CR is on the next line", v4 + "f 1 2 3\r4\r", v4 + "f 1 2 3\n"},
        {"form feeds", "v 0 0 0\fv 1 0 0\n\fv 0 1 0\n\ff 1 2 3\f\n", v3 + "f 1 2 3\n"},
        {"a NUL before a vertex", std::string("\0v 0 0 0\n", 9) + "v 1 0 0\nv 0 1 0\nf 1 2 3\n", v3 + "f 1 2 3\n"},
        {"a NUL between faces", v3 + std::string("f 1 2 3\0f 3 2 1\n", 16), v3 + "f 1 2 3\nf 3 2 1\n"},
        {"a vertex over three lines, a face over two", "v 0\n0\n0\nv 1 0 0\nv 0 1 0\nf 1\n2 3\n", v3 + "f 1 2 3\n"},
        {"a record after one that ran over a line end", "v 0 0\n0 v 1 0 0\nv 0 1 0\nf 1 2\n3 f 3 2 1\n",
         v3 + "f 1 2 3\nf 3 2 1\n"},
        {"two records on one line", "v 0 0 0 v 1 0 0\nv 0 1 0 f 1 2 3\n", v3 + "f 1 2 3\n"},
        {"a record after a polygon on its line", v4 + "f 1 2 4 3 f 3 2 1\n", v4 + "f 1 2 4\nf 1 4 3\nf 3 2 1\n"},
        {"what follows a third corner without a blank starts nothing", v4 + "f 1 2 3.4 x4\n", v4 + "f 1 2 3\n"},
        {"a line that begins with a stray number", v4 + "f 1 2 3\n4 f 3 2 1\n", v4 + "f 1 2 3\n"},
        {"numbers after a vertex are dropped up to its line end", "v 0 0 0 1\nv 1 0 0 \n2 f 3 2 1\nv 0 1 0\nf 1 2 3\n",
         v3 + "f 1 2 3\n"},
    };
    for (const PlainForm& c : cases) expectReadAsPlain(dir, c.form, c.content, c.plain);
}

// Exported files from Debian's minetest-data package (see README.md beside
// this test): Blender's output with comments, mtllib, o, g, usemtl, s, vt and
// vn statements and v/t/n corners; the torch's faces are quads.
TEST(SceneMeshes, ReadsRealExportedFiles) {
    // These files are read from the source tree through the RT_SOURCE_DIR macro, so the test does
    // not depend on the directory it is started from.
    const std::string fixtures = std::string(RT_SOURCE_DIR) + "/tests/scene/fixtures/";
    const ParseOutcome boat = parseScene(meshScene(fixtures + "boats_boat.obj"));
    ASSERT_FALSE(boat.stopped) << boat.expression << boat.located;
    Group* boatMesh = meshOf(*boat.scene);
    // Guards against faces lost or added over a whole file, while the printed first triangle below
    // checks that v/t/n corners take their vertex from the first number.
    EXPECT_EQ(boatMesh->getNumObjects(), 156);
    // "f 41/1/1 27/2/1 43/3/1", the file's first face.
    EXPECT_EQ(printed(*boatMesh->firstObject()),
              "Triangle: V1=(2.31834,0.276645,-9.41544) V2=(2.31834,1.03918,8.79351) V3=(2.31834,1.03918,-9.41544\n");

    const ParseOutcome torch = parseScene(meshScene(fixtures + "torch_floor.obj"));
    ASSERT_FALSE(torch.stopped) << torch.expression << torch.located;
    Group* torchMesh = meshOf(*torch.scene);
    EXPECT_EQ(torchMesh->getNumObjects(), 16);  // eight quads
    // "f 3/1/1 1/2/1 5/3/1 7/4/1" becomes (3, 1, 5) and (3, 5, 7).
    Object3D* first = torchMesh->firstObject();
    // Continues the walk begun by firstObject just before, so the order of these two calls
    // matters. The two halves of the quad share corners 3 and 5: both print the same V1, and the
    // V3 of the first is the V2 of the second.
    Object3D* second = torchMesh->nextObject();
    EXPECT_EQ(printed(*first), "Triangle: V1=(0.0625,0.0625,0.0625) V2=(0.0625,0.0625,-0.0625) V3=(-0.0625,0.0625,-0.0625\n");
    EXPECT_EQ(printed(*second), "Triangle: V1=(0.0625,0.0625,0.0625) V2=(-0.0625,0.0625,-0.0625) V3=(-0.0625,0.0625,0.0625\n");
}

// What no loader can read stops the reader with the place of the mistake.
TEST(SceneMeshes, RefusesWhatNoLoaderCanReadAtItsPlace) {
    const TemporaryDirectory dir;
    const std::string v3 = kTriangleVertices;
    // The expected expression also tells which corner failed: f0, f1 and f2 are the first three,
    // and "corner" stands for those after them. With three vertices, -3 is the lowest relative
    // index, so -4 is refused. The index 4294967297 is 2^32 + 1: cut to 32 bits it would become 1
    // and name a real vertex, so the row requires the full value to be judged and quoted. A bad
    // corner is placed at its first character, as in "f 1 2 3 4", where the 4 stands at column 9,
    // while a record that is too short is placed at its keyword.
    const struct {
        std::string content;
        const char* expression;
        std::string located;  // after "<mesh file>:"
    } cases[] = {
        {v3 + "f 0 1 2\n", "f0 > 0 && f0 <= vcount", "4:3: vertex index 0 names no vertex: indices count from 1\n"},
        {v3 + "f 1 4 2\n", "f1 > 0 && f1 <= vcount", "4:5: vertex index 4 names no vertex: the file has 3 vertices\n"},
        {v3 + "f 1 2 -4\n", "f2 > 0 && f2 <= vcount", "4:7: relative vertex index -4 reaches before the first vertex\n"},
        {v3 + "f 1 2 +4/1\n", "f2 > 0 && f2 <= vcount", "4:7: vertex index +4 names no vertex: the file has 3 vertices\n"},
        {v3 + "f 1 2 3 4\n", "corner > 0 && corner <= vcount",
         "4:9: vertex index 4 names no vertex: the file has 3 vertices\n"},
        {v3 + "f 4294967297 1 2\n", "f0 > 0 && f0 <= vcount",
         "4:3: vertex index 4294967297 names no vertex: the file has 3 vertices\n"},
        {v3 + "f 1 2 99999999999999999999999\n", "f2 > 0 && f2 <= vcount",
         "4:7: vertex index 99999999999999999999999 names no vertex: the file has 3 vertices\n"},
        {v3 + "f 1 2 3\nf 2 3 1/1/1 3/3 0//2\n", "corner > 0 && corner <= vcount",
         "5:17: vertex index 0 names no vertex: indices count from 1\n"},
        {"v 0 0\n", "coordinates >= 3", "1:1: a vertex needs three coordinates, found 2\n"},
        {"v 0 x 0\n", "isNumber", "1:5: expected a number as coordinate of the vertex, found \"x\"\n"},
        {"# one\nv 0 0 0\nv 1,0 0 0\n", "isNumber", "3:3: expected a number as coordinate of the vertex, found \"1,0\"\n"},
        {v3 + "f 1 2\n", "cornerCount >= 3", "4:1: a face needs at least three corners, found 2\n"},
        {v3 + "  f\n", "cornerCount >= 3", "4:3: a face needs at least three corners, found 0\n"},
        {v3 + "f 1 two 3\n", "isCorner",
         "4:5: expected a face corner (v, v/t, v//n or v/t/n with integers), found \"two\"\n"},
        {v3 + "f 1/a 2 3\n", "isCorner",
         "4:3: expected a face corner (v, v/t, v//n or v/t/n with integers), found \"1/a\"\n"},
        {v3 + "f 1/1/1/1 2 3\n", "isCorner",
         "4:3: expected a face corner (v, v/t, v//n or v/t/n with integers), found \"1/1/1/1\"\n"},
        {v3 + "f 1 2 \\\n 0\n", "f2 > 0 && f2 <= vcount", "5:2: vertex index 0 names no vertex: indices count from 1\n"},
        // What a message quotes is not cut at a NUL: bytes that would not show are written out.
        {std::string("v 0 0\0x 1\n", 10), "isNumber", "1:5: expected a number as coordinate of the vertex, found \"0\\x00x\"\n"},
        {"v 0 " + std::string(50, 'x') + "\n", "isNumber",
         "1:5: expected a number as coordinate of the vertex, found \"" + std::string(40, 'x') + "\"\n"},
        // Numbers run over line ends, so a short record meets the next line.
        {"v 0 0\nvt 0 0\n", "isNumber", "2:1: expected a number as coordinate of the vertex, found \"vt\"\n"},
        {v3 + "f1 2\nf 1 2 3\n", "isCorner",
         "5:1: expected a face corner (v, v/t, v//n or v/t/n with integers), found \"f\"\n"},
        {v3 + "f 1 2 3f1 2\n", "cornerCount >= 3", "4:8: a face needs at least three corners, found 2\n"},
        // Lines counted at every line end, a lone CR too.
        {"v 0 0 0\rv 1 0 0\rv 0 1 0\rf 1 2 4\r", "f2 > 0 && f2 <= vcount",
         "4:7: vertex index 4 names no vertex: the file has 3 vertices\n"},
        {v3 + "f 1 2 3f1 2 -9\n", "f2 > 0 && f2 <= vcount", "4:13: relative vertex index -9 reaches before the first vertex\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        // Each row overwrites the same file, which is fine because a row's parse is over before
        // the next one starts.
        const std::string obj = dir.write("bad.obj", c.content);
        // The file's path is known only at run time, so it is put in front of the expected place
        // here. The strings behind the c_str() pointers are temporaries that live until the end of
        // this statement, long enough for the call; storing the pointers in a variable first would
        // leave them dangling.
        expectRefused({meshScene(obj).c_str(), c.expression, "", (obj + ":" + c.located).c_str()});
    }
}

// The scene names the mesh at line 2, column 63 (the file name's first byte).
TEST(SceneMeshes, RefusesNamesThatGiveNoMeshAtTheNameInTheScene) {
    const TemporaryDirectory dir;
    // The file exists and holds readable vertices, so its ending is the sole reason for refusing
    // it.
    const std::string wrongEnding = dir.write("mesh.txt", kTriangleVertices);
    // The 100 letters alone pass the limit of 99 characters for a word, however short the
    // directory's path is. No such file is created: the refusal comes from reading the scene's
    // word, before a file matters.
    const std::string tooLong = dir.path() + "/" + std::string(100, 'm') + ".obj";
    const std::string missing = dir.path() + "/missing.obj";
    std::filesystem::create_directory(dir.path() + "/folder.obj");
    const std::string folder = dir.path() + "/folder.obj";
    const std::string zero = dir.path() + "/zero.obj";
    // The link's own name ends in ".obj", so it passes the check on the ending; the reader has to
    // look at what the link leads to, to learn that it is a device.
    std::filesystem::create_symlink("/dev/zero", zero);
    const std::string pipe = dir.path() + "/pipe.obj";
    // Opening a pipe for reading normally blocks until something opens it for writing, and nothing
    // here does. A reader that merely opened the file would hang this test instead of failing it.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string at = "scene.txt:2:63: ";
    // The name "a.o" is shorter than the ending it is compared with, so it covers a name with
    // fewer than four characters to look at. The two names with a wrong ending are refused whether
    // the file exists, as mesh.txt does, or not.
    const struct {
        std::string objFile;
        const char* expression;
        std::string located;
    } names[] = {
        {wrongEnding, "!strcmp(ext,\".obj\")", at + "cannot open \"" + wrongEnding + "\": a mesh file name must end in \".obj\"\n"},
        {"a.o", "!strcmp(ext,\".obj\")", at + "cannot open \"a.o\": a mesh file name must end in \".obj\"\n"},
        {missing, "file != NULL", at + "cannot open \"" + missing + "\": No such file or directory\n"},
        {tooLong, "!tokenTooLong", at + "a word of more than 99 characters\n"},
        // Read, these would give an empty mesh, bytes without end, or a wait for a writer.
        {folder, "file != NULL", at + "cannot open \"" + folder + "\": it is a directory, not a regular file\n"},
        {zero, "file != NULL", at + "cannot open \"" + zero + "\": it is a character device, not a regular file\n"},
        {pipe, "file != NULL", at + "cannot open \"" + pipe + "\": it is a pipe, not a regular file\n"},
    };
    for (const auto& c : names) {
        SCOPED_TRACE(c.objFile);
        expectRefused({meshScene(c.objFile).c_str(), c.expression, "", c.located.c_str()});
    }
}

// The mesh file is a good one and the scene does define a material; what is missing is the
// MaterialIndex ahead of the mesh. No material is chosen by default, so the index fails its range
// check.
TEST(SceneMeshes, RefusesAMeshBeforeAnyMaterialIndex) {
    const TemporaryDirectory dir;
    const std::string obj = dir.write("tri.obj", std::string(kTriangleVertices) + "f 1 2 3\n");
    const std::string text =
        std::string(kMaterial) + "Group { num_objects 1 TriangleMesh { obj_file " + obj + " } }";
    expectRefused({text.c_str(), "materialIndex >= 0 && materialIndex < numMaterials"});
}


// A mesh is an extension mesh exactly when a reader of the plain subset alone
// (every 'v' or 'f' starts a record, read with "%f %f %f" or "%d %d %d")
// would read other triangles from its file, or refuse it; a mesh that takes
// the file's materials is one whatever its file holds.
TEST(SceneMeshes, TellsMeshesBeyondThePlainSubset) {
    const TemporaryDirectory dir;
    const std::string v3 = kTriangleVertices;
    const std::string v4 = v3 + "v 1 1 1\n";
    // A row is true as soon as the two readers would differ. "usemtl red" has no 'v' or 'f' and
    // stays plain, while the 'f' in "usemtl fur" would start a record. For "f 1 2 4 3" the plain
    // reader takes the triangle 1 2 4 and misses the second one. In "4 f 3 2 1" the difference
    // runs the other way: the plain reader takes a face that this one skips. A vertex after its
    // face counts too, since the plain reader meets index 3 with two vertices read.
    const struct {
        const char* why;
        std::string content;
        bool extension;
    } cases[] = {
        // Read into the same triangles by both readers.
        {"vertices and faces", v4 + "f 1 2 3\nf 4 3 2\n", false},
        {"no faces", v3, false},
        {"an empty file", "", false},
        {"comments and statements without v or f", "# a mesh\no cube\ng 1\ns 1\n" + v3 + "f 1 2 3 # one\n", false},
        {"keywords touching numbers, records sharing a line", "v0 0 0 v1 0 0\nv0 1 0\nf1 2 3f3 2 1\n", false},
        {"a signed index", v3 + "f +1 2 3\n", false},
        {"numbers dropped after a vertex", "v 0 0 0 1\nv 1 0 0 1 0.5 0.5\nv 0 1 0\nf 1 2 3\n", false},
        {"a stray number line", v3 + "f 1 2 3\r4\r", false},
        {"what follows a third corner without a blank", v4 + "f 1 2 3.4 x4\n", false},
        {"CRLF line ends, form feeds and a NUL", "v 0 0 0\r\nv 1 0 0\fv 0 1 0\n" + std::string("\0f 1 2 3\n", 9),
         false},
        {"infinite and hexadecimal coordinates", "v inf 0 0\nv 0x1p0 0 0\nv 0 1 -infinity\nf 1 2 3\n", false},
        {"material statements without v or f", "mtllib mesh.mtl\nusemtl red\n" + v3 + "f 1 2 3\n", false},
        {"a byte-order mark", "\xEF\xBB\xBF" + v3 + "f 1 2 3\n", false},
        {"an exponent without digits, which \"%f\" reads past", "v 0 0 1e+\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", false},
        {"a number followed by a letter that ends it", "v 0 0 1x\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", false},
        // Read otherwise, or refused, by the plain reader.
        {"normals", v3 + "vn 0 0 1\nf 1 2 3\n", true},
        {"texture coordinates", v3 + "vt 0 0\nf 1 2 3\n", true},
        {"a material statement naming fur", "usemtl fur\n" + v3 + "f 1 2 3\n", true},
        {"a group named with an f", "g leaf\n" + v3 + "f 1 2 3\n", true},
        {"smoothing switched off", v3 + "s off\nf 1 2 3\n", true},
        {"a comment with a v", "# vertices\n" + v3 + "f 1 2 3\n", true},
        {"a comment with an f after a record", v3 + "f 1 2 3 # a face\n", true},
        {"a quad", v4 + "f 1 2 4 3\n", true},
        {"texture and normal indices", v3 + "f 1/1 2/2 3/3\n", true},
        {"normal indices only", v3 + "f 1//1 2//1 3//1\n", true},
        {"a relative index", v3 + "f -3 -2 -1\n", true},
        {"a vertex after a face", "v 0 0 0\nv 1 0 0\nf 1 2 3\nv 0 1 0\n", true},
        {"a line that begins with a stray number before a face", v4 + "f 1 2 3\n4 f 3 2 1\n", true},
        {"a continued line inside a record", "v 0 0 \\\n0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", true},
        {"a dropped number holding an f", "v 0 0 0 inf\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", true},
        {"a partial infinity", "v 0 0 infin\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", true},
        {"a hexadecimal prefix without digits", "v 0 0 0x\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ParseOutcome outcome = parseScene(meshScene(dir.write("mesh.obj", c.content)));
        // Both kinds of mesh have to be accepted here; the flag describes the file and is no
        // error. The row naming mesh.mtl passes without that file being written, so a mesh that
        // does not ask for the file's materials does not need the library.
        ASSERT_FALSE(outcome.stopped) << outcome.expression << outcome.located;
        EXPECT_EQ(meshOf(*outcome.scene)->isExtensionMesh(), c.extension);
    }
    const std::string plain = dir.write("plain.obj", v3 + "f 1 2 3\n");
    // Holds the same plain records that the first rows report as false, so use_mtl is the one
    // thing that can turn the answer to true. The file has no usemtl statement, which shows that
    // asking for the materials is enough.
    const std::string takingMaterials = std::string(kMaterial) +
                                        "Group { num_objects 1 MaterialIndex 0 TriangleMesh { obj_file " + plain +
                                        " use_mtl } }";
    const ParseOutcome outcome = parseScene(takingMaterials);
    ASSERT_FALSE(outcome.stopped) << outcome.expression << outcome.located;
    EXPECT_TRUE(meshOf(*outcome.scene)->isExtensionMesh());
}

// Which engine traces a mesh: Embree for an extension mesh by default, for
// every mesh with MeshEngine::Fast, for none with MeshEngine::Exact; voxel
// keeps every mesh exact whatever is asked.
TEST(SceneMeshes, TracesAMeshWithTheEngineTheStageAndTheChoiceGive) {
    const TemporaryDirectory dir;
    const std::string plain = dir.write("plain.obj", std::string(kTriangleVertices) + "f 1 2 3\n");
    const std::string extension = dir.write("extension.obj", std::string(kTriangleVertices) + "vn 0 0 1\nf 1 2 3\n");
    const struct {
        const char* why;
        // A reference on purpose: each row refers to one of the two strings above, and the check
        // below tells the rows apart by that string's address. As a copy, the member would have an
        // address of its own and the comparison would be false for all rows.
        const std::string& file;
        Stage stage;
        MeshEngine engine;
        bool embree;
    } cases[] = {
        {"a plain mesh by default", plain, Stage::Lumen, MeshEngine::ByMesh, false},
        {"an extension mesh by default", extension, Stage::Lumen, MeshEngine::ByMesh, true},
        {"an extension mesh in studio", extension, Stage::Studio, MeshEngine::ByMesh, true},
        {"a plain mesh, fast", plain, Stage::Lumen, MeshEngine::Fast, true},
        {"an extension mesh, exact", extension, Stage::Lumen, MeshEngine::Exact, false},
        {"an extension mesh in voxel", extension, Stage::Voxel, MeshEngine::ByMesh, false},
        {"a plain mesh in voxel, fast", plain, Stage::Voxel, MeshEngine::Fast, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const ParseOutcome outcome = parseScene(meshScene(c.file), c.stage, c.engine);
        ASSERT_FALSE(outcome.stopped) << outcome.expression << outcome.located;
        Group* mesh = meshOf(*outcome.scene);
        // Tells the engine by the object's actual type: the cast gives null unless the mesh was
        // built as an EmbreeMesh.
        EXPECT_EQ(dynamic_cast<EmbreeMesh*>(mesh) != nullptr, c.embree);
        // Being an extension mesh is a property of the file and must not change with the engine:
        // the extension file still reports true when traced exactly, and the plain one false when
        // Embree traces it.
        EXPECT_EQ(mesh->isExtensionMesh(), &c.file == &extension);
        // Whichever engine traces it, the mesh still reports its one triangle to code that walks
        // the group.
        EXPECT_EQ(mesh->getNumObjects(), 1);
    }
}
