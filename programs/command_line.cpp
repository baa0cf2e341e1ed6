/*
 * Turns argv into a CommandLine in one pass from left to right, or ends the program with a report
 * and the usage line at the first argument it cannot accept. A scan ahead of the pass looks for
 * --jitter, because the reading of a sample count depends on it. The Viewer form settles each
 * argument as it comes and compacts the toolkit's share to the front of argv; the other forms only
 * note where names stand and judge them after the pass, since a name's role depends on how many
 * there are. The names in the result point into argv, so argv must outlive it.
 */
#include "programs/command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/check.h"
#include "base/file_suffix.h"
#include "image/picture_file.h"

namespace {

const char* usageOf(CommandForms forms) {
    switch (forms) {
        case CommandForms::Batch:
            return "[--check-first] [--size WxH] [--samples N] [list.txt | scene.txt image.tga] | --help | "
                   "--version";
        case CommandForms::Single: return "[--size WxH] [--samples N] [scene.txt image.tga] | --help | --version";
        case CommandForms::Viewer:
            return "[--fit] [--size WxH] [--samples N] [--output image.tga] [--camera-out camera.txt] [scene.txt] "
                   "[window options] | --help | --version";
    }
    // Reached only by a value that is none of the enumerators, as the switch returns for each of
    // those.
    return "";
}

// Callers rely on this not returning: they go on to use the argument as if the check had passed,
// with no else branch. The position n is the index in argv, so the report can point at the
// argument.
[[noreturn]] void refuse(int n, const std::string& what, CommandForms forms) {
    check::inputError(check::Argument{n}, what);
    std::fprintf(stderr, "usage: %s %s\n", check::programName(), usageOf(forms));
    check::stop(1);
}

std::string quoted(const char* text) { return std::string("\"") + text + "\""; }

// The argument at position n must end in `suffix`.
const char* named(char** argv, int n, const char* suffix, const char* role, CommandForms forms) {
    if (!endsWith(argv[n], suffix))
        refuse(n, std::string(role) + " name must end in \"" + suffix + "\", not " + quoted(argv[n]), forms);
    return argv[n];
}

// The argument at position n must name a picture file.
const char* pictureNamed(char** argv, int n, CommandForms forms) {
    if (!isPictureName(argv[n]))
        refuse(n, std::string("an image name must end in ") + PICTURE_SUFFIXES + ", not " + quoted(argv[n]), forms);
    return argv[n];
}

// The window toolkit's options that take the next argument as their value.
bool takesValue(const char* option) {
    // Without this the value would be read as a name: in "-display :1" the ":1" has no leading
    // dash, so the Viewer form would take it for the scene and refuse it for not ending in ".txt".
    return std::strcmp(option, "-display") == 0 || std::strcmp(option, "-geometry") == 0;
}

// The program's own options that take a value, and where each was given.
struct Option {
    const char* name;
    bool viewerOnly;
};
// The index in this table is the option's identity: readOption chooses by it and readCommandLine
// keeps one position per index. A new entry goes at the end, with its own branch in readOption,
// whose last else takes every index from 3 on.
const Option kOptions[] = {{"--size", false}, {"--samples", false}, {"--output", true}, {"--camera-out", true}};
constexpr int kOptionCount = sizeof kOptions / sizeof kOptions[0];

// The option `argument` names ("--size" or "--size=..."), or -1.
int optionOf(const char* argument, CommandForms forms) {
    for (int i = 0; i < kOptionCount; ++i) {
        // Outside the Viewer form these names stay unrecognised and end in the "unknown option"
        // refusal.
        if (kOptions[i].viewerOnly && forms != CommandForms::Viewer) continue;
        const std::size_t length = std::strlen(kOptions[i].name);
        // The character after the name must end it or be '=', so "--sizes" is not taken for
        // "--size". Equal first characters mean the argument is at least that long, so reading
        // argument[length] stays within it.
        if (std::strncmp(argument, kOptions[i].name, length) == 0 &&
            (argument[length] == '\0' || argument[length] == '='))
            return i;
    }
    return -1;
}

// Stores the value of option `which`, given at position `valueAt`.
void readOption(int which, const char* value, int valueAt, CommandLine& line, CommandForms forms) {
    std::string fault;
    // The numbers are indices into kOptions. Each branch leaves a message in `fault` or leaves it
    // empty, and the one refusal at the end reports it.
    if (which == 0) {
        ImageSize size{0, 0};
        fault = readImageSize(value, size);
        if (fault.empty()) line.size = size;
    } else if (which == 1) {
        // The jittered flag goes in as well as coming back in the pattern, so it must be final
        // before the first option is read.
        fault = readSampleCount(value, line.samples.jittered, line.samples);
    } else if (which == 2) {
        if (!isPictureName(value))
            fault = std::string("--output must name an image ending in ") + PICTURE_SUFFIXES + ", not " + quoted(value);
        line.outputFile = value;
    } else {
        // An empty value arises from "--camera-out=", where the value starts at the terminator, or
        // from an empty argument.
        if (value[0] == '\0') fault = "--camera-out needs a file name";
        line.cameraOutFile = value;
    }
    // The position is that of the value: for "--size 0" as arguments 1 and 2 it is 2, for
    // "--size=0" as argument 1 it is 1.
    if (!fault.empty()) refuse(valueAt, fault, forms);
}

void printHelp(CommandForms forms, Stage stage) {
    std::printf("usage: %s %s\n\n", check::programName(), usageOf(forms));
    switch (forms) {
        case CommandForms::Batch:
            std::printf("  list.txt             render every \"RENDER scene.txt image.tga\" entry of this list\n"
                        "                       instead of the fixed one\n"
                        "  scene.txt            a file without \"RENDER\" that starts with a scene section:\n"
                        "                       render it into scene.png\n"
                        "  scene.txt image.tga  render one scene, as a list of that one entry would\n"
                        "  --check-first        read every entry's scene and look at its image name first;\n"
                        "                       any problem ends the run before the first render\n");
            break;
        case CommandForms::Single:
            std::printf("  scene.txt image.tga  read this scene and write its image instead of the fixed names\n");
            break;
        case CommandForms::Viewer:
            std::printf("  scene.txt            show this scene instead of the fixed one\n"
                        "  window options       passed on to the window toolkit (for example -display :1)\n");
            break;
    }
    const bool viewer = forms == CommandForms::Viewer;
    std::printf("  --size W | WxH       the size of %s: W x W or W x H pixels, each side from 2\n"
                "                       to 65535, at most 134217728 pixels (default %s); the shorter\n"
                "                       side sees what a square image sees, the longer side more\n"
                "  --samples N          rays per pixel, their colours averaged: 1, 4, 9, ... 256\n"
                "                       (k x k for k from 1 to 16; default 1), each at the centre of\n"
                "                       its cell of a k x k grid over the pixel\n"
                "  --jitter             each ray at a random point of its cell instead, and --samples\n"
                "                       may be any N from 1 to 256 (cells of equal area in columns;\n"
                "                       the same picture for any RT_THREADS)\n",
                viewer ? "the `r` render" : "each image", viewer ? "300 x 300" : "512 x 512");
    // The same trait decides in readCommandLine whether --offset-rays is accepted, so the help
    // offers it just where it works.
    if (traitsOf(stage).secondaryRays)
        std::printf("  --offset-rays        start the secondary rays of every surface off it by a bound on the\n"
                    "                       hit point's rounding, as an extension mesh's always do (lumen,\n"
                    "                       voxel, studio; for meshes in large units)\n");
    if (viewer)
        std::printf("  --output image.tga   the file the `r` render writes (default rendering.tga)\n"
                    "  --camera-out camera.txt\n"
                    "                       each `r` also writes the camera it renders through to this\n"
                    "                       file, as a camera section to paste into a scene: lumen\n"
                    "                       renders it, at the same --size and --samples, to the same image\n"
                    "  --fit                fit the preview to the scene's size: the depth range and the\n"
                    "                       drag steps follow the box around its objects other than\n"
                    "                       planes (always so for a scene holding a mesh beyond plain\n"
                    "                       \"v\" and \"f\" records or taking use_mtl)\n");
    // A null reason means the stage leaves the choice open; readMeshEngine refuses both flags by
    // the same test.
    if (traitsOf(stage).exactMeshesOnly == nullptr)
        std::printf("  --fast               trace every triangle mesh with Embree: fast and watertight (a\n"
                    "                       ray through a shared edge meets a face), but not the triangles'\n"
                    "                       own test\n"
                    "  --exact              trace every triangle mesh with its triangles' own test, as the\n"
                    "                       plain programs do (default: Embree for meshes beyond plain\n"
                    "                       \"v\" and \"f\" records or taking use_mtl, exact for the rest)\n");
    // The sentence on RT_PROGRESS is left open for the last %s: the Batch form continues it with a
    // comma and one more setting, the others close it with a full stop.
    std::printf("  --help               this text\n"
                "  --version            the program's version\n\n"
                "Options come before the names. An image is written as TGA, PNG or PPM by its name's\n"
                "ending: .tga, .png or .ppm.\n"
                "Without names the program reads its fixed file names from the working directory.\n"
                "Settings: RT_THREADS (threads used, default: every CPU), RT_PROGRESS (1: show a\n"
                "progress line, 0: never; default: when standard error is a terminal)%s\n",
                forms == CommandForms::Batch
                    ? ",\nRT_SHARD=i/n (render only the list's entries i, i + n, i + 2n, ... counted from 0)."
                    : ".\nRT_SHARD, which splits the lists of shapes, lumen and voxel, has no effect here.");
}

constexpr const char* JITTER = "--jitter";

// Whether --jitter is among the arguments as an option (not as another
// option's value), wherever it stands: it changes how --samples is read,
// which may come before it.
bool jitterGiven(int argc, char** argv, CommandForms forms) {
    for (int n = 1; n < argc; ++n) {
        if (std::strcmp(argv[n], JITTER) == 0) return true;
        // Steps over a value given as its own argument, so in "--size --jitter" the second word
        // counts as the size. With "--size=..." the value is in the same argument and nothing is
        // skipped. readCommandLine must consume values by the same rule, or the two would disagree
        // about what is an option.
        if (optionOf(argv[n], forms) >= 0 && std::strchr(argv[n], '=') == nullptr) ++n;
    }
    return false;
}

// --fast or --exact at position n, where the stage lets meshes be traced by Embree.
void readMeshEngine(char** argv, int n, Stage stage, int& givenAt, CommandLine& line, CommandForms forms) {
    const char* reason = traitsOf(stage).exactMeshesOnly;
    if (reason != nullptr) refuse(n, std::string(argv[n]) + " is refused: " + reason, forms);
    // Both flags share one position, so "--fast --exact" is refused, and so is "--fast --fast".
    // Zero stands for not given, which works because arguments count from 1.
    if (givenAt > 0)
        refuse(n, std::string(argv[n]) + " after " + argv[givenAt] + " (argument " + std::to_string(givenAt) +
                      "): choose one",
               forms);
    givenAt = n;
    // The caller passes only these two flags, so what is not --fast is --exact.
    line.meshEngine = std::strcmp(argv[n], "--fast") == 0 ? MeshEngine::Fast : MeshEngine::Exact;
}

}  // namespace

