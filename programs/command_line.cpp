#include "programs/command_line.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/check.h"
#include "base/file_suffix.h"

namespace {

const char* usageOf(CommandForms forms) {
    switch (forms) {
        case CommandForms::Batch: return "[list.txt | scene.txt image.tga | --help | --version]";
        case CommandForms::Single: return "[scene.txt image.tga | --help | --version]";
        case CommandForms::Viewer: return "[scene.txt] [window options] | --help | --version";
    }
    return "";
}

[[noreturn]] void refuse(int n, const std::string& what, CommandForms forms) {
    check::inputError(check::Argument{n}, what);
    std::fprintf(stderr, "usage: %s %s\n", check::programName(), usageOf(forms));
    check::stop(1);
}

// The argument at position n must end in `suffix`.
const char* named(char** argv, int n, const char* suffix, const char* role, CommandForms forms) {
    if (!endsWith(argv[n], suffix))
        refuse(n, std::string(role) + " name must end in \"" + suffix + "\", not \"" + argv[n] + "\"", forms);
    return argv[n];
}

// The window toolkit's options that take the next argument as their value.
bool takesValue(const char* option) {
    return std::strcmp(option, "-display") == 0 || std::strcmp(option, "-geometry") == 0;
}

void printHelp(CommandForms forms) {
    std::printf("usage: %s %s\n\n", check::programName(), usageOf(forms));
    switch (forms) {
        case CommandForms::Batch:
            std::printf("  list.txt             render every \"RENDER scene.txt image.tga\" entry of this list\n"
                        "                       instead of the fixed one\n"
                        "  scene.txt image.tga  render one scene, as a list of that one entry would\n");
            break;
        case CommandForms::Single:
            std::printf("  scene.txt image.tga  read this scene and write its image instead of the fixed names\n");
            break;
        case CommandForms::Viewer:
            std::printf("  scene.txt            show this scene instead of the fixed one\n"
                        "  window options       passed on to the window toolkit (for example -display :1)\n");
            break;
    }
    std::printf("  --help               this text\n"
                "  --version            the program's version\n\n"
                "Without arguments the program reads its fixed file names from the working directory.\n"
                "Settings: RT_THREADS (threads used, default: every CPU), RT_PROGRESS (1: show a\n"
                "progress line, 0: never; default: when standard error is a terminal).\n");
}

}  // namespace

CommandLine readCommandLine(int& argc, char** argv, CommandForms forms) {
    CommandLine line;
    int kept = 1;  // Viewer: arguments left for the toolkit, compacted to the front
    int names = 0;
    for (int n = 1; n < argc; ++n) {
        const char* argument = argv[n];
        if (std::strcmp(argument, "--help") == 0) {
            printHelp(forms);
            check::stop(0);
        }
        if (std::strcmp(argument, "--version") == 0) {
            std::printf("%s %s\n", check::programName(), RT_VERSION);
            check::stop(0);
        }
        if (forms == CommandForms::Viewer) {
            if (argument[0] == '-' || names > 0) {
                argv[kept++] = argv[n];
                if (takesValue(argument) && n + 1 < argc) argv[kept++] = argv[++n];
                continue;
            }
            line.sceneFile = named(argv, n, ".txt", "a scene", forms);
            ++names;
            continue;
        }
        if (argument[0] == '-') refuse(n, std::string("unknown option \"") + argument + "\"", forms);
        ++names;
    }
    if (forms == CommandForms::Viewer) {
        argv[kept] = nullptr;
        argc = kept;
        return line;
    }
    if (names > 2) refuse(3, std::string("unexpected \"") + argv[3] + "\": at most two names are taken", forms);
    if (names == 2) {
        line.sceneFile = named(argv, 1, ".txt", "a scene", forms);
        line.imageFile = named(argv, 2, ".tga", "an image", forms);
    } else if (names == 1) {
        if (forms == CommandForms::Single) refuse(1, "a scene needs an image name after it", forms);
        line.listFile = named(argv, 1, ".txt", "a list", forms);
    }
    return line;
}
