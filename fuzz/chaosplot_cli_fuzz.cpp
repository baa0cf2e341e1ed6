// chaosplot's command line: the input is split at NUL bytes into arguments,
// which are parsed and checked as the program does. A command line that
// passes is run at a small scale (a few points, a small image) so that the
// fuzzer explores the parser rather than the drawing. File names are kept
// inside the scratch directory (no '/'), so that no run reads a device that
// never ends or writes outside it.

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "ifs/IFS.h"
#include "ifs/chaosplot_options.h"
#include "image/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    static const uint8_t kMaps[] = "2 0.5 0.5 0 0 0 0.5 0 0 0 1 0.5 0.5 0 0.5 0 0.5 0.5 0 0 1";
    fuzz::writeFile("maps.txt", kMaps, sizeof kMaps - 1);

    std::vector<std::string> words{"chaosplot"};
    std::string word;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            words.push_back(word);
            word.clear();
        } else {
            word += char(data[i]);
        }
    }
    words.push_back(word);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    fuzz::guarded([&] {
        ChaosplotOptions options = parseOptions(int(words.size()), argv.data());
        checkOptions(options);
        if (std::strchr(options.input, '/') != nullptr) return;
        if (options.output != nullptr && std::strchr(options.output, '/') != nullptr) return;
        Image image(std::min(options.width, 64), std::min(options.height, 64));
        IFS ifs(options.input);
        checkOutput(options);
        ifs.render(image, int(std::min(options.points, 200L)), std::min(options.iters, 8));
        image.SaveTGA(options.output);
    });
    return 0;
}
