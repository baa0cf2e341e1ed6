/*
 * Turns the command line into a ChaosplotOptions record in one left-to-right pass, then judges the
 * finished record in separate calls. For each word parseOptions tries the GNU-style table first
 * and the single-dash names after it. The readers share the index i and leave it on the last word
 * they used, so the loop's own step lands on the next option. GNU-style numbers are range-checked
 * as they are read, while the limits on single-dash sizes and point counts wait for checkOptions.
 * The record also keeps argument positions, so that a late check can still point at the word at
 * fault.
 */
#include "ifs/chaosplot_options.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/check.h"
#include "base/whole_number.h"
#include "image/image.h"

namespace {

// The limits and defaults in this text are typed by hand: a change to the 65535 in readSize and
// checkOptions, for instance, has to be repeated here.
const char kUsage[] =
    "usage: chaosplot -input <file> -output <name.tga> [-size <width> <height>]\n"
    "                 [-points <count>] [-iters <count>]\n"
    "\n"
    "Draws the attractor of an iterated function system by the chaos game and\n"
    "writes it as an image, white points on black.\n"
    "\n"
    "  -input <file>           the description: the number of maps, then for each\n"
    "                          its probability and the nine numbers of its 3x3 matrix\n"
    "  -output <name.tga>      the image to write, as TGA, PNG or PPM by the name's\n"
    "                          ending: .tga, .png or .ppm\n"
    "  -size <width> <height>  the image size in pixels, 1 to 65535 (default 100 100)\n"
    "  -points <count>         how many points are drawn (default 1000, at most 2^28)\n"
    "  -iters <count>          how many times each point moves (default 10)\n"
    "  --help                  this text\n"
    "  --version               the version\n"
    "\n"
    "The same options in GNU style, \"--name value\" or \"--name=value\":\n"
    "  --input <file>, --output <name.tga>, --size <side> or <width>x<height>,\n"
    "  --points <count>, --iters <count>; their numbers must be whole numbers\n"
    "  written with digits only. Whichever form of an option comes last counts.\n"
    "\n"
    "The work is shared among every CPU the program may use; RT_THREADS=<n> sets\n"
    "how many threads. The picture is the same for any number.\n";

// The arguments an option takes, for reports.
struct Option {
    // Saved before i moves on, so a report can name the option even after some of its values have
    // been read.
    int position;       // of the option's own word
    const char* needs;  // what must follow it
};

// The argument after position i, which must exist.
const char* nextArgument(int argc, char** argv, int& i, Option option) {
    // Moves i first, so that on return it is the index of the value itself, which callers then use
    // as the position in their reports. The next word is taken whatever it looks like, so "-5"
    // arrives as a value and not as an option.
    i++;
    CHECK_INPUT(i < argc, check::Argument{option.position},
                std::string(argv[option.position]) + " needs " + option.needs + " after it");
    return argv[i];
}

std::string quoted(const char* text) { return std::string("\"") + text + "\""; }

// The argument after position i read as strtol reads it, which is what
// atol does, and atoi for every number an int holds. Text that is not
// wholly a whole number reads as its leading number (or 0), with a warning.
// `beyondLong` tells a number too large for a long, read as the largest.
long numberArgument(int argc, char** argv, int& i, Option option, bool& beyondLong) {
    const char* text = nextArgument(argc, argv, i, option);
    char* end = nullptr;
    // strtol sets errno on overflow but leaves it alone on success, so an ERANGE left by an
    // earlier call would otherwise be taken for this number's.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    // ERANGE also covers a number below the smallest long, which strtol returns as LONG_MIN.
    beyondLong = errno == ERANGE;
    // The first test catches text with no number at all, including an empty argument, where *end
    // is already the terminator; the second catches trailing text. "12abc" gives 12 and "abc"
    // gives 0, both with the warning.
    if (end == text || *end != '\0')
        check::inputError(check::Argument{i}, "warning: " + quoted(text) + " is not a whole number; it is read as " +
                                    std::to_string(value));
    return value;
}

// A number an int must hold: one beyond it is refused rather than wrapped.
int intArgument(int argc, char** argv, int& i, Option option) {
    bool beyondLong = false;
    const long value = numberArgument(argc, argv, i, option, beyondLong);
    // Both parts are needed: 3000000000 fits a 64-bit long and fails the comparison with INT_MAX,
    // but where long is no wider than int the comparisons always hold and only beyondLong tells.
    const bool fitsInt = !beyondLong && value >= INT_MIN && value <= INT_MAX;
    CHECK_INPUT(fitsInt, check::Argument{i},
                quoted(argv[i]) + " is beyond the numbers " + argv[option.position] + " takes (" +
                    std::to_string(INT_MIN) + " to " + std::to_string(INT_MAX) + ")");
    return static_cast<int>(value);
}

// A GNU-style number: digits only, from `least` to `most`; anything else is
// refused at its argument.
long wholeArgument(const char* text, int at, long least, long most, const char* option) {
    long long value = 0;
    // The range is tested again on the value, which also makes the cast to long below lossless,
    // since both ends are longs.
    const bool whole = readWhole(text, std::strlen(text), most, value) && value >= least && value <= most;
    CHECK_INPUT(whole, check::Argument{at},
                std::string(option) + " takes a whole number from " + std::to_string(least) + " to " +
                    std::to_string(most) + ", not " + quoted(text));
    return static_cast<long>(value);
}

// "--size W" (W x W) or "--size WxH", each side from 1 to 65535.
void readSize(const char* text, int at, ChaosplotOptions& options) {
    long long width = 0, height = 0;
    const bool sizeIsWholeSides =
        readSides(text, 65535, width, height) && width >= 1 && width <= 65535 && height >= 1 && height <= 65535;
    CHECK_INPUT(sizeIsWholeSides, check::Argument{at},
                "--size takes W or WxH, each side a whole number from 1 to 65535, not " + quoted(text));
    options.width = static_cast<int>(width);
    options.height = static_cast<int>(height);
    // One word holds both sides, so a later complaint about either points to the same argument.
    options.widthArgument = options.heightArgument = at;
}

enum class LongOption { Input, Output, Size, Points, Iters };

// A new option needs an enumerator, a row here and a case in readLongOption's switch; a row
// without its case would be accepted and its value dropped.
const struct {
    const char* name;
    LongOption which;
    const char* needs;
} kLongOptions[] = {
    {"--input", LongOption::Input, "a description file"}, {"--output", LongOption::Output, "an image name"},
    {"--size", LongOption::Size, "a size"},               {"--points", LongOption::Points, "a count"},
    {"--iters", LongOption::Iters, "a count"},
};

// Reads the GNU-style option at position i ("--name value" or
// "--name=value"), leaving i at its last argument; false for any other word.
bool readLongOption(int argc, char** argv, int& i, ChaosplotOptions& options) {
    for (const auto& option : kLongOptions) {
        const std::size_t length = std::strlen(option.name);
        const char* word = argv[i];
        // The character after the name must end the word or be '=', so "--sizes" does not pass for
        // "--size". It is read only once the name has matched, when the word is known to be that
        // long.
        if (std::strncmp(word, option.name, length) != 0 || (word[length] != '\0' && word[length] != '=')) continue;
        // For "--points=5" the name is 8 characters long and the value starts at index 9, with i
        // unmoved. In the two-word form Option copies i before nextArgument advances it. Either
        // way i now indexes the word holding the value.
        const char* value =
            word[length] == '=' ? word + length + 1 : nextArgument(argc, argv, i, Option{i, option.needs});
        switch (option.which) {
            case LongOption::Input: options.input = value; break;
            case LongOption::Output:
                options.output = value;
                options.outputArgument = i;
                break;
            case LongOption::Size: readSize(value, i, options); break;
            case LongOption::Points:
                options.points = wholeArgument(value, i, 0, MAX_POINTS, option.name);
                options.pointsArgument = i;
                break;
            case LongOption::Iters:
                options.iters = static_cast<int>(wholeArgument(value, i, 0, INT_MAX, option.name));
                break;
        }
        return true;
    }
    // No row matched, so i is unchanged and parseOptions can try the same word against its other
    // names; --help and --version come this way.
    return false;
}

}  // namespace

