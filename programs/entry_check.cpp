#include "programs/entry_check.h"

#include <cstdio>
#include <cstring>

#include "base/check.h"
#include "base/file_suffix.h"
#include "base/replaced_file.h"
#include "base/text_input.h"
#include "image/picture_file.h"
#include "programs/render.h"
#include "scene/scene_parser.h"

namespace {


// What reading an entry's scene whole, as the entry would, finds wrong.
struct ReadRefusal {
    bool refused = false;
    std::string located;  // the plain line the reader writes at its place, or "" where it writes none ...
    std::string check;    // ... and the check that stops it
};

// Reads the scene with every failure recorded rather than reported; its
// objects go when it is read.
ReadRefusal sceneReadRefusal(const EntryToCheck& entry, Stage stage, const PictureSettings& picture) {
    try {
        const check::WorkerMode quiet;
        SceneParser scene(entry.scene.c_str(), stage, entry.sceneAt.at);
        checkRenderable(&scene);
        checkPictureSize(&scene, picture);
    } catch (const check::WorkerFailure& failure) {
        // What it writes: its plain lines, then (for a failed check, not a stop) the check report.
        const std::string& err = failure.err;
        const char* expression = failure.failure.expression;
        const std::size_t end = err.find('\n');
        const bool plainLine = end != std::string::npos && (expression == nullptr || end + 1 < err.size());
        return {true, plainLine ? err.substr(0, end) : "", expression != nullptr ? expression : ""};
    }
    return {};
}

}  // namespace

std::string imageNameRefusal(const char* name) {
    if (!isPictureName(name)) return std::string("an image file name must end in ") + PICTURE_SUFFIXES;
    return replacementRefusal(name);
}

void reportEntryProblem(const NamePlace& place, bool warning, const std::string& what) {
    const std::string line = (warning ? "warning: " : "") + what;
    if (place.at.known())
        check::inputError(place.at, line);
    else
        check::inputError(check::Argument{place.argument}, line);
}

int checkEntries(const std::vector<EntryToCheck>& entries, Stage stage, const PictureSettings& picture,
                 bool readScenes) {
    const bool warning = !readScenes;
    const char* const stops = warning ? " (the batch will stop at this entry)" : "";
    int problems = 0;
    for (const EntryToCheck& entry : entries) {
        // The words the scene reader would use at the entry's place.
        std::string refused = tryOpenInput(entry.scene.c_str(), ".txt", "scene").refusal;
        if (!refused.empty()) {
            reportEntryProblem(entry.sceneAt, warning, "cannot open \"" + entry.scene + "\": " + refused + stops);
            ++problems;
        } else if (readScenes) {
            const ReadRefusal read = sceneReadRefusal(entry, stage, picture);
            if (!read.located.empty()) {
                std::fflush(stdout);
                std::fprintf(stderr, "%s\n", read.located.c_str());
            } else if (read.refused) {
                reportEntryProblem(entry.sceneAt, false, "\"" + entry.scene + "\" cannot be rendered: Check `" +
                                                             read.check + "' failed.");
            }
            problems += read.refused ? 1 : 0;
        }
        refused = imageNameRefusal(entry.image.c_str());
        if (!refused.empty()) {
            reportEntryProblem(entry.imageAt, warning, "\"" + entry.image + "\": " + refused + stops);
            ++problems;
        }
    }
    return problems;
}
