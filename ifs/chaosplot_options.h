#pragma once
// chaosplot's command line:
//
//   chaosplot -input <file> -output <name.tga> [-size <w> <h>] [-points <n>] [-iters <n>]
//   chaosplot --help | --version
//
// and the same in GNU style, "--name value" or "--name=value": --input,
// --output, --size W or WxH, --points, --iters. Options are read left to
// right; one given twice, in either form, takes its last value.
// Numbers are read as atoi / atol read them, so text that is not a number
// gives 0; such text gets a warning on standard error, and a number outside
// its type (int, or long for the point count) is refused. The GNU-style
// forms take only whole numbers written with digits, in the option's range,
// and refuse any other text. A mistake names
// the argument ("chaosplot: argument <n>: ...") before the check report.

struct ChaosplotOptions {
    const char* input = nullptr;
    const char* output = nullptr;
    int width = 100;
    int height = 100;
    long points = 1000;
    int iters = 10;

    // Where each value stands on the command line (0: not given).
    int outputArgument = 0, widthArgument = 0, heightArgument = 0, pointsArgument = 0;
};

// The most points chaosplot draws.
constexpr long MAX_POINTS = 1L << 28;

// Parses the arguments; a missing option argument fails "i < argc", anything
// that is not an option prints the "whoops" line and fails "0". "--help"
// prints the usage text and "--version" the version, both on standard
// output, and end the program with status 0.
ChaosplotOptions parseOptions(int argc, char** argv);

// Refuses what cannot be drawn before any work is done.
void checkOptions(const ChaosplotOptions& options);

// Refuses an output name that the final write would refuse (none given, not
// ending in ".tga", ".png" or ".ppm", its folder missing or not writable, a
// folder by that name) before the render, with the writer's own check: a
// missing name is said for the run, a wrong suffix at its argument, a folder
// that takes no file on a line naming the file.
void checkOutput(const ChaosplotOptions& options);
