// Texture reading on arbitrary bytes: PNG and JPEG through their decoders,
// anything else as TGA when the first input byte says the name ends in
// ".tga". A refusal is a sentence, never a crash, a hang or an allocation the
// header asks for beyond the limits; a texture read is sampled everywhere.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "image/texture_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    if (size == 0) return 0;
    const char* name = (data[0] & 1) ? "input.tga" : "input.png";
    fuzz::writeFile(name, data + 1, size - 1);
    fuzz::guarded([&] {
        const TextureRead read = readTextureFile(name);
        if (read.texture == nullptr) return;
        const float coordinates[] = {-1.5f, -0.0f, 0.0f, 0.25f, 0.999999f, 1.0f, 7.75f, 1e30f};
        for (float u : coordinates)
            for (float v : coordinates) read.texture->sample(u, v);
    });
    return 0;
}