ChaosplotOptions parseOptions(int argc, char** argv) {
    ChaosplotOptions options;
    for (int i = 1; i < argc; i++) {
        if (readLongOption(argc, argv, i, options)) continue;
        const int at = i;
        if (!std::strcmp(argv[i], "-input")) {
            options.input = nextArgument(argc, argv, i, Option{at, "a description file"});
        } else if (!std::strcmp(argv[i], "-size")) {
            // Two calls, each moving i by one. With -size at position 3, the width is read at 4
            // and the height at 5, and a missing height is still reported at 3.
            options.width = intArgument(argc, argv, i, Option{at, "a width and a height"});
            options.widthArgument = i;
            options.height = intArgument(argc, argv, i, Option{at, "a width and a height"});
            options.heightArgument = i;
        } else if (!std::strcmp(argv[i], "-output")) {
            options.output = nextArgument(argc, argv, i, Option{at, "an image name"});
            options.outputArgument = i;
        } else if (!std::strcmp(argv[i], "-points")) {
            bool beyondLong = false;  // read as the largest long, which the limit refuses
            options.points = numberArgument(argc, argv, i, Option{at, "a count"}, beyondLong);
            options.pointsArgument = i;
        } else if (!std::strcmp(argv[i], "-iters")) {
            // A negative count is accepted here, unlike with --iters, and checkOptions does not
            // test it; IFS::render makes no moves for a count of 0 or less.
            options.iters = intArgument(argc, argv, i, Option{at, "a count"});
        } else if (!std::strcmp(argv[i], "--help")) {
            // Answered during the pass, before checkOptions, so a missing -input does not get in
            // the way. Options to the left have already been read by then.
            std::fputs(kUsage, stdout);
            check::stop(0);
        } else if (!std::strcmp(argv[i], "--version")) {
            std::printf("chaosplot %s\n", RT_VERSION);
            check::stop(0);
        } else {
            std::printf("whoops error with command line argument %d: '%s'\n", i, argv[i]);
            CHECK_INPUT(0, check::Argument{i}, "unknown option " + quoted(argv[i]) + " (chaosplot --help lists them)");
        }
    }
    return options;
}

