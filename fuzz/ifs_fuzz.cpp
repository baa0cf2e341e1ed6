// The IFS description reader on arbitrary text, then a small chaos game with
// whatever maps were read.

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "ifs/IFS.h"
#include "image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    fuzz::writeFile("input.ifs", data, size);
    fuzz::guarded([] {
        IFS ifs("input.ifs");
        Image image(16, 16);
        ifs.render(image, 64, 4);
    });
    return 0;
}
