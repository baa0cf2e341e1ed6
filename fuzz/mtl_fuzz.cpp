// The MTL reader on arbitrary bytes, with a small TGA texture beside it
// ("t.tga") for its maps to name, and the materials made from what it read.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "ray/hit.h"
#include "scene/mtl_reader.h"

namespace {

// A 2 x 2 uncompressed 24-bit TGA, bottom row first.
const uint8_t kTexture[] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 2, 0, 24, 0,
                            0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    fuzz::writeFile("t.tga", kTexture, sizeof kTexture);
    fuzz::writeFile("lib.mtl", data, size);
    fuzz::guarded([] {
        MtlLibrary library;
        library.read("lib.mtl", "lib.mtl", SourcePosition{});
        const MtlMaterial* found = library.find("m");
        if (found == nullptr) return;
        const auto material = found->makeMaterial();
        Hit hit;
        hit.set(1, material.get(), Vec3f(0, 0, 1), Ray(Vec3f(0, 0, -1), Vec3f(0, 0, 1)));
        hit.setTextureCoordinates(Vec2f(0.3f, -2.5f));
        material->colorAt(hit);
    });
    return 0;
}
