// The grid renderer at voxel's own grid size, for inputs whose cost grows
// with the size of the render: a scene in voxel's dialect, rendered through
// a grid of 100 x 100 x 100 cells at 48 x 48 pixels. The fuzzer's time and
// memory limits (tools/fuzz.sh) turn a blow-up into a finding. The input is
// the scene text, optionally followed by a zero byte and the contents of a
// mesh the scene may name as "mesh.obj".

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/regular_file.h"
#include "base/stage.h"
#include "fuzz/fuzz_support.h"
#include "programs/batch.h"
#include "programs/render.h"
#include "scene/scene_parser.h"

namespace {

constexpr int kResolution = 48;   // pixels per side
constexpr int kGridCells = 100;  // voxel's grid cells per axis

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    const uint8_t* end = data + size;
    const uint8_t* separator = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t sceneSize = separator != nullptr ? static_cast<size_t>(separator - data) : size;
    const uint8_t* mesh = separator != nullptr ? separator + 1 : end;
    fuzz::writeFile("mesh.obj", mesh, static_cast<size_t>(end - mesh));
    if (sceneSize == 0) return 0;
    FILE* stream = fmemopen(const_cast<uint8_t*>(data), sceneSize, "r");
    if (stream == nullptr) return 0;
    const OwnedFile closer(stream);
    fuzz::guarded([&] {
        SceneParser scene(stream, Stage::Voxel);
        checkRenderable(&scene);
        GridRoot installed;
        renderFast(kResolution, &scene, 0, rayTrace, kGridCells, RenderLoopSettings{}, installed);
    });
    return 0;
}
