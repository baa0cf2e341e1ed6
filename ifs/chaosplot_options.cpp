#include "ifs/chaosplot_options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/check.h"

namespace {

// The argument after position i, which must exist.
const char* nextArgument(int argc, char** argv, int& i) {
    i++;
    CHECK(i < argc);
    return argv[i];
}

}  // namespace

ChaosplotOptions parseOptions(int argc, char** argv) {
    ChaosplotOptions options;
    for (int i = 1; i < argc; i++) {
        if (!std::strcmp(argv[i], "-input")) {
            options.input = nextArgument(argc, argv, i);
        } else if (!std::strcmp(argv[i], "-size")) {
            options.width = std::atoi(nextArgument(argc, argv, i));
            options.height = std::atoi(nextArgument(argc, argv, i));
        } else if (!std::strcmp(argv[i], "-output")) {
            options.output = nextArgument(argc, argv, i);
        } else if (!std::strcmp(argv[i], "-points")) {
            options.points = std::atol(nextArgument(argc, argv, i));
        } else if (!std::strcmp(argv[i], "-iters")) {
            options.iters = std::atoi(nextArgument(argc, argv, i));
        } else {
            std::printf("whoops error with command line argument %d: '%s'\n", i, argv[i]);
            CHECK(0);
        }
    }
    return options;
}

void checkOptions(const ChaosplotOptions& options) {
    CHECK(options.input != NULL);
    CHECK(options.width >= 1 && options.width <= 65535);
    CHECK(options.height >= 1 && options.height <= 65535);
    CHECK(options.points >= 0);
    CHECK_LIMIT(options.points, MAX_POINTS, "points");
}