CommandLine readCommandLine(int& argc, char** argv, CommandForms forms, Stage stage) {
    CommandLine line;
    // Starts at 1 because argv[0], the program's name, stays in place.
    int kept = 1;  // Viewer: arguments left for the toolkit, compacted to the front
    // Also the latch for the rule that options come first: once it is above 0, the options below
    // are refused.
    int names = 0;
    // Two names are the most a form takes; the third slot is there to report the first one too
    // many.
    int nameAt[3] = {};  // the positions of the first names, for the Batch and Single forms
    int givenAt[kOptionCount] = {};  // where each option was given; 0: not given
    int engineAt = 0;                // where --fast or --exact was given
    int jitterAt = 0;
    // Must come before the loop: in "--samples 5 --jitter" the 5 is no square, and is acceptable
    // only if the later flag is already known.
    line.samples.jittered = jitterGiven(argc, argv, forms);
    for (int n = 1; n < argc; ++n) {
        const char* argument = argv[n];
        // Acts when it is reached: a fault in an earlier argument is reported instead, and later
        // arguments are not looked at.
        if (std::strcmp(argument, "--help") == 0) {
            printHelp(forms, stage);
            check::stop(0);
        }
        if (std::strcmp(argument, "--version") == 0) {
            std::printf("%s %s\n", check::programName(), RT_VERSION);
            check::stop(0);
        }
        // The flag's effect was already set by the scan above; what is left here is to check its
        // place and that it is given once.
        if (std::strcmp(argument, JITTER) == 0) {
            if (names > 0) refuse(n, std::string(JITTER) + " must come before the names", forms);
            if (jitterAt > 0)
                refuse(n, std::string(JITTER) + " is given twice (first as argument " + std::to_string(jitterAt) + ")",
                       forms);
            jitterAt = n;
            continue;
        }
        const int option = optionOf(argument, forms);
        if (option >= 0) {
            const char* name = kOptions[option].name;
            if (names > 0) refuse(n, std::string(name) + " must come before the names", forms);
            if (givenAt[option] > 0)
                refuse(n, std::string(name) + " is given twice (first as argument " + std::to_string(givenAt[option]) +
                              ")",
                       forms);
            givenAt[option] = n;
            // The option names hold no '=', so the first one found ends the name, and the value
            // may contain more of them.
            const char* equals = std::strchr(argument, '=');
            if (equals != nullptr) {
                readOption(option, equals + 1, n, line, forms);
                continue;
            }
            // The next argument is taken as the value whatever it looks like, even with a leading
            // dash; the value's own reader then judges it.
            if (n + 1 >= argc) refuse(n, std::string(name) + " needs a value", forms);
            ++n;
            readOption(option, argv[n], n, line, forms);
            continue;
        }
        if (forms == CommandForms::Viewer && std::strcmp(argument, "--fit") == 0) {
            if (names > 0) refuse(n, "--fit must come before the names", forms);
            line.fit = true;
            continue;
        }
        if (std::strcmp(argument, "--offset-rays") == 0) {
            if (names > 0) refuse(n, "--offset-rays must come before the names", forms);
            // Refused rather than ignored, so that nobody expects a different picture from a
            // program that has no such rays.
            if (!traitsOf(stage).secondaryRays)
                refuse(n,
                       std::string("--offset-rays moves where secondary rays start, and ") + check::programName() +
                           " casts none",
                       forms);
            line.offsetRays = true;
            continue;
        }
        if (std::strcmp(argument, "--fast") == 0 || std::strcmp(argument, "--exact") == 0) {
            if (names > 0) refuse(n, std::string(argument) + " must come before the names", forms);
            readMeshEngine(argv, n, stage, engineAt, line, forms);
            continue;
        }
        if (forms == CommandForms::Viewer) {
            // The program's own options were all handled above, so a dash here means a toolkit
            // option, and after the scene everything else is the toolkit's too.
            if (argument[0] == '-' || names > 0) {
                // kept never passes n, so this overwrites only arguments already read. For "studio
                // -display :1 a.txt" slots 1 and 2 are kept, a.txt becomes the scene, and argc
                // ends as 3.
                argv[kept++] = argv[n];
                // An option at the very end without its value is passed on alone.
                if (takesValue(argument) && n + 1 < argc) argv[kept++] = argv[++n];
                continue;
            }
            line.sceneFile = named(argv, n, ".txt", "a scene", forms);
            ++names;
            continue;
        }
        // Has to stand before the refusal of unknown dashes below.
        if (forms == CommandForms::Batch && std::strcmp(argument, "--check-first") == 0) {
            line.checkFirst = true;
            continue;
        }
        if (argument[0] == '-') refuse(n, "unknown option " + quoted(argument), forms);
        // Further names are counted but not stored, which keeps the write inside the array.
        if (names < 3) nameAt[names] = n;
        ++names;
    }
    if (forms == CommandForms::Viewer) {
        // Restores the terminating null after the shortened list. kept is at most the old argc,
        // whose slot exists in argv, so the index is valid even when nothing was removed.
        argv[kept] = nullptr;
        argc = kept;
        return line;
    }
    if (names > 2) refuse(nameAt[2], "unexpected " + quoted(argv[nameAt[2]]) + ": at most two names are taken", forms);
    if (names == 2) {
        line.sceneFile = named(argv, nameAt[0], ".txt", "a scene", forms);
        line.imageFile = pictureNamed(argv, nameAt[1], forms);
        // The positions are kept beside the names so that later problems can be reported at the
        // argument.
        line.sceneArgument = nameAt[0];
        line.imageArgument = nameAt[1];
    } else if (names == 1) {
        // One name is a list or a lone scene in the Batch form, which the suffix cannot tell
        // apart, so it is stored as listFile for the caller to decide. With no names the pointers
        // stay null.
        if (forms == CommandForms::Single) refuse(nameAt[0], "a scene needs an image name after it", forms);
        line.listFile = named(argv, nameAt[0], ".txt", "a list", forms);
        line.listArgument = nameAt[0];
    }
    return line;
}
