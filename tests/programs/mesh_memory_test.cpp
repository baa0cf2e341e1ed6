// A mesh too big for the memory the program may have: refused where the
// scene names it, before it is built; and running out of memory while it is
// built: one line, exit status 1, never an abort. The limit is the address
// space (ulimit -v), set for the program alone.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/programs/program_test_support.h"

namespace {

using program_test::Outcome;
using program_test::contentsOf;
namespace fs = program_test::fs;

// The address sanitizer reserves terabytes of address space and reports a
// failed allocation itself, so these run without it.
#ifndef __SANITIZE_ADDRESS__

constexpr rlim_t kAddressSpace = rlim_t(512) << 20;

// The scene names the mesh at line 4, column 63.
const char kScene[] =
    "PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 }\n"
    "Lights { numLights 1 DirectionalLight { direction -1 -1 -1 color 1 1 1 } }\n"
    "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.8 0.8 0.8 } }\n"
    "Group { num_objects 1 MaterialIndex 0 TriangleMesh { obj_file m.obj } }\n";

// Three vertices and one polygon of `triangles` + 2 corners "1 2 3 1 2 ...":
// 26 bytes, then 2 bytes a corner.
std::string fanMesh(long triangles) {
    std::string obj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf ";
    for (long corner = 0; corner < triangles + 2; ++corner) {
        obj += char('1' + corner % 3);
        obj += corner + 1 < triangles + 2 ? ' ' : '\n';
    }
    return obj;
}

class MeshMemory : public program_test::ProgramTest {
protected:
    // lumen on one thread under the address-space limit.
    Outcome runLimited() const {
        const pid_t child = fork();
        if (child == 0) {
            const rlimit space{kAddressSpace, kAddressSpace};
            if (chdir(directory.c_str()) != 0 || setrlimit(RLIMIT_AS, &space) != 0 ||
                setenv("RT_THREADS", "1", 1) != 0 || freopen("stdout.txt", "w", stdout) == nullptr ||
                freopen("stderr.txt", "w", stderr) == nullptr)
                _exit(127);
            execl(RT_BIN_DIR "/lumen", "lumen", static_cast<char*>(nullptr));
            _exit(127);
        }
        int raw = 0;
        waitpid(child, &raw, 0);
        return Outcome{WIFEXITED(raw) ? WEXITSTATUS(raw) : -WTERMSIG(raw), contentsOf(directory / "stdout.txt"),
                       contentsOf(directory / "stderr.txt")};
    }

    void SetUp() override {
        ProgramTest::SetUp();
        write("scene_list.txt", "RENDER scene.txt scene.tga\n");
        write("scene.txt", kScene);
    }
};


// 4,000,000 triangles of 160 bytes built, beside the reader's 16,000,008
// bytes of corners and 36 of vertices (the text is let go before): 656,000,044
// bytes, 625.6 MB, beyond 512 MB.
TEST_F(MeshMemory, AMeshBeyondTheLimitIsRefusedWhereTheSceneNamesIt) {
    write("m.obj", fanMesh(4000000));
    const Outcome outcome = runLimited();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "RENDERING scene.txt --> scene.tga\n");
    const std::vector<std::string> lines = program_test::linesOf(outcome.err);
    ASSERT_EQ(lines.size(), 2u) << outcome.err;
    EXPECT_EQ(lines[0], "scene.txt:4:63: the mesh \"m.obj\" has 4000000 triangles, which need 625.6 MB; "
                        "the address-space limit is 512.0 MB");
    EXPECT_NE(lines[1].find("Check `meshFits' failed."), std::string::npos) << lines[1];
    EXPECT_FALSE(fs::exists(directory / "scene.tga"));
}

// 3,265,000 triangles need 535,460,044 bytes, 1.3 MB below the limit: less
// than the program itself takes, so building them runs out of memory.
TEST_F(MeshMemory, RunningOutWhileBuildingTheMeshSaysSoInOneLine) {
    write("m.obj", fanMesh(3265000));
    const Outcome outcome = runLimited();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "RENDERING scene.txt --> scene.tga\n");
    EXPECT_EQ(outcome.err, "lumen: out of memory while building the mesh \"m.obj\"\n");
    EXPECT_FALSE(fs::exists(directory / "scene.tga"));
}

#endif

}  // namespace
