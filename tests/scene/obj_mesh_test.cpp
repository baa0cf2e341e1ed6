// Triangle meshes read from OBJ fixtures written into a temporary directory.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "geometry/Group.h"
#include "tests/scene/scene_test_support.h"

namespace {

const char* const kMaterial = "Materials { numMaterials 1 PhongMaterial { diffuseColor 1 0 0 } }\n";
const char* const kTriangleVertices = "v 0 0 0\nv 1 0 0\nv 0 1 0\n";

std::string meshScene(const std::string& objFile) {
    return std::string(kMaterial) + "Group { num_objects 1 MaterialIndex 0 TriangleMesh { obj_file " + objFile +
           " } }";
}

Group* meshOf(SceneParser& scene) { return static_cast<Group*>(scene.getGroup()->firstObject()); }

// How many descriptors of this process name the file `path`.
int openCount(const std::filesystem::path& path) {
    int count = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        count += std::filesystem::read_symlink(fd.path(), error) == path;
    }
    return count;
}

void waitUntil(const std::function<bool()>& condition) {
    while (!condition()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// Serves `first` to the next reader of the pipe `fifo` and, once that reader
// has closed it, `second` to the one after. The first reader must hold the
// pipe open when the writer closes it, so that it sees the end of `first`
// rather than reading on into `second`.
void serveTwice(const std::filesystem::path& fifo, const std::string& first, const std::string& second) {
    const auto serve = [&](const std::string& content, bool waitForReader) {
        const int fd = open(fifo.c_str(), O_WRONLY);
        if (fd < 0) return;
        if (write(fd, content.data(), content.size()) < 0) perror("write");
        if (waitForReader) waitUntil([&] { return openCount(fifo) == 2; });
        close(fd);
    };
    serve(first, true);
    waitUntil([&] { return openCount(fifo) == 0; });
    serve(second, false);
}

}  // namespace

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
    for (Object3D* t = mesh->firstObject(); t != nullptr; t = mesh->nextObject()) {
        EXPECT_TRUE(t->isTri);
        EXPECT_EQ(t->material, outcome.scene->getMaterials()[0]);
    }
}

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
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    const ParseOutcome outcome = parseScene(meshScene("tri.obj"));
    ASSERT_EQ(chdir(previous), 0);
    ASSERT_FALSE(outcome.stopped) << outcome.expression;
    EXPECT_EQ(meshOf(*outcome.scene)->getNumObjects(), 1);
}

TEST(SceneMeshes, RefusesFilesOutsideTheSubset) {
    const TemporaryDirectory dir;
    const std::string v3 = kTriangleVertices;
    const struct {
        std::string content;
        const char* expression;
    } cases[] = {
        {"f 1 2 3\n" + v3, "fcount == 0"},
        {v3 + "f 0 1 2\n", "f0 > 0 && f0 <= vcount"},
        {v3 + "f 1 4 2\n", "f1 > 0 && f1 <= vcount"},
        {v3 + "f 1 2 -1\n", "f2 > 0 && f2 <= vcount"},
        // Records whose numbers cannot be read.
        {"v 0 0\n", "scanned == 3"},
        {v3 + "vn 0 0 1\n", "scanned == 3"},
        {v3 + "vt 0.5 0.5\n", "scanned == 3"},
        {v3 + "f 1/1 2/2 3/3\n", "scanned == 3"},
        {"# four vertices\n" + v3, "scanned == 3"},
        {v3 + "f 1 2\n", "scanned == 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.content);
        const std::string obj = dir.write("bad.obj", c.content);
        expectRefused({meshScene(obj).c_str(), c.expression});
    }
    const std::string wrongEnding = dir.write("mesh.txt", v3);
    const std::string missing = dir.path() + "/missing.obj";
    const std::string tooLong = dir.path() + "/" + std::string(100, 'm') + ".obj";
    const struct {
        std::string objFile;
        const char* expression;
    } names[] = {
        {wrongEnding, "!strcmp(ext,\".obj\")"},
        {"a.o", "!strcmp(ext,\".obj\")"},
        {missing, "file != NULL"},
        {tooLong, "!tokenTooLong"},
    };
    for (const auto& c : names) expectRefused({meshScene(c.objFile).c_str(), c.expression});
}

TEST(SceneMeshes, RefusesAMeshBeforeAnyMaterialIndex) {
    const TemporaryDirectory dir;
    const std::string obj = dir.write("tri.obj", std::string(kTriangleVertices) + "f 1 2 3\n");
    const std::string text =
        std::string(kMaterial) + "Group { num_objects 1 TriangleMesh { obj_file " + obj + " } }";
    expectRefused({text.c_str(), "materialIndex >= 0 && materialIndex < numMaterials"});
}

// The second pass must find what the first counted; a file rewritten between
// the passes (here a pipe that serves two contents) is refused.
TEST(SceneMeshes, RefusesAFileThatChangedBetweenThePasses) {
    const TemporaryDirectory dir;
    const std::filesystem::path fifo = std::filesystem::canonical(dir.path()) / "changing.obj";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::signal(SIGPIPE, SIG_IGN);
    const std::string v3 = kTriangleVertices;
    const struct {
        std::string first, second;
        const char* expression;
    } cases[] = {
        {v3 + "f 1 2 3\n", "v 0 0 0\nv 1 0 0\nf 1 2 1\n", "vcount == new_vcount"},
        {v3 + "f 1 2 3\n", v3 + "f 1 2 3\nv 0 0 0\n", "new_fcount == 0"},
        {v3 + "f 1 2 3\n", v3 + "f 1 2 3\nf 3 2 1\n", "fcount == new_fcount"},
        {v3 + "f 1 2 3\n", v3 + "v 1 1 1\n", "fcount == new_fcount"},
        {v3 + "v 1 1 1\n", v3, "vcount == new_vcount"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        std::thread writer(serveTwice, fifo, c.first, c.second);
        expectRefused({meshScene(fifo.string()).c_str(), c.expression});
        writer.join();
    }
}
