// The scene reader in every dialect, then a tiny render of what it read, the
// way the program of that dialect renders: the first byte picks the dialect,
// the rest is the scene text.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "base/regular_file.h"
#include "base/stage.h"
#include "fuzz/fuzz_support.h"
#include "programs/batch.h"
#include "programs/depth.h"
#include "programs/render.h"
#include "scene/scene_parser.h"

namespace {

constexpr int kResolution = 6;  // pixels per side
constexpr int kGridCells = 4;   // grid cells per axis

// A mesh in the plain subset that scene inputs may name as "cube.obj".
const char kCube[] =
    "v 0 0 0\nv 0 0 1\nv 0 1 0\nv 0 1 1\nv 1 0 0\nv 1 0 1\nv 1 1 0\nv 1 1 1\n"
    "f 1 2 4\nf 1 4 3\nf 5 7 8\nf 5 8 6\nf 1 5 6\nf 1 6 2\nf 3 4 8\nf 3 8 7\n"
    "f 1 3 7\nf 1 7 5\nf 2 6 8\nf 2 8 4\n";

// A mesh in the forms exported files take, that scene inputs may name as
// "solid.obj": comments, ignored statements, v/t/n corners, relative
// indices, a quad and a continued line.
const char kExported[] =
    "# exported\nmtllib solid.mtl\no solid\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 0.5 0.5 1\n"
    "vt 0 0\nvn 0 0 1\nusemtl grey\ns off\nf 1/1/1 4/1/1 3/1/1 2/1/1\r\nf -5//1 -4//1 -1//1\n"
    "f 2 3 \\\n 5\nf 3/1 4/1 5/1\ng rest\nf 4 1 5\n";

void renderAsItsProgramWould(SceneParser& scene) {
    const StageTraits& traits = traitsOf(scene.getStage());
    checkRenderable(&scene);
    switch (scene.getStage()) {
        case Stage::Silhouette:
            renderDepth(kResolution, &scene, -std::numeric_limits<float>::infinity(), traits.depthLo,
                        traits.depthHi, RenderLoopSettings{});
            renderColor(kResolution, &scene, -std::numeric_limits<float>::infinity(), RenderLoopSettings{});
            break;
        case Stage::Shapes:
            render(kResolution, &scene, 0, diffuseShading, RenderLoopSettings{});
            break;
        case Stage::Lumen:
            render(kResolution, &scene, 0, rayTrace, RenderLoopSettings{});
            break;
        case Stage::Voxel:
        case Stage::Studio: {
            GridRoot installed;
            renderFast(kResolution, &scene, 0, rayTrace, kGridCells, RenderLoopSettings{}, installed);
            break;
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    fuzz::writeFile("cube.obj", reinterpret_cast<const uint8_t*>(kCube), sizeof kCube - 1);
    fuzz::writeFile("solid.obj", reinterpret_cast<const uint8_t*>(kExported), sizeof kExported - 1);
    if (size == 0) return 0;
    const Stage stage = static_cast<Stage>(data[0] % 5);
    FILE* stream = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "r");
    if (stream == nullptr) return 0;  // fmemopen refuses an empty buffer
    const OwnedFile closer(stream);
    fuzz::guarded([&] {
        SceneParser scene(stream, stage);
        renderAsItsProgramWould(scene);
    });
    return 0;
}
