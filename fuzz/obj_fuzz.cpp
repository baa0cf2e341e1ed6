// The OBJ reader on arbitrary bytes, through a scene that names the mesh, and
// a tiny grid render of the triangles read.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/regular_file.h"
#include "fuzz/fuzz_support.h"
#include "programs/batch.h"
#include "programs/render.h"
#include "scene/scene_parser.h"

namespace {

const char kScene[] =
    "PerspectiveCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 angle 30 }\n"
    "Lights { numLights 1 DirectionalLight { direction -1 -1 -1 color 1 1 1 } }\n"
    "Materials { numMaterials 1 PhongMaterial { diffuseColor 0.8 0.8 0.8 } }\n"
    "Group { num_objects 1 MaterialIndex 0 TriangleMesh { obj_file mesh.obj } }\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    fuzz::writeFile("mesh.obj", data, size);
    FILE* stream = fmemopen(const_cast<char*>(kScene), std::strlen(kScene), "r");
    const OwnedFile closer(stream);
    fuzz::guarded([&] {
        SceneParser scene(stream, Stage::Voxel);
        GridRoot installed;
        renderFast(4, &scene, 0, rayTrace, 4, RenderLoopSettings{}, installed);
    });
    return 0;
}
