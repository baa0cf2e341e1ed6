#pragma once
// chaosplot's command line:
//
//   chaosplot -input <file> -output <name.tga> [-size <w> <h>] [-points <n>] [-iters <n>]
//
// Options are read left to right; one given twice takes its last value.
// Numbers are read with atoi / atol, so text that is not a number gives 0.

struct ChaosplotOptions {
    const char* input = nullptr;
    const char* output = nullptr;
    int width = 100;
    int height = 100;
    long points = 1000;
    int iters = 10;
};

// The largest point array chaosplot allocates (2 GiB of points).
constexpr long MAX_POINTS = 1L << 28;

// Parses the arguments; a missing option argument fails "i < argc", anything
// that is not an option prints the "whoops" line and fails "0".
ChaosplotOptions parseOptions(int argc, char** argv);

// Refuses what cannot be drawn or written before any work is done; the output
// name is checked by Image::SaveTGA, which writes nothing when it fails.
void checkOptions(const ChaosplotOptions& options);
