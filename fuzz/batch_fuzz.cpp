// The batch list reader on arbitrary text, with one small scene beside it for
// the entries to name. Inputs that name anything outside the scratch
// directory (a '/') are skipped, so that no run writes or reads elsewhere.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "fuzz/fuzz_support.h"
#include "programs/batch.h"
#include "programs/render.h"

namespace {

const char kScene[] =
    "OrthographicCamera { center 0 0 10 direction 0 0 -1 up 0 1 0 size 3 }\n"
    "Materials { numMaterials 1 PhongMaterial { diffuseColor 1 0 0 } }\n"
    "Group { num_objects 1 MaterialIndex 0 Sphere { center 0 0 0 radius 1 } }\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    if (std::memchr(data, '/', size) != nullptr) return 0;
    fuzz::writeFile("scene.txt", reinterpret_cast<const uint8_t*>(kScene), sizeof kScene - 1);
    fuzz::writeFile("list.txt", data, size);
    DriverConfig config;
    config.stage = Stage::Voxel;
    config.shading = rayTrace;
    config.picture = 4;
    config.gridDimension = 4;
    config.printsStatistics = true;
    fuzz::guarded([&] { renderAll("list.txt", config); });
    return 0;
}