// Call after parseOptions. Since it sees just the final values, "-size 0 0 -size 10 10" passes,
// whereas "--size 0" is refused while parsing even if a good size follows.
void checkOptions(const ChaosplotOptions& options) {
    CHECK_INPUT(options.input != NULL, check::Program{}, "no description file: -input <file> is missing");
    CHECK_INPUT(options.width >= 1 && options.width <= 65535, check::Argument{options.widthArgument},
                "the width must be from 1 to 65535, not " + std::to_string(options.width));
    CHECK_INPUT(options.height >= 1 && options.height <= 65535, check::Argument{options.heightArgument},
                "the height must be from 1 to 65535, not " + std::to_string(options.height));
    CHECK_INPUT(options.points >= 0, check::Argument{options.pointsArgument},
                "the number of points cannot be negative: " + std::to_string(options.points));
    // IFS::render takes the count as an int, and the 2^28 given in the help text fits one.
    CHECK_INPUT_LIMIT(options.points, MAX_POINTS, check::Argument{options.pointsArgument}, "points");
}

// checkOptions does not look at the output name, so a parsed command line needs both calls.
void checkOutput(const ChaosplotOptions& options) {
    Image::CheckPictureName(options.output, {check::Argument{options.outputArgument}, check::Program{},
                                             "no output image: -output <name.tga> is missing"});
}
