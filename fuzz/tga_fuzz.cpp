// LoadTGA on arbitrary bytes: a refused file is a failed check, never a crash
// or an allocation the file cannot back.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    fuzz::writeFile("input.tga", data, size);
    fuzz::guarded([] { Image::LoadTGA("input.tga"); });
    return 0;
}
